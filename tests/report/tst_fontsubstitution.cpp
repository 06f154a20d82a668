// Layout font names resolve to the project's faces everywhere, and a PDF's
// text extracts as the characters of the data.

#include "reporttestutil.h"
#include "zemvtest.h"

#include <report/paint/fontsubstitution.h>
#include <report/preparation/reportpreparer.h>
#include <report/paint/reportwriters.h>

#include <QFontInfo>
#include <QRegularExpression>
#include <QtTest>

using namespace Zemv;

namespace {

const char unknownFont[] = "Zemvora Nonexistent Face";

// One page with one text in `family`; returns the PDF's path.
QString writePdf(const QString &folder, const QString &name, const QString &family, const QString &text,
                 double width = 500, bool italic = false)
{
    Report r;
    ReportPage *page = ReportTest::addPage(r);
    Band *title = ReportTest::addBand(page, BandKind::ReportTitle, 0, 40);
    title->setStretched(true);
    TextObject *t = ReportTest::addText(title, text, 0, 0, width, 20);
    t->setStretchMode(StretchMode::ActualHeight);
    QFont f(family);
    f.setPointSizeF(11);
    f.setItalic(italic);
    t->setFont(f);
    PreparedReport out;
    ReportPreparer prep(&r);
    if (!prep.prepare(&out))
        return {};
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".pdf");
    return ReportWriters::writePdf(out, path).ok() ? path : QString();
}

QString runTool(const QString &tool, const QStringList &args)
{
    QByteArray out;
    if (ReportTest::run(tool, args, &out) != 0)
        return {};
    return QString::fromUtf8(out);
}

// Base font names embedded in a PDF (subset tags and style suffixes dropped):
// "LiberationSans", "Carlito", ...
QStringList embeddedFamilies(const QString &pdf, bool *allEmbedded)
{
    const QStringList lines = runTool(QStringLiteral("pdffonts"), {pdf}).split(QLatin1Char('\n'));
    QStringList families;
    *allEmbedded = true;
    for (const QString &line : lines.mid(2)) {
        const QStringList cols = line.simplified().split(QLatin1Char(' '));
        if (cols.size() < 6)
            continue;
        QString name = cols.first();
        name = name.mid(name.indexOf(QLatin1Char('+')) + 1).section(QLatin1Char('-'), 0, 0);
        if (!families.contains(name))
            families.append(name);
        // name type... encoding emb sub uni id gen: "emb" is the fifth column from the end.
        if (cols.at(cols.size() - 5) != QLatin1String("yes"))
            *allEmbedded = false;
    }
    return families;
}

} // namespace

class TestFontSubstitution : public QObject
{
    Q_OBJECT

private:
    QString tmp;

private slots:
    void initTestCase() { tmp = ZemvTest::makeTempFolder(); }

    // The faces are installed and the table's names reach them, in any case.
    void namesResolveToInstalledFaces_data()
    {
        QTest::addColumn<QString>("layoutName");
        QTest::addColumn<QString>("face");
        QTest::newRow("Arial") << "Arial" << "Liberation Sans";
        QTest::newRow("arial") << "arial" << "Liberation Sans";
        QTest::newRow("HELVETICA") << "HELVETICA" << "Liberation Sans";
        QTest::newRow("Times New Roman") << "Times New Roman" << "Liberation Serif";
        QTest::newRow("courier new") << "courier new" << "Liberation Mono";
        QTest::newRow("Calibri") << "Calibri" << "Carlito";
        QTest::newRow("Cambria") << "Cambria" << "Caladea";
        QTest::newRow("Verdana") << "Verdana" << "DejaVu Sans";
        QTest::newRow("SimSun") << "SimSun" << "WenQuanYi Micro Hei";
        QTest::newRow("padded name") << "  Arial " << "Liberation Sans";
    }
    void namesResolveToInstalledFaces()
    {
        QFETCH(QString, layoutName);
        QFETCH(QString, face);
        QVERIFY(FontSubstitution::isKnown(layoutName));
        const QFont f = FontSubstitution::drawingFont(QFont(layoutName));
        QCOMPARE(f.family(), face);
        // What the font system actually opens for it.
        QCOMPARE(QFontInfo(f).family(), face);
    }

    // Every layout font becomes its substitute in the PDF; an unknown name
    // the default sans, with one warning that names both.
    void pdfEmbedsTheSubstitute_data()
    {
        QTest::addColumn<QString>("layoutName");
        QTest::addColumn<QString>("embedded");
        QTest::newRow("Arial") << "Arial" << "LiberationSans";
        QTest::newRow("Times New Roman") << "Times New Roman" << "LiberationSerif";
        QTest::newRow("Courier New") << "Courier New" << "LiberationMono";
        QTest::newRow("Calibri") << "Calibri" << "Carlito";
        QTest::newRow("arial") << "arial" << "LiberationSans";
        QTest::newRow("unknown") << QString::fromLatin1(unknownFont) << "LiberationSans";
    }
    void pdfEmbedsTheSubstitute()
    {
        QFETCH(QString, layoutName);
        QFETCH(QString, embedded);
        if (QStandardPaths::findExecutable(QStringLiteral("pdffonts")).isEmpty())
            QSKIP("pdffonts (poppler-utils) is not installed");
        const bool unknown = layoutName == QLatin1String(unknownFont);
        const QString expectedWarning =
            QStringLiteral("Font \"%1\" is not available; using \"Liberation Sans\" instead").arg(layoutName);
        if (unknown)
            QTest::ignoreMessage(QtWarningMsg, qPrintable(expectedWarning));
        const QString pdf = writePdf(tmp, QTest::currentDataTag(), layoutName, QStringLiteral("Invoice 2024 total"));
        QVERIFY(!pdf.isEmpty());
        bool allEmbedded = false;
        QCOMPARE(embeddedFamilies(pdf, &allEmbedded), QStringList{embedded});
        QVERIFY(allEmbedded);
        if (!unknown) {
            QVERIFY(!FontSubstitution::warnings().join(QLatin1Char('\n')).contains(layoutName));
            return;
        }
        // Once per run, however often the name comes back.
        QVERIFY(!writePdf(tmp, QStringLiteral("again"), layoutName.toUpper(), QStringLiteral("x")).isEmpty());
        QCOMPARE(FontSubstitution::warnings().filter(layoutName, Qt::CaseInsensitive), QStringList{expectedWarning});
    }

    // pdftotext gives back the characters of the data: no ligature glyphs,
    // accents, Greek, Cyrillic and Chinese through the fallback faces, and a
    // wrapped paragraph whole. Carlito and DejaVu both have ligature tables.
    void pdfTextIsTheSourceText_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("width");
        const QString paragraph = QStringLiteral(
            "The official fluffy waffle affair: five efficient officers refilled the baffled staff's coffee "
            "flasks, then filed the final offer before the office closed for the afternoon.");
        for (const char *family : {"Calibri", "Verdana", "Arial"}) {
            auto row = [&](const char *tag, const QString &text, double width = 500) {
                QTest::addRow("%s %s", family, tag) << QString::fromLatin1(family) << text << width;
            };
            row("fi", QStringLiteral("Refill the office file"));
            row("ffl", QStringLiteral("Baffled by the waffle shuffle"));
            row("Aesir", QString::fromUtf8("\xC3\x86sir"));
            row("Gruesse", QString::fromUtf8("Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln"));
            row("Cyrillic", QString::fromUtf8("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD0\xBC\xD0\xB8\xD1\x80"));
            row("Greek", QString::fromUtf8("\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1"));
            row("Chinese", QString::fromUtf8("\xE9\x94\x80\xE5\x94\xAE\xE5\x8D\x95"));
            row("wrapped paragraph", paragraph, 180);
        }
    }
    void pdfTextIsTheSourceText()
    {
        QFETCH(QString, family);
        QFETCH(QString, text);
        QFETCH(double, width);
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
        const QString pdf = writePdf(tmp, tag, family, text, width);
        QVERIFY(!pdf.isEmpty());
        const QString extracted = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                                                        QStringLiteral("-")});
        QCOMPARE(extracted.simplified(), text.simplified());
        if (width < 500) // the paragraph did wrap
            QVERIFY2(extracted.trimmed().count(QLatin1Char('\n')) >= 3, qPrintable(extracted));
        bool allEmbedded = false;
        const QStringList fonts = embeddedFamilies(pdf, &allEmbedded);
        QVERIFY(allEmbedded);
        // Characters the substitute lacks come from a fallback face, never a box.
        if (text.contains(QChar(0x9500)))
            QVERIFY2(fonts.contains(QStringLiteral("WenQuanYiMicroHei")), qPrintable(fonts.join(QLatin1Char(','))));
    }

    // The HTML exporter's font stacks name the same faces, after the
    // layout's own name, and quote nothing from the layout unescaped.
    void cssStacksFollowTheTable_data()
    {
        QTest::addColumn<QString>("layoutName");
        QTest::addColumn<QString>("stack");
        QTest::newRow("Arial") << "Arial" << "'Arial','Liberation Sans','DejaVu Sans','WenQuanYi Micro Hei',sans-serif";
        QTest::newRow("calibri") << "calibri" << "'calibri','Carlito','DejaVu Sans','WenQuanYi Micro Hei',sans-serif";
        QTest::newRow("Times New Roman")
            << "Times New Roman" << "'Times New Roman','Liberation Serif','DejaVu Serif','WenQuanYi Micro Hei',serif";
        QTest::newRow("Courier New")
            << "Courier New" << "'Courier New','Liberation Mono','DejaVu Sans Mono','WenQuanYi Micro Hei Mono',monospace";
        QTest::newRow("hostile name") << "Evil';}</style><script>"
                                      << "'Evil/stylescript','Liberation Sans','DejaVu Sans','WenQuanYi Micro Hei',sans-serif";
    }
    void cssStacksFollowTheTable()
    {
        QFETCH(QString, layoutName);
        QFETCH(QString, stack);
        QCOMPARE(FontSubstitution::cssFontStack(QFont(layoutName)), stack);
    }
};

ZEMV_TEST_MAIN(TestFontSubstitution)
#include "tst_fontsubstitution.moc"
