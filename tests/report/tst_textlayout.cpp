// Measuring equals painting: the lines preparation counts are the lines the
// painter draws, inside the object, on every path the painter takes.

#include "reporttestutil.h"
#include "zemvtest.h"

#include <report/preparation/reportpreparer.h>
#include <report/paint/reportwriters.h>
#include <report/paint/textmetrics_p.h>

#include <QtTest>

using namespace Zemv;

namespace {

struct TextStyle {
    QString family = QStringLiteral("Arial");
    double points = 9;
    bool bold = false;
    bool italic = false;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    StretchMode stretch = StretchMode::None;
};

// A page whose only object is one text at (20, 20) in layout units of the
// paper; returns the prepared object's rectangle.
QRectF prepareOne(PreparedReport *out, const QString &text, const QSizeF &size, const TextStyle &style)
{
    Report r;
    ReportPage *page = ReportTest::addPage(r, 9, 0);
    Band *band = ReportTest::addBand(page, BandKind::ReportTitle, 0, 400);
    band->setStretched(style.stretch != StretchMode::None);
    TextObject *t = ReportTest::addText(band, text, 20, 20, size.width(), size.height());
    QFont f(style.family);
    f.setPointSizeF(style.points);
    f.setBold(style.bold);
    f.setItalic(style.italic);
    t->setFont(f);
    t->setHAlign(style.hAlign);
    t->setVAlign(style.vAlign);
    t->setStretchMode(style.stretch);
    ReportPreparer prep(&r);
    if (!prep.prepare(out) || out->pageCount() != 1 || out->page(0).objectCount() != 1)
        return {};
    return out->page(0).object(0).rect();
}

PreparedStyle styleOf(const TextStyle &style)
{
    PreparedStyle st;
    st.font = QFont(style.family);
    st.font.setPointSizeF(style.points);
    st.font.setBold(style.bold);
    st.font.setItalic(style.italic);
    st.hAlign = style.hAlign;
    st.vAlign = style.vAlign;
    return st;
}

// Rows and columns of a page image that carry ink, in layout units.
struct Ink {
    QRectF bounds;         // bounding box of all ink
    QList<QPair<double, double>> rowRuns; // vertical extents of ink separated by blank rows
};

Ink inkOf(const QImage &image, double scale)
{
    Ink ink;
    int top = -1, bottom = -1, left = image.width(), right = -1;
    int runStart = -1;
    for (int y = 0; y < image.height(); ++y) {
        bool any = false;
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(line[x]) < 160) {
                any = true;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        if (any) {
            if (top < 0)
                top = y;
            bottom = y;
            if (runStart < 0)
                runStart = y;
        } else if (runStart >= 0) {
            ink.rowRuns.append({runStart / scale, y / scale});
            runStart = -1;
        }
    }
    if (runStart >= 0)
        ink.rowRuns.append({runStart / scale, image.height() / scale});
    if (top >= 0)
        ink.bounds = QRectF(left / scale, top / scale, (right + 1 - left) / scale, (bottom + 1 - top) / scale);
    return ink;
}

QImage render(const PreparedReport &out, double scale)
{
    return ReportWriters::renderPage(out, 0, 96 * scale).convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestTextLayout : public QObject
{
    Q_OBJECT

private slots:
    // A line breaks at a word boundary; inside a word only when that word
    // alone is wider than the object.
    void wordsBreakOnlyWhenTheyDoNotFit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<int>("lines");
        // The daily report's column caption: Arial bold 9 pt in 60 units.
        QTest::newRow("caption fits") << "Mechanic" << 60.0 << true << 1;
        QTest::newRow("caption in a narrower box") << "Mechanic" << 40.0 << true << 2;
        QTest::newRow("two words") << "Mechanic ID" << 60.0 << true << 2;
        QTest::newRow("note") << "Follow-up on last week's leak" << 154.0 << false << -1;
        QTest::newRow("long word in a sentence") << "Parts: Supercalifragilisticexpialidocious gasket" << 90.0 << false << -1;
    }
    void wordsBreakOnlyWhenTheyDoNotFit()
    {
        QFETCH(QString, text);
        QFETCH(double, width);
        QFETCH(bool, bold);
        QFETCH(int, lines);
        TextStyle style;
        style.bold = bold;
        const PreparedStyle st = styleOf(style);
        const TextMetrics::TextBlock block(st, text, width);
        const QStringList broken = block.lineTexts();
        QCOMPARE(broken.join(QString()), text);
        if (lines > 0)
            QCOMPARE(block.lineCount(), lines);
        const double room = TextMetrics::wrapWidth(st, width);
        for (int i = 0; i + 1 < broken.size(); ++i) {
            const QString &line = broken.at(i);
            if (line.endsWith(QLatin1Char(' ')) || line.endsWith(QLatin1Char('-')))
                continue;
            // Broken inside a word: the whole word must be wider than the room.
            const QString word = line.section(QLatin1Char(' '), -1) + broken.at(i + 1).section(QLatin1Char(' '), 0, 0);
            QVERIFY2(TextMetrics::lineWidth(st, word) > room, qPrintable(QStringLiteral("\"%1\" broken").arg(word)));
        }
        // Every line fits its room, but for a single character.
        for (const QString &line : broken)
            QVERIFY(line.trimmed().size() <= 1 || TextMetrics::lineWidth(st, line.trimmed()) <= room + 0.01);
    }

    // What was measured is what is painted: every line inside the object,
    // as many ink lines as measured lines, the first at the top gap.
    void paintedTextStaysInItsBox_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<int>("vAlign");
        QTest::addColumn<int>("stretch");
        QTest::addColumn<int>("inkLines");
        const int center = int(VAlign::Center), bottom = int(VAlign::Bottom), top = int(VAlign::Top);
        const int none = int(StretchMode::None), actual = int(StretchMode::ActualHeight);
        // The daily report's notes: italic 8 pt in 154 x 18, centred.
        const QString note = QStringLiteral("Warranty repair, bring form W-12 and the old filter housing");
        QTest::newRow("stretched note") << note << QSizeF(154, 18) << center << actual << 2;
        QTest::newRow("stretched long note") << note + QStringLiteral(", and call the office first") << QSizeF(100, 18)
                                             << top << actual << 5;
        // Taller than a fixed box: cut at the bottom, never drawn above the top.
        // (the second line's top shows above the bottom edge)
        QTest::newRow("note cut, centred") << note << QSizeF(154, 18) << center << none << 2;
        QTest::newRow("note cut, bottom") << note << QSizeF(154, 18) << bottom << none << 2;
        QTest::newRow("one line centred") << QStringLiteral("Follow-up") << QSizeF(154, 18) << center << none << 1;
    }
    void paintedTextStaysInItsBox()
    {
        QFETCH(QString, text);
        QFETCH(QSizeF, size);
        QFETCH(int, vAlign);
        QFETCH(int, stretch);
        QFETCH(int, inkLines);
        TextStyle style;
        style.points = 8;
        style.italic = true;
        style.vAlign = VAlign(vAlign);
        style.stretch = StretchMode(stretch);
        PreparedReport out;
        const QRectF box = prepareOne(&out, text, size, style);
        QVERIFY(box.isValid());
        const PreparedStyle st = styleOf(style);
        if (style.stretch != StretchMode::None)
            QCOMPARE(box.height(), std::max(size.height(), TextMetrics::textHeight(st, text, size.width())));
        const double scale = 4;
        const Ink ink = inkOf(render(out, scale), scale);
        QVERIFY(ink.bounds.isValid());
        const QRectF allowed = box.adjusted(-0.3, -0.3, 0.3, 0.3);
        QVERIFY2(allowed.contains(ink.bounds), qPrintable(QStringLiteral("ink %1,%2 %3x%4 outside %5,%6 %7x%8")
                                                              .arg(ink.bounds.x()).arg(ink.bounds.y())
                                                              .arg(ink.bounds.width()).arg(ink.bounds.height())
                                                              .arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())));
        QCOMPARE(int(ink.rowRuns.size()), inkLines);
        // The first line is whole (nothing cut at the top), and starts right
        // below the top gap whenever the text is taller than the box or
        // aligned to the top.
        QVERIFY2(ink.bounds.top() >= box.top() + st.gapY - 0.3, qPrintable(QString::number(ink.bounds.top() - box.top())));
        const double pitch = TextMetrics::lineHeight(st);
        if (style.vAlign == VAlign::Top || TextMetrics::textHeight(st, text, size.width()) > box.height())
            QVERIFY(ink.bounds.top() < box.top() + st.gapY + pitch / 2);
    }

    // Single Latin-1 lines take a faster path than laid-out text; both put
    // the glyphs at the same places (no kerning or ligatures on one only).
    void fastPathMatchesLaidOutText_data()
    {
        QTest::addColumn<QString>("family");
        for (const char *f : {"Arial", "Times New Roman", "Courier New", "Calibri", "Verdana"})
            QTest::newRow(f) << QString::fromLatin1(f);
    }
    void fastPathMatchesLaidOutText()
    {
        QFETCH(QString, family);
        const QString text = QStringLiteral("AVATAR Tavern office waffle: To Wy 1,234.50");
        TextStyle style;
        style.family = family;
        style.points = 11;
        PreparedReport fast, laidOut;
        QVERIFY(prepareOne(&fast, text, QSizeF(600, 20), style).isValid());
        style.hAlign = HAlign::Justify; // a single line is not stretched, but takes the layout path
        QVERIFY(prepareOne(&laidOut, text, QSizeF(600, 20), style).isValid());
        const double scale = 4;
        const Ink a = inkOf(render(fast, scale), scale);
        const Ink b = inkOf(render(laidOut, scale), scale);
        QVERIFY(a.bounds.isValid());
        QVERIFY2(std::abs(a.bounds.left() - b.bounds.left()) <= 0.25 && std::abs(a.bounds.right() - b.bounds.right()) <= 0.25
                     && std::abs(a.bounds.top() - b.bounds.top()) <= 0.25,
                 qPrintable(QStringLiteral("fast %1..%2, laid out %3..%4")
                                .arg(a.bounds.left()).arg(a.bounds.right()).arg(b.bounds.left()).arg(b.bounds.right())));
        // And the measured width is the painted one.
        const double measured = TextMetrics::lineWidth(styleOf(style), text);
        QVERIFY2(std::abs((a.bounds.right() - a.bounds.left()) - measured) < 2.0,
                 qPrintable(QStringLiteral("ink %1, measured %2").arg(a.bounds.width()).arg(measured)));
    }
};

ZEMV_TEST_MAIN(TestTextLayout)
#include "tst_textlayout.moc"
