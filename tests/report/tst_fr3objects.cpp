// Layouts from the Windows designer: fills, highlights, page backgrounds,
// pictures from data fields, tables and charts, each checked where it shows
// (pixels of the PDF through pdftoppm, words and positions through
// pdftotext), and the warnings that name what could not be honoured.

#include "reporttestutil.h"
#include "zemvtest.h"

#include <report/preparation/preparedreport.h>
#include <report/preparation/reportpreparer.h>
#include <report/paint/reportwriters.h>

#include <QBuffer>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

using namespace Zemv;
using ReportTest::table;

namespace {

// Builds the path from the test's source folder, which is fixed at compile time, so fixtures are
// read from the source tree and not from the build folder; the file's existence is not checked
// here.
QString fixture(const QString &name)
{
    return QStringLiteral(QT_TESTCASE_SOURCEDIR "/fixtures/") + name;
}

// Encodes a 4×4 image of one colour as PNG bytes, which the tests put into data fields as picture
// content.
QByteArray png(const QColor &c)
{
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(c);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

// A JPEG of one colour; with `turned` its header says to turn it a quarter
// clockwise (EXIF orientation 6), as cameras store upright photos.
QByteArray jpeg(const QColor &c, QSize size, bool turned)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(c);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPEG");
    if (turned) {
        const QByteArray tiff = QByteArray("MM\0\x2a\0\0\0\x08\0\x01", 10) // big-endian TIFF, one IFD entry
                                + QByteArray("\x01\x12\0\x03\0\0\0\x01\0\x06\0\0", 12) // Orientation = 6
                                + QByteArray(4, '\0');
        const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
        QByteArray app1("\xff\xe1", 2);
        // The APP1 length is two big-endian bytes that count themselves as well as the payload,
        // hence the +2: the TIFF block is 10+12+4 = 26 bytes, the payload is 6+26 = 32, and the
        // length written is 34.
        app1.append(char((payload.size() + 2) >> 8)).append(char((payload.size() + 2) & 0xff)).append(payload);
        // Inserting at offset 2 puts the segment before every segment the JPEG encoder wrote, so
        // the rest of the encoding stays byte for byte as it was.
        bytes.insert(2, app1); // right after the start marker
    }
    return bytes;
}

// Compares red, green and blue separately and ignores alpha: with the default tolerance of 6,
// (0,0,128) matches (3,2,133) but not (0,0,120).
bool near(const QColor &a, const QColor &b, int tolerance = 6)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

// Pixels of `rect` (96 dpi page pixels) near `color`.
int countColor(const QImage &img, const QRect &rect, const QColor &color)
{
    // The loops include the rect's right and bottom edges, and the tolerance is fixed at 20, wider
    // than the default of near().
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            n += near(img.pixelColor(x, y), color, 20);
    return n;
}

// The printable area starts 10 mm in (every fixture's margins).
constexpr double margin = 10 * 96 / 25.4;

} // namespace

// Every test fills the shared members through prepare() or loads m_report directly, then checks
// the result through pdfPage(), pdfWords() or the prepared objects. Each test replaces the layout,
// the data sets and the prepared pages left by the previous one. m_dir is set once in
// initTestCase() and holds every PDF and PNG the tests write.
class TestFr3Objects : public QObject
{
    Q_OBJECT

    Report m_report;
    // Refilled by each prepare() call and read by pdfPage() and pdfWords(), so those must be
    // called after prepare().
    PreparedReport m_prepared;
    // Warnings from loading come first, then those from preparing; warned() searches both.
    QStringList m_warnings; // load and prepare
    // Set only in initTestCase(); the output files inside it are overwritten on every call.
    QString m_dir;

    // Loads a fixture with the data sets (adopted) and prepares it.
    void prepare(const QString &name, const QList<DataSet *> &data)
    {
        // A failure here returns from prepare() only; QtTest has already recorded the failure for
        // the running test.
        QVERIFY2(m_report.load(fixture(name)), qPrintable(m_report.errorString()));
        // m_report is shared between tests, so data sets from an earlier test are dropped before
        // the new ones are adopted.
        m_report.clearDataSets();
        for (DataSet *d : data)
            m_report.adoptDataSet(std::unique_ptr<DataSet>(d));
        ReportPreparer preparer(&m_report);
        QVERIFY2(preparer.prepare(&m_prepared), qPrintable(preparer.errorString()));
        // Assigned, not appended, so only this layout's warnings are checked.
        m_warnings = m_report.warnings() + preparer.warnings();
    }

    // Page n (0-based) of the prepared report as the PDF shows it, at 96 dpi.
    QImage pdfPage(int n)
    {
        // The PDF is written again on every call, so it always reflects the current m_prepared.
        const QString pdf = m_dir + QStringLiteral("/out.pdf");
        if (!ReportWriters::writePdf(m_prepared, pdf))
            return {};
        const QString base = m_dir + QStringLiteral("/page");
        // Removing the old PNG first makes a failed pdftoppm run return a null image and not the
        // previous page.
        QFile::remove(base + QStringLiteral(".png"));
        // -singlefile makes pdftoppm write base + ".png" with no page-number suffix, and -f and -l
        // with the same 1-based number render just that page.
        ReportTest::run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"),
                                                      QStringLiteral("-singlefile"), QStringLiteral("-f"), QString::number(n + 1),
                                                      QStringLiteral("-l"), QString::number(n + 1), pdf, base});
        // Converted to RGB32 so that pixelColor() reads plain colours whatever format the PNG
        // loader returned.
        return QImage(base + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
    }

    // Words of the PDF with their boxes in layout units: word -> first box.
    QHash<QString, QRectF> pdfWords()
    {
        // A file name of its own, so words.pdf and out.pdf do not overwrite each other.
        const QString pdf = m_dir + QStringLiteral("/words.pdf");
        if (!ReportWriters::writePdf(m_prepared, pdf))
            return {};
        QByteArray out;
        ReportTest::run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}, &out);
        QHash<QString, QRectF> words;
        // Reads the word elements that pdftotext -bbox prints; the captures are the four
        // coordinates in points and the word itself.
        static const QRegularExpression re(QStringLiteral(
            "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
        auto it = re.globalMatch(QString::fromUtf8(out));
        // Points to 96 dpi pixels, matching pdfPage(): xMin 72 pt becomes 96 px.
        const double k = 96.0 / 72.0;
        while (it.hasNext()) {
            const auto m = it.next();
            // A word that appears several times keeps only the box it had the first time it was
            // printed.
            if (!words.contains(m.captured(5)))
                words.insert(m.captured(5), QRectF(QPointF(m.captured(1).toDouble() * k, m.captured(2).toDouble() * k),
                                                   QPointF(m.captured(3).toDouble() * k, m.captured(4).toDouble() * k)));
        }
        return words;
    }

    // Matches on the start of each warning, so a caller can give just the object name and the
    // opening of the message.
    bool warned(const QString &start) const
    {
        for (const QString &w : m_warnings)
            if (w.startsWith(start))
                return true;
        return false;
    }

    // Four rows in two categories: Fruit holds Qty 3 and 7, Veg holds Qty 9 and 0. The highlight
    // rows and the vertical-band products below rely on these values and this order.
    static MemoryDataSet *items()
    {
        return table(QStringLiteral("Items"), {QStringLiteral("Cat"), QStringLiteral("Name"), QStringLiteral("Qty")},
                     {{QStringLiteral("Fruit"), QStringLiteral("Apple"), 3}, {QStringLiteral("Fruit"), QStringLiteral("Pear"), 7},
                      {QStringLiteral("Veg"), QStringLiteral("Leek"), 9}, {QStringLiteral("Veg"), QStringLiteral("Kale"), 0}});
    }

private slots:
    // If the tools are missing, every test is skipped, and m_dir is never created.
    void initTestCase()
    {
        // pdftoppm is looked up on PATH here; the check for pdftotext is left to
        // ReportTest::hasPoppler().
        if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty() || !ReportTest::hasPoppler())
            QSKIP("poppler's pdftoppm and pdftotext are not installed (scripts/install-deps.sh --test)");
        m_dir = ZemvTest::makeTempFolder();
    }

    // Each row names one point, relative to the top left of the printable area, and the colour
    // expected there in the PDF.
    void fills_data()
    {
        QTest::addColumn<QPointF>("at"); // in the printable area
        QTest::addColumn<QColor>("color");
        QTest::newRow("Fill.BackColor behind a white caption") << QPointF(290, 15) << QColor(0, 0, 128);
        QTest::newRow("gradient as its middle colour") << QPointF(430, 25) << QColor(128, 0, 128);
        QTest::newRow("glass a little lighter") << QPointF(570, 25) << QColor(26, 141, 26);
        QTest::newRow("hatch as its background") << QPointF(700, 25) << QColor(255, 255, 0);
        QTest::newRow("older Color attribute") << QPointF(290, 65) << QColor(0, 128, 0);
        QTest::newRow("shape Fill.BackColor") << QPointF(430, 65) << QColor(255, 128, 0);
        QTest::newRow("group header band fill") << QPointF(600, 130) << QColor(255, 255, 153);
        QTest::newRow("second group header") << QPointF(600, 130 + 26 + 44) << QColor(255, 255, 153);
        QTest::newRow("group header frame (bottom, maroon)") << QPointF(600, 145.5) << QColor(128, 0, 0);
        QTest::newRow("data band without fill") << QPointF(600, 130 + 30) << QColor(255, 255, 255);
    }
    // Every row prepares and renders the whole layout again; the caption and warning checks after
    // the pixel check repeat on every row.
    void fills()
    {
        QFETCH(QPointF, at);
        QFETCH(QColor, color);
        prepare(QStringLiteral("fill.fr3"), {items()});
        const QImage page = pdfPage(0);
        QVERIFY(!page.isNull());
        // The margin is added to both coordinates: at (290, 15) the pixel read is (328, 53), since
        // the margin is about 37.8 px.
        const QColor got = page.pixelColor(qRound(margin + at.x()), qRound(margin + at.y()));
        QVERIFY2(near(got, color), qPrintable(QStringLiteral("%1 instead of %2").arg(got.name(), color.name())));
        // The caption's letters are white on the fill.
        QVERIFY(countColor(page, QRect(qRound(margin), qRound(margin), 150, 30), Qt::white) > 40);
        QVERIFY(warned(QStringLiteral("Gradient: gradient fill painted in one colour")));
        QVERIFY(warned(QStringLiteral("Glass: glass fill")));
        QVERIFY(warned(QStringLiteral("Hatched: hatch fill bsCross")));
        // Caption's fill can be honoured, so it is expected to raise no warning at all.
        QVERIFY(!warned(QStringLiteral("Caption:")));
    }

    // Saves the loaded layout and reads it back: the designer's Fill.BackColor must come back as
    // the view's own fill colour and must not be kept as a foreign attribute.
    void fillIsSavedAsTheFillColour()
    {
        QVERIFY(m_report.load(fixture(QStringLiteral("fill.fr3"))));
        Report again;
        QVERIFY(again.loadFromData(m_report.saveToData()));
        auto *caption = static_cast<ReportView *>(again.findComponent(QStringLiteral("Caption")));
        QVERIFY(caption);
        QCOMPARE(caption->fillColor(), QColor(0, 0, 128));
        QVERIFY(caption->foreignAttribute(QStringLiteral("Fill.BackColor")).isEmpty());
    }

    // left is the x offset of the object's column; the fill is sampled 140 px further right. Each
    // list holds one colour per data row.
    void highlights_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<double>("left");
        QTest::addColumn<QList<QColor>>("fills"); // per row: Qty 3, 7, 9, 0
        QTest::addColumn<QList<QColor>>("texts");
        // none is white: no fill lets the white paper show through.
        const QColor none(255, 255, 255), red(255, 0, 0), yellow(255, 255, 0), grey(240, 240, 240);
        const QColor black(0, 0, 0), white(255, 255, 255), green(0, 128, 0);
        QTest::newRow("font and fill") << "Qty" << 0.0 << QList<QColor>{none, red, red, none}
                                       << QList<QColor>{black, white, white, black};
        QTest::newRow("ApplyFont False keeps the font") << "KeepFont" << 170.0 << QList<QColor>{none, yellow, yellow, none}
                                                        << QList<QColor>{black, black, black, black};
        QTest::newRow("ApplyFill False keeps the fill") << "NoFill" << 340.0 << QList<QColor>{grey, grey, grey, grey}
                                                        << QList<QColor>{black, green, green, black};
        QTest::newRow("collection: first that holds") << "Several" << 510.0
                                                      << QList<QColor>{none, QColor(0, 255, 0), QColor(0, 0, 128), none}
                                                      << QList<QColor>{black, black, white, black};
    }
    // Rows are 26 px apart and sampled 12 px down: for KeepFont, row 2 is read at (348, 102).
    void highlights()
    {
        QFETCH(QString, object);
        QFETCH(double, left);
        QFETCH(QList<QColor>, fills);
        QFETCH(QList<QColor>, texts);
        prepare(QStringLiteral("highlight.fr3"), {items()});
        const QImage page = pdfPage(0);
        for (int row = 0; row < 4; ++row) {
            const QColor got = page.pixelColor(qRound(margin + left + 140), qRound(margin + row * 26 + 12));
            QVERIFY2(near(got, fills[row]), qPrintable(QStringLiteral("row %1: %2").arg(row).arg(got.name())));
        }
        QList<QColor> printed;
        const PreparedPage &p = m_prepared.page(0);
        // Collects, in printing order, the text colour of every prepared object with this name, so
        // each data row adds one entry.
        for (int i = 0; i < p.objectCount(); ++i)
            if (p.object(i).name() == object)
                printed.append(p.object(i).style().textColor);
        if (object == QLatin1String("Several")) {
            // Visible="False" in the item that holds for Qty 0: not printed.
            QCOMPARE(printed.size(), 3);
            // The row with Qty 0 prints nothing, so its expected colour is dropped before
            // comparing.
            texts.removeLast();
        }
        QCOMPARE(printed, texts);
        // Any warning containing the lower-case word fails the row, whichever object it names.
        QVERIFY(!m_warnings.join(QLatin1Char('\n')).contains(QLatin1String("highlight")));
    }

    // The middle row holds bytes that are not a picture; the red and blue PNGs round it.
    void pageBackgroundAndDataPictures()
    {
        prepare(QStringLiteral("pictures.fr3"),
                {table(QStringLiteral("Photos"), {QStringLiteral("Name"), QStringLiteral("Image")},
                       {{QStringLiteral("Red"), png(Qt::red)},
                        {QStringLiteral("Garbage"), QByteArray("no picture here")},
                        {QStringLiteral("Blue"), png(Qt::blue)}})});
        const QImage page = pdfPage(0);
        const QColor paper(200, 230, 255);
        // (5, 5) lies inside the 10 mm margin, where only the background picture can show.
        QVERIFY(near(page.pixelColor(5, 5), paper));                      // the background picture, paper-wide
        QVERIFY(near(page.pixelColor(page.width() - 5, page.height() - 5), paper));
        QVERIFY(near(page.pixelColor(qRound(margin), 400), Qt::red));        // the page frame on the margin
        // One column through the picture object; rows are 60 px apart and each is sampled 30 px
        // down.
        const int x = qRound(margin + 246);
        QVERIFY(near(page.pixelColor(x, qRound(margin + 30)), Qt::red));
        QVERIFY(near(page.pixelColor(x, qRound(margin + 60 + 30)), paper)); // unreadable bytes: nothing
        QVERIFY(near(page.pixelColor(x, qRound(margin + 120 + 30)), Qt::blue));
        QVERIFY(warned(QStringLiteral("Photo: data field Image holds no picture")));
        // Exactly one Photo warning: only the unreadable row raises one.
        QCOMPARE(m_warnings.filter(QStringLiteral("Photo:")).size(), 1);
        // The background comes first: objects print over it.
        QCOMPARE(m_prepared.page(0).object(0).name(), QStringLiteral("Page1"));
    }

    // A JPEG field goes into the PDF as it is; one whose header turns it is
    // drawn upright from its pixels instead.
    void dataPicturesKeepTheirJpeg()
    {
        // Both JPEGs are 40 wide; the turned one is stored 40×20 and must come out 20×40 after the
        // quarter turn.
        const QByteArray upright = jpeg(Qt::red, {40, 30}, false), turned = jpeg(Qt::blue, {40, 20}, true);
        prepare(QStringLiteral("pictures.fr3"),
                {table(QStringLiteral("Photos"), {QStringLiteral("Name"), QStringLiteral("Image")},
                       {{QStringLiteral("Upright"), upright}, {QStringLiteral("Turned"), turned}})});
        QList<QSize> sizes;
        // The prepared pictures are collected after orientation is applied, so the turned one
        // should report 20×40.
        for (const QImage &img : m_prepared.pictures())
            sizes.append(img.size());
        QVERIFY2(sizes.contains(QSize(40, 30)) && sizes.contains(QSize(20, 40)), qPrintable(QDebug::toString(sizes)));
        const QString pdf = m_dir + QStringLiteral("/jpeg.pdf");
        QVERIFY(ReportWriters::writePdf(m_prepared, pdf));
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray written = f.readAll();
        // The caller's bytes appearing whole inside the PDF show the file embedded the JPEG
        // without decoding it.
        QVERIFY2(written.contains(upright), "the upright JPEG is not passed through");
        // The turned one's stored picture: the same encoding without the header.
        const QByteArray stored = jpeg(Qt::blue, {40, 20}, false).mid(2);
        QVERIFY(turned.endsWith(stored));
        // The stored encoding is absent, so the turned picture was written from its pixels and not
        // embedded as it came.
        QVERIFY(!written.contains(stored));
        QByteArray list;
        // pdfimages is optional, so the skip comes only after the byte checks above have run.
        if (ReportTest::run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}, &list) != 0)
            QSKIP("pdfimages not installed");
        // In pdfimages -list, the columns are width, height, colour space, components, bits per
        // component and encoding: the upright picture is a 40×30 JPEG, and the turned one is a
        // 20×40 picture that is not JPEG-encoded.
        QVERIFY2(QString::fromLatin1(list).contains(QRegularExpression(QStringLiteral("\\b40\\s+30\\s+rgb\\s+3\\s+8\\s+jpeg"))), list.constData());
        QVERIFY2(QString::fromLatin1(list).contains(QRegularExpression(QStringLiteral("\\b20\\s+40\\s+rgb\\s+3\\s+8\\s+image"))), list.constData());
    }

    // No data sets; left and top are the table's top left in page pixels, with the margin already
    // included.
    void tables()
    {
        prepare(QStringLiteral("table.fr3"), {});
        const QHash<QString, QRectF> words = pdfWords();
        const double left = margin + 40, top = margin + 20;
        QVERIFY(words.contains(QStringLiteral("Spanned")));
        // Centred over two columns (250 wide).
        const double centre = (words[QStringLiteral("Spanned")].left() + words[QStringLiteral("heading")].right()) / 2;
        QVERIFY2(std::abs(centre - (left + 125)) < 3, qPrintable(QString::number(centre)));
        // The third column starts after two columns of 125, and its text sits 2 px inside the
        // cell.
        QVERIFY(std::abs(words[QStringLiteral("Third")].left() - (left + 250 + 2)) < 2);
        QVERIFY(std::abs(words[QStringLiteral("Bottom")].top() - (top + 54)) < 4);
        // Right-aligned: the evaluated value ends 2 px before the border at 250.
        QVERIFY(std::abs(words[QStringLiteral("42")].right() - (left + 250 - 2)) < 2); // haRight, evaluated
        // Cells covered by a span must not print their own text.
        QVERIFY(!words.contains(QStringLiteral("hidden")));   // under the span
        QVERIFY(!words.contains(QStringLiteral("under")));    // under the row span
        const QImage page = pdfPage(0);
        // left and top already contain the margin, so none is added here.
        QVERIFY(near(page.pixelColor(qRound(left + 200), qRound(top + 25)), QColor(0, 0, 128)));
        QVERIFY(near(page.pixelColor(qRound(left + 360), qRound(top + 70)), QColor(0, 128, 0))); // row span
        // A cell frame between the first two columns.
        QVERIFY(qGray(page.pixel(qFloor(left + 150), qRound(top + 40))) < 100
                || qGray(page.pixel(qCeil(left + 150), qRound(top + 40))) < 100);
    }

    // Items supplies the rows and Months supplies the columns; the band that crosses them prints
    // each Qty multiplied by that month's Value.
    void verticalBands()
    {
        prepare(QStringLiteral("vertical.fr3"),
                {items(), table(QStringLiteral("Months"), {QStringLiteral("Month"), QStringLiteral("Value")},
                                {{QStringLiteral("Jan"), 1}, {QStringLiteral("Feb"), 2}, {QStringLiteral("Mar"), 3}})});
        const QHash<QString, QRectF> words = pdfWords();
        // One column of 80 per month from the vertical band's place (160),
        // then the footer's column after them.
        const QStringList months = {QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar")};
        for (int i = 0; i < 3; ++i) {
            QVERIFY2(words.contains(months[i]), qPrintable(months[i]));
            // Month i is centred at margin + 160 + 80·i + 40: Feb (i = 1) at margin + 280, about
            // 317.8 px.
            QVERIFY(std::abs(words[months[i]].center().x() - (margin + 160 + 80 * i + 40)) < 3);
            QVERIFY(std::abs(words[months[i]].center().y() - (margin + 12)) < 4);
        }
        // The footer's column follows the three months: 160 + 3·80 = 400.
        QVERIFY(std::abs(words[QStringLiteral("Total")].center().x() - (margin + 400 + 40)) < 3);
        // Cells: the row's quantity times the column's value (Pear 7 x Feb 2).
        QVERIFY(std::abs(words[QStringLiteral("14")].right() - (margin + 320 - 2)) < 2);
        // Under a 24 px header the rows are 22 px tall, so Pear's row (the second one) is centred
        // at 24 + 22 + 11.
        QVERIFY(std::abs(words[QStringLiteral("14")].center().y() - (margin + 24 + 22 + 11)) < 4);
        // Leek 9 × Mar 3 = 27 lands in the last month column, which ends at 400.
        QVERIFY(std::abs(words[QStringLiteral("27")].right() - (margin + 400 - 2)) < 2);
        // The vertical band's own objects: one per column, after the rows.
        QVERIFY(std::abs(words[QStringLiteral("M:Mar")].center().x() - (margin + 320 + 40)) < 3);
        // Below the header and all four item rows: 24 + 4·22 = 112.
        QVERIFY(words[QStringLiteral("M:Jan")].top() > margin + 24 + 4 * 22);
        QVERIFY(warned(QStringLiteral("VGroup: vertical TfrxGroupHeader band not printed")));
        // Three months plus the footer end at 440, inside the width, so everything fits on one
        // page.
        QCOMPARE(m_prepared.pageCount(), 1);
    }

    void verticalColumnsPastTheEdge()
    {
        // Eight columns of 80 from 160: six fit on A4 (718 wide), the rest
        // and the footer's go on in a second part of the page.
        QList<QVariantList> rows;
        const QStringList months = {QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"), QStringLiteral("Apr"),
                                    QStringLiteral("May"), QStringLiteral("Jun"), QStringLiteral("Jul"), QStringLiteral("Aug")};
        // Values run 1 to 8, so Aug is 8.
        for (int i = 0; i < months.size(); ++i)
            rows.append({months[i], i + 1});
        prepare(QStringLiteral("vertical.fr3"), {items(), table(QStringLiteral("Months"), {QStringLiteral("Month"), QStringLiteral("Value")}, rows)});
        // Six columns end at 160 + 6·80 = 640, which fits within 718; a seventh would end at 720,
        // so Jul, Aug and Total go to the second page.
        QCOMPARE(m_prepared.pageCount(), 2);
        const QString first = m_prepared.pageTexts(0).join(QLatin1Char(' '));
        const QString second = m_prepared.pageTexts(1).join(QLatin1Char(' '));
        QVERIFY(first.contains(QLatin1String("Jun")) && !first.contains(QLatin1String("Jul")) && !first.contains(QLatin1String("Total")));
        QVERIFY(second.contains(QLatin1String("Jul")) && second.contains(QLatin1String("Aug")) && !second.contains(QLatin1String("Jun")));
        // The second part prints the item rows again, so each part can be read on its own.
        QVERIFY(second.contains(QLatin1String("Apple")) && second.contains(QLatin1String("Total")));
        // Leek 9 x Aug 8 in the second column of the second part.
        const PreparedPage &p = m_prepared.page(1);
        // Every object with the text 72 is checked; the test fails only if none is found at all.
        bool found = false;
        for (int i = 0; i < p.objectCount(); ++i)
            if (p.object(i).text() == QLatin1String("72")) {
                found = true;
                // The second part starts its columns at 160 again: Jul takes 160 and Aug, the
                // second column, takes 240.
                QVERIFY(std::abs(p.object(i).rect().left() - (margin + 160 + 80)) < 0.5);
            }
        QVERIFY(found);
        // Spilling onto a second page is normal output, so the columns band must raise no warning.
        QVERIFY(!warned(QStringLiteral("MonthColumns:")));
    }

    // Regions totals 100, which makes the pie slices easy to compare.
    void charts()
    {
        prepare(QStringLiteral("chart.fr3"),
                {table(QStringLiteral("Regions"), {QStringLiteral("Name"), QStringLiteral("Total")},
                       {{QStringLiteral("North"), 40}, {QStringLiteral("South"), 25}, {QStringLiteral("East"), 20},
                        {QStringLiteral("West"), 15}}),
                 table(QStringLiteral("Months"), {QStringLiteral("Month"), QStringLiteral("Value")},
                       {{QStringLiteral("Jan"), 5}, {QStringLiteral("Feb"), 8}, {QStringLiteral("Mar"), 6}})});
        const QImage page = pdfPage(0);
        const int m = qRound(margin);
        // Pie: slices by value (North 40 red, West 15 blue, from the palette).
        const QRect pie(m, m, 350, 300);
        // Pixel counts stand for slice areas: 40/15 ≈ 2.67, within 0.3; the max(1, …) avoids
        // dividing by zero when no blue is found.
        const double ratio = double(countColor(page, pie, Qt::red)) / std::max(1, countColor(page, pie, Qt::blue));
        QVERIFY2(std::abs(ratio - 40.0 / 15.0) < 0.3, qPrintable(QString::number(ratio)));
        // Bars of the fixed values 3, 7, 5, 9 in the series colour: the
        // tallest column of each run of blue columns.
        QList<int> heights;
        bool inBar = false;
        // Each pixel column counts its blue pixels; more than 5 marks a bar, and a run of such
        // columns is one bar whose height is its tallest column.
        for (int x = m + 370; x < m + 640; ++x) { // the legend is further right
            int h = 0;
            for (int y = m; y < m + 300; ++y)
                h += near(page.pixelColor(x, y), Qt::blue, 30);
            if (h > 5 && !inBar)
                heights.append(h);
            else if (h > 5)
                heights.last() = std::max(heights.last(), h);
            inBar = h > 5;
        }
        // Comparing each bar with the first, as ratios, leaves the axis scale out of the result:
        // 7/3 and 9/3 = 3.
        QCOMPARE(heights.size(), 4);
        QVERIFY2(std::abs(double(heights[1]) / heights[0] - 7.0 / 3) < 0.15, qPrintable(QString::number(heights[1])));
        QVERIFY(std::abs(double(heights[3]) / heights[0] - 3.0) < 0.15);
        // The line of the second data set in its green.
        QVERIFY(countColor(page, QRect(m, m + 320, 710, 300), QColor(0, 128, 0)) > 100);
        // One warning per thing skipped.
        QVERIFY(warned(QStringLiteral("LineChart: series Series2 of kind TBubbleSeries not drawn")));
        // The unreadable chart must be reported exactly once, as the next line checks, with
        // nothing repeated for each of its series.
        QVERIFY(warned(QStringLiteral("BrokenChart: chart settings cannot be read")));
        QCOMPARE(m_warnings.filter(QStringLiteral("BrokenChart:")).size(), 1);
        // Both charts are fully supported, so neither may raise any warning.
        QVERIFY(!warned(QStringLiteral("PieChart:")) && !warned(QStringLiteral("BarChart:")));
    }

    // Each row gives the hex put verbatim into PropData and a piece of text that the single
    // warning must contain.
    void chartSettingsThatCannotBeRead_data()
    {
        QTest::addColumn<QString>("propData");
        QTest::addColumn<QString>("reason");
        QTest::newRow("none") << QString() << "chart has no settings";
        QTest::newRow("not hex") << "zz" << "chart settings cannot be read";
        QTest::newRow("length past the end") << "0543686172740AFFFFFF7F" << "stream ends early";
        QTest::newRow("no component") << "0543686172740A0400000041424344" << "no component signature";
        // A component whose value nests lists 40 deep.
        QTest::newRow("nested too deep")
            << "0543686172740A63000000" "5450463006544368617274054368617274" "0141" + QStringLiteral("01").repeated(40)
                   + QStringLiteral("00").repeated(40)
            << "nested too deep";
        QTest::newRow("unknown value type") << "0543686172740A14000000" "545046300654436861727405436861727401415E"
                                            << "unknown value type";
    }
    // A minimal layout with one chart named Odd. Preparing must still succeed, and the only
    // warning about Odd must state the reason and end by saying the chart is drawn as an empty
    // frame.
    void chartSettingsThatCannotBeRead()
    {
        QFETCH(QString, propData);
        QFETCH(QString, reason);
        const QString xml = QStringLiteral(
            "<TfrxReport><TfrxReportPage Name=\"Page1\"><TfrxReportTitle Name=\"T\" Height=\"200\">"
            "<TfrxChartView Name=\"Odd\" Left=\"0\" Top=\"0\" Width=\"200\" Height=\"100\" PropData=\"%1\"/>"
            "</TfrxReportTitle></TfrxReportPage></TfrxReport>").arg(propData);
        Report report;
        QVERIFY(report.loadFromData(xml.toUtf8()));
        ReportPreparer preparer(&report);
        PreparedReport out;
        QVERIFY(preparer.prepare(&out));
        const QStringList w = preparer.warnings().filter(QStringLiteral("Odd:"));
        QCOMPARE(w.size(), 1);
        QVERIFY2(w.first().contains(reason), qPrintable(w.first()));
        QVERIFY(w.first().endsWith(QLatin1String("drawn as an empty frame")));
    }

    void truncatedChartSettings()
    {
        // Chart settings cut anywhere (a torn file, a bad copy): never more
        // than one warning for the chart, never a crash.
        const QString xml = QString::fromUtf8(ZemvTest::readFile(fixture(QStringLiteral("chart.fr3"))));
        // Takes the uppercase hex of the PieChart's settings from the fixture.
        static const QRegularExpression re(QStringLiteral("Name=\"PieChart\"[^>]*PropData=\"([0-9A-F]+)\""));
        const QString hex = re.match(xml).captured(1);
        // Longer than 400 characters, so the loop below tries about 30 different cut points.
        QVERIFY(hex.size() > 400);
        // Lengths are 2, 16, 30, and so on: always even, so each cut ends on a whole byte of the
        // hex.
        for (qsizetype n = 2; n < hex.size(); n += 14) {
            const QString cut = QStringLiteral(
                "<TfrxReport><TfrxReportPage Name=\"Page1\"><TfrxReportTitle Name=\"T\" Height=\"200\">"
                "<TfrxChartView Name=\"Odd\" Left=\"0\" Top=\"0\" Width=\"200\" Height=\"100\" PropData=\"%1\"/>"
                "</TfrxReportTitle></TfrxReportPage></TfrxReport>").arg(hex.left(n));
            Report report;
            QVERIFY(report.loadFromData(cut.toUtf8()));
            ReportPreparer preparer(&report);
            PreparedReport out;
            QVERIFY(preparer.prepare(&out));
            // Zero warnings is also accepted, for a cut that still reads as complete settings.
            QVERIFY2(preparer.warnings().filter(QStringLiteral("Odd:")).size() <= 1, qPrintable(QString::number(n)));
        }
    }

    // A chart inside a data band is printed once per Items row. The four identical charts must
    // share one stored picture.
    void chartPrintedPerRowSharesItsPicture()
    {
        const QString xml = QString::fromUtf8(ZemvTest::readFile(fixture(QStringLiteral("chart.fr3"))));
        static const QRegularExpression re(QStringLiteral("Name=\"BarChart\"[^>]*PropData=\"([0-9A-F]+)\""));
        const QString layout = QStringLiteral(
            "<TfrxReport><TfrxReportPage Name=\"Page1\">"
            "<TfrxMasterData Name=\"Rows\" Height=\"110\" DataSetName=\"Items\">"
            "<TfrxChartView Name=\"Spark\" Left=\"0\" Top=\"0\" Width=\"200\" Height=\"100\" PropData=\"%1\"/>"
            "</TfrxMasterData></TfrxReportPage></TfrxReport>").arg(re.match(xml).captured(1));
        // Replaces whatever layout m_report held before; the data sets are then reset just as in
        // prepare().
        QVERIFY(m_report.loadFromData(layout.toUtf8()));
        m_report.clearDataSets();
        m_report.adoptDataSet(std::unique_ptr<DataSet>(items()));
        ReportPreparer preparer(&m_report);
        QVERIFY(preparer.prepare(&m_prepared));
        int charts = 0;
        for (int i = 0; i < m_prepared.page(0).objectCount(); ++i)
            charts += m_prepared.page(0).object(i).kind() == ObjectKind::Picture;
        // One picture object per Items row.
        QCOMPARE(charts, 4);
        QCOMPARE(int(m_prepared.pictures().size()), 1);
    }

    // Every fixture above; each one is saved, read back, and printed both times.
    void savedLayoutsPrintTheSame_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *f : {"fill.fr3", "highlight.fr3", "table.fr3", "chart.fr3", "pictures.fr3", "vertical.fr3"})
            QTest::newRow(f) << QString::fromLatin1(f);
    }
    // Both rounds use only the Items data set. The texts and the fill colours of every object, in
    // order and across all pages, must match between the loaded layout and its saved copy.
    void savedLayoutsPrintTheSame()
    {
        QFETCH(QString, name);
        auto print = [&](Report &r, QStringList *texts, QList<QColor> *fills) {
            r.clearDataSets();
            r.adoptDataSet(std::unique_ptr<DataSet>(items()));
            ReportPreparer preparer(&r);
            PreparedReport out;
            QVERIFY(preparer.prepare(&out));
            for (int i = 0; i < out.pageCount(); ++i) {
                *texts += out.pageTexts(i);
                for (int k = 0; k < out.page(i).objectCount(); ++k)
                    fills->append(out.page(i).object(k).style().fillColor);
            }
        };
        Report first;
        QVERIFY(first.load(fixture(name)));
        QStringList texts1, texts2;
        QList<QColor> fills1, fills2;
        print(first, &texts1, &fills1);
        Report again;
        QVERIFY(again.loadFromData(first.saveToData()));
        print(again, &texts2, &fills2);
        // Guards against a fixture printing nothing, which would make both comparisons below pass
        // trivially.
        QVERIFY(!texts1.isEmpty() || !fills1.isEmpty());
        QCOMPARE(texts2, texts1);
        QCOMPARE(fills2, fills1);
    }

    void chartsOfTheRealFile()
    {
        ZEMV_SHARED_FILE(path, "fixtures/fr3/multipage-chart-png.fr3");
        QVERIFY(m_report.load(path));
        m_report.clearDataSets();
        const QStringList f = {QStringLiteral("REGIAO_NOME"), QStringLiteral("MUNICIPIO_QTD")};
        m_report.adoptDataSet(std::unique_ptr<DataSet>(table(QStringLiteral("MunicipioRegiao"), f,
            {{QStringLiteral("Nordeste"), 1794}, {QStringLiteral("Sudeste"), 1668}, {QStringLiteral("Norte"), 450}})));
        m_report.adoptDataSet(std::unique_ptr<DataSet>(table(QStringLiteral("EstadoRegiao"),
            {QStringLiteral("NOME"), QStringLiteral("ESTADO_QTD")}, {{QStringLiteral("Nordeste"), 9}, {QStringLiteral("Sul"), 3}})));
        m_report.adoptDataSet(std::unique_ptr<DataSet>(table(QStringLiteral("MunicipioEstado"),
            {QStringLiteral("ESTADO_NOME"), QStringLiteral("MUNICIPIO_QTD")}, {{QStringLiteral("MG"), 853}, {QStringLiteral("SP"), 645}})));
        m_report.adoptDataSet(std::unique_ptr<DataSet>(table(QStringLiteral("Municipios"),
            {QStringLiteral("MUNICIPIO_ID"), QStringLiteral("MUNICIPIO_NOME")},
            {{1, QStringLiteral("A")}, {2, QStringLiteral("B")}, {3, QStringLiteral("C")}})));
        ReportPreparer preparer(&m_report);
        QVERIFY(preparer.prepare(&m_prepared));
        // The three charts of this layout sit on the second page, index 1.
        QCOMPARE(m_prepared.pageCount(), 3);
        QStringList charts;
        const PreparedPage &p = m_prepared.page(1);
        for (int i = 0; i < p.objectCount(); ++i)
            if (p.object(i).kind() == ObjectKind::Picture && !p.object(i).picture().isNull())
                charts.append(p.object(i).name());
        charts.sort();
        QCOMPARE(charts, (QStringList{QStringLiteral("Chart1"), QStringLiteral("Chart2"), QStringLiteral("chtMunicipioEstado")}));
        // No chart in the file, named Chart… or cht…, may raise any warning.
        QCOMPARE(preparer.warnings().filter(QRegularExpression(QStringLiteral("^(Chart|cht)"))), QStringList());
        // The highlight of every second line: its light grey fill.
        m_prepared.setTitle(QString());
        // The third page, index 2, holds the lines with the highlight.
        const QImage page = pdfPage(2);
        const int x = qRound(margin + 700);
        int grey = 0;
        // Absolute page pixels; a tolerance of 3 keeps white (255) apart from the grey (240),
        // which differs by 15 in each channel.
        for (int y = 100; y < 200; ++y)
            grey += near(page.pixelColor(x, y), QColor(240, 240, 240), 3);
        QVERIFY2(grey > 15, qPrintable(QString::number(grey)));
    }

    // Runs the built command-line program on the chart fixture with no data sets and reads its
    // warnings from stderr, where each is prefixed with "warning: ".
    void warningsOnTheCommandLine()
    {
#ifndef ZEMVREPORT_BIN
        QSKIP("zemvreport is not built");
#else
        QProcess p;
        p.start(QStringLiteral(ZEMVREPORT_BIN),
                {QStringLiteral("render"), fixture(QStringLiteral("chart.fr3")), QStringLiteral("-o"), m_dir + QStringLiteral("/cli.pdf")});
        // Allows the process 60 seconds before the test fails.
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(err.contains(QLatin1String("warning: BrokenChart: chart settings cannot be read")), qPrintable(err));
        // With no data sets given, the pie's data set is missing, and the reason is appended after
        // the empty-frame phrase.
        QVERIFY(err.contains(QLatin1String("warning: PieChart: chart drawn as an empty frame: series Series1: data set Regions not found")));
        // The pie must be reported once, not once per series or per stage.
        QCOMPARE(err.count(QLatin1String("PieChart:")), 1);
#endif
    }
};

ZEMV_TEST_MAIN(TestFr3Objects)
#include "tst_fr3objects.moc"
