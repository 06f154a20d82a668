// Layouts as the Windows designer saves them: objects outside bands, band
// alignment, data sets no band walks, band filters, inline formats,
// inherited layouts, two components under one data set name, scripts and
// dialog pages, huge texts; and the warnings that say what is skipped.
// Checked on the prepared pages, in the PDF (pdftotext -bbox) and on
// zemvreport's stderr and exit code.

#include "reporttestutil.h"
#include "zemvtest.h"

#include <report/preparation/reportpreparer.h>

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

using namespace Zemv;
using ReportTest::table;

namespace {

// Joins a file name onto the fixture folder given by the FR3LAYOUT_FIXTURES build macro.
QString fixture(const QString &name) { return QStringLiteral(FR3LAYOUT_FIXTURES "/") + name; }

// Layout units of the fixtures' A4 page with 10 mm margins.
constexpr double marginPx = 10 / 25.4 * 96;
// An A4 width of 210 mm minus two 10 mm margins leaves 190 mm, which is about 718.11 units.
constexpr double printableWidthPx = 190 / 25.4 * 96;

// One prepared object found by name, with the index of the page it was printed on.
struct Found {
    int page;
    QRectF rect;
    QString text;
};

// Walks every prepared page in order, and each page's objects in drawing order, collecting all
// objects with the given name. The list is therefore ordered by page first, then by paint order.
QList<Found> objectsNamed(const PreparedReport &out, const QString &name)
{
    QList<Found> list;
    for (int p = 0; p < out.pageCount(); ++p) {
        const PreparedPage *page = &out.page(p);
        for (int i = 0; i < page->objectCount(); ++i) {
            const PreparedObject o = page->object(i);
            if (o.name() == name)
                list.append({p, o.rect(), o.text()});
        }
    }
    return list;
}

// Texts of all objects with the name, in print order. An unknown name gives an empty list.
QStringList textsOf(const PreparedReport &out, const QString &name)
{
    QStringList texts;
    for (const Found &f : objectsNamed(out, name))
        texts.append(f.text);
    return texts;
}

// Result of one run of the command-line tool. A code of -1 means it did not run, did not finish,
// crashed or was not built.
struct Cli {
    int code = -1;
    QString err;
};

// Runs the zemvreport binary given by ZEMVREPORT_BIN and collects its exit code and stderr. It
// allows 10 s to start and 5 minutes to finish; on failure the default result with -1 is returned.
Cli zemvreport(const QStringList &args)
{
    Cli r;
#ifdef ZEMVREPORT_BIN
    QProcess p;
    p.start(QStringLiteral(ZEMVREPORT_BIN), args);
    if (!p.waitForStarted(10000) || !p.waitForFinished(300000))
        return r;
    r.err = QString::fromUtf8(p.readAllStandardError());
    // A crash gives -1, so it never passes as a success code.
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
#else
    Q_UNUSED(args);
#endif
    return r;
}

// One word from the PDF's text layer, positioned by its top-left corner in points.
struct Word {
    int page;
    double x, y;
    QString text;
};

// Runs pdftotext -bbox to stdout and extracts each word's top-left corner and text, tagged with
// its page index.
QList<Word> pdfWords(const QString &pdf)
{
    QByteArray out;
    ReportTest::run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}, &out);
    QList<Word> words;
    // Splitting on "<page " leaves everything before the first page in element 0. That is why the
    // loop starts at 1 and stores p - 1 as the page index.
    const QStringList pages = QString::fromUtf8(out).split(QStringLiteral("<page "));
    // The groups capture xMin, yMin and the word text; the other attributes are skipped.
    static const QRegularExpression word(QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\"[^>]*>([^<]*)</word>"));
    for (int p = 1; p < pages.size(); ++p)
        for (auto it = word.globalMatch(pages.at(p)); it.hasNext();) {
            const auto m = it.next();
            words.append({p - 1, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3)});
        }
    return words;
}

} // namespace

class TestFr3Layout : public QObject
{
    Q_OBJECT

private:
    QString tmp;
    QString db;

    // Prepares r into out. When warnings is given, it receives the load warnings followed by those
    // of the preparation, so tests see both stages at once.
    bool prepare(Report &r, PreparedReport *out, QStringList *warnings = nullptr)
    {
        ReportPreparer p(&r);
        const bool ok = p.prepare(out);
        if (warnings)
            *warnings = r.warnings() + p.warnings();
        return ok;
    }

    // Skips the current test when the tool was not built or pdftotext is not installed. Call it
    // before anything that runs the binary or reads a PDF.
    void needCli()
    {
#ifndef ZEMVREPORT_BIN
        QSKIP("zemvreport not built");
#endif
        if (!ReportTest::hasPoppler())
            QSKIP("poppler-utils (pdftotext) not installed");
    }

private slots:
    // Makes a shared temporary folder and an SQLite file holding Orders with rows 1 and 2. If
    // sqlite3 fails, db is cleared, and the strictRender check that needs it is left out.
    void initTestCase()
    {
        tmp = ZemvTest::makeTempFolder();
        db = tmp + QStringLiteral("/data.db");
        const int rc = ReportTest::run(QStringLiteral("sqlite3"),
                                       {db, QStringLiteral("CREATE TABLE Orders (No INTEGER);"
                                                           "INSERT INTO Orders VALUES (1),(2);")});
        if (rc != 0)
            db.clear();
    }

    // Objects placed on the page outside any band must print on every prepared page, at the same
    // place, and beneath the band content.
    void pageObjectsPrintOnEveryPage()
    {
        Report r;
        QVERIFY2(r.load(fixture(QStringLiteral("page-objects.fr3"))), qPrintable(r.errorString()));
        PreparedReport out;
        QVERIFY(prepare(r, &out));
        QVERIFY(out.pageCount() >= 2);
        const QList<Found> captions = objectsNamed(out, QStringLiteral("SlipCaption"));
        QCOMPARE(captions.size(), out.pageCount());
        for (const Found &f : captions) {
            QCOMPARE(f.text, QStringLiteral("Payment slip"));
            // The caption was designed at 20, 620 within the printable area, so on each page it
            // lies one margin further: about 57.795, 657.795.
            QVERIFY(qAbs(f.rect.left() - (marginPx + 20)) < 0.01 && qAbs(f.rect.top() - (marginPx + 620)) < 0.01);
        }
        QCOMPARE(objectsNamed(out, QStringLiteral("SlipFrame")).size(), out.pageCount());
        // Under what the bands print: drawn first on the page.
        QCOMPARE(out.page(1).object(0).name(), QStringLiteral("SlipFrame"));

        // The model checks above run even when the tool is missing; only the PDF part is skipped.
        needCli();
        const QString pdf = tmp + QStringLiteral("/page-objects.pdf");
        const Cli c = zemvreport({QStringLiteral("render"), fixture(QStringLiteral("page-objects.fr3")), QStringLiteral("-o"), pdf});
        QCOMPARE(c.code, 0);
        QList<Word> slips;
        for (const Word &w : pdfWords(pdf))
            if (w.text == QLatin1String("Payment"))
                slips.append(w);
        QCOMPARE(slips.size(), out.pageCount());
        for (const Word &w : slips) {
            QVERIFY2(qAbs(w.x - slips.first().x) < 0.01 && qAbs(w.y - slips.first().y) < 0.01, "same place on every page");
            // The PDF is in points, so layout units are scaled by 0.75: (37.795 + 20) * 0.75 ≈
            // 43.35. The 4-point tolerance allows for the text's inset within its box.
            QVERIFY2(qAbs(w.x - (marginPx + 20) * 0.75) < 4, qPrintable(QString::number(w.x)));
        }
    }

    // Each row names an object in band-align.fr3 with its expected rectangle, relative to the
    // printable area's left and the band's top. bandTop says where the band starts below the
    // printable top.
    void bandAlignment_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("bandTop"); // from the printable area's top; -1: left and width only
        QTest::addColumn<QRectF>("rect");    // relative to the printable area's left and the band's top
        const double bw = printableWidthPx;
        // With bw ≈ 718.11, wider ≈ 118.11 is how much wider the band prints than it was designed.
        const double wider = bw - 600; // MasterData1 was designed 600 wide
        // The designer saved every object where its alignment put it.
        QTest::newRow("baWidth caption as saved") << "Caption" << 0.0 << QRectF(0, 0, bw, 20);
        QTest::newRow("caption row: first baLeft") << "HeadItem" << 0.0 << QRectF(0, 25, 200, 20);
        QTest::newRow("caption row: second baLeft") << "HeadQty" << 0.0 << QRectF(200, 25, 100, 20);
        QTest::newRow("caption row: third baLeft") << "HeadPrice" << 0.0 << QRectF(300, 25, 120, 20);
        QTest::newRow("value row starts at the left edge again") << "ValItem" << 0.0 << QRectF(0, 45, 200, 20);
        QTest::newRow("value row under its caption") << "ValQty" << 0.0 << QRectF(200, 45, 100, 20);
        QTest::newRow("value row, third column") << "ValPrice" << 0.0 << QRectF(300, 45, 120, 20);
        // 618.1107 is bw - 100, so a 100-wide object sits flush with the right edge as saved.
        QTest::newRow("baRight as saved") << "Stamp" << 0.0 << QRectF(618.1107, 25, 100, 20);
        // A band printed wider than designed: alignment follows the difference.
        QTest::newRow("baCenter moves by half the difference") << "Centre" << 70.0 << QRectF(250 + wider / 2, 0, 100, 20);
        // Side moves by the whole extra width: 500 + 118.11 ≈ 618.11, flush right again.
        QTest::newRow("baRight moves by the difference") << "Side" << 70.0 << QRectF(500 + wider, 0, 100, 20);
        QTest::newRow("baWidth grows by the difference") << "Across" << 70.0 << QRectF(0, 20, bw, 20);
        QTest::newRow("baClient grows by the difference") << "Rest" << 70.0 << QRectF(0, 40, bw, 20);
        // A band without a saved width (made by a program): stacked by alignment.
        QTest::newRow("no band width: baLeft at the edge") << "MadeLeft" << -1.0 << QRectF(0, 0, 100, 20);
        QTest::newRow("no band width: baRight at the edge") << "MadeRight" << -1.0 << QRectF(bw - 200, 0, 200, 20);
    }

    // Locates the single object by name and moves its rectangle back by the margin and the band
    // top. It then checks left and width always, and top and height only when bandTop is not
    // negative.
    void bandAlignment()
    {
        QFETCH(QString, name);
        QFETCH(double, bandTop);
        QFETCH(QRectF, rect);
        Report r;
        QVERIFY(r.load(fixture(QStringLiteral("band-align.fr3"))));
        PreparedReport out;
        QVERIFY(prepare(r, &out));
        const QList<Found> f = objectsNamed(out, name);
        QCOMPARE(f.size(), 1);
        // std::max keeps a bandTop of -1 from moving the rectangle down. Those rows ignore
        // vertical position anyway.
        const QRectF got = f.first().rect.translated(-marginPx, -marginPx - std::max(0.0, bandTop));
        const auto near = [](double a, double b) { return qAbs(a - b) < 0.01; };
        const bool vertical = bandTop < 0 || (near(got.top(), rect.top()) && near(got.height(), rect.height()));
        QVERIFY2(near(got.left(), rect.left()) && near(got.width(), rect.width()) && vertical,
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(got.left()).arg(got.top()).arg(got.width()).arg(got.height())));
    }

    // When a stretching text grows its band, an object aligned to the band's bottom must move down
    // with it. Here its bottom must equal the long text's bottom.
    void bandAlignmentFollowsAGrownBand()
    {
        Report r;
        QVERIFY(r.load(fixture(QStringLiteral("band-align.fr3"))));
        PreparedReport out;
        QVERIFY(prepare(r, &out));
        // value(0) gives an empty rectangle if the object is missing, so the failure shows as a
        // failed check, not a crash.
        const QRectF longText = objectsNamed(out, QStringLiteral("Long")).value(0).rect;
        const QRectF bottom = objectsNamed(out, QStringLiteral("Sole")).value(0).rect;
        QVERIFY2(longText.height() > 40, "the text grows the band");
        QVERIFY2(qAbs(bottom.bottom() - longText.bottom()) < 0.01,
                 qPrintable(QStringLiteral("%1 vs %2").arg(bottom.bottom()).arg(longText.bottom())));
    }

    // Checks the same layout in the rendered PDF, so alignment survives the painter and not only
    // preparation.
    void bandAlignmentInThePdf()
    {
        needCli();
        const QString pdf = tmp + QStringLiteral("/band-align.pdf");
        QCOMPARE(zemvreport({QStringLiteral("render"), fixture(QStringLiteral("band-align.fr3")), QStringLiteral("-o"), pdf}).code, 0);
        QHash<QString, Word> at;
        // Keyed by word text: a repeated word keeps only its last position, and a missing word
        // reads as x = y = 0.
        for (const Word &w : pdfWords(pdf))
            at.insert(w.text, w);
        const auto x = [&](const char *word) { return at.value(QLatin1String(word)).x; };
        const auto y = [&](const char *word) { return at.value(QLatin1String(word)).y; };
        // GapX is 0: each text starts at its box's left edge (points). Two
        // rows of baLeft objects, each starting at the band's left edge, the
        // values under their captions; the full-width caption above them.
        const double left = marginPx * 0.75;
        // Column offsets are layout units, so they are scaled by 0.75. HeadQty, for example, is
        // expected near (37.795 + 200) * 0.75 ≈ 178.35 points.
        for (const auto &[word, offset] : {std::pair{"Caption", 0}, {"HeadItem", 0}, {"ValItem", 0}, {"HeadQty", 200},
                                           {"ValQty", 200}, {"HeadPrice", 300}, {"ValPrice", 300}})
            QVERIFY2(qAbs(x(word) - (left + offset * 0.75)) < 1.5, qPrintable(QStringLiteral("%1 at %2").arg(QLatin1String(word)).arg(x(word))));
        QVERIFY(qAbs(y("HeadItem") - y("HeadPrice")) < 0.5 && qAbs(y("ValItem") - y("ValPrice")) < 0.5);
        QVERIFY2(qAbs(y("ValItem") - y("HeadItem") - 20 * 0.75) < 0.5, "the value row 20 units under the caption row");
        QVERIFY(y("Caption") < y("HeadItem"));
        // Side is flush with the right edge of the printable area: (37.795 + 718.11 - 100) * 0.75
        // ≈ 491.93 points.
        QVERIFY(qAbs(x("Side") - (marginPx + printableWidthPx - 100) * 0.75) < 1.5);
    }

    // Invoice is read by objects, but no band walks it. Such a data set still supplies its first
    // row (INV-7, ACME), while the walked Lines data set prints once per row.
    void unwalkedDataSetPrintsItsFirstRow()
    {
        Report r;
        QVERIFY(r.load(fixture(QStringLiteral("unwalked-dataset.fr3"))));
        r.adoptDataSet(std::unique_ptr<DataSet>(table(QStringLiteral("Invoice"), {QStringLiteral("Number"), QStringLiteral("Buyer")},
                                                      {{QStringLiteral("INV-7"), QStringLiteral("ACME")},
                                                       {QStringLiteral("INV-8"), QStringLiteral("Other")}})));
        r.adoptDataSet(std::unique_ptr<DataSet>(table(QStringLiteral("Lines"), {QStringLiteral("Item")},
                                                      {{QStringLiteral("bolt")}, {QStringLiteral("nut")}})));
        PreparedReport out;
        QVERIFY(prepare(r, &out));
        QCOMPARE(textsOf(out, QStringLiteral("InvoiceNo")), QStringList{QStringLiteral("Invoice INV-7 for ACME")});
        QCOMPARE(textsOf(out, QStringLiteral("Recipient")), QStringList{QStringLiteral("ACME")});
        QCOMPARE(textsOf(out, QStringLiteral("LineItem")), (QStringList{QStringLiteral("item bolt"), QStringLiteral("item nut")}));
    }

    // Checks band filters. Only rows the filter accepts are printed and counted, so the line
    // numbers and the total of 2 count only the filtered rows.
    void bandFilterSkipsRows()
    {
        Report r;
        QVERIFY(r.load(fixture(QStringLiteral("band-filter.fr3"))));
        r.adoptDataSet(std::unique_ptr<DataSet>(table(QStringLiteral("Cities"), {QStringLiteral("City"), QStringLiteral("Country")},
                                                      {{QStringLiteral("Krakow"), QStringLiteral("PL")},
                                                       {QStringLiteral("Berlin"), QStringLiteral("DE")},
                                                       {QStringLiteral("Gdansk"), QStringLiteral("PL")},
                                                       {QStringLiteral("Lyon"), QStringLiteral("FR")}})));
        PreparedReport out;
        QStringList warnings;
        QVERIFY(prepare(r, &out, &warnings));
        QCOMPARE(textsOf(out, QStringLiteral("CityName")), (QStringList{QStringLiteral("city Krakow #1"), QStringLiteral("city Gdansk #2")}));
        QCOMPARE(textsOf(out, QStringLiteral("CityCount")), QStringList{QStringLiteral("cities: 2")});
        // A filter that does not compile filters nothing, and says so.
        QCOMPARE(textsOf(out, QStringLiteral("AllCities")).size(), 4);
        QCOMPARE(warnings.filter(QStringLiteral("MasterData2: filter")).size(), 1);
    }

    // Expected texts per row of the Nums data set for objects using inline format codes in
    // inline-formats.fr3. Each list has one entry per data row, in row order.
    void inlineFormats_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QStringList>("texts");
        // The '>' closes the field: "<DS."F">=0" compares the field with 0.
        QTest::newRow("= right after <DS.\"F\">") << "Sign" << QStringList{"other", "other", "zero"};
        // #d then the date format: "dd.mm.yyyy" after the kind letter is "d.mm.yyyy".
        QTest::newRow("#d date") << "Day" << QStringList{"on 15.03.2024", "on 5.11.2023", "on 31.12.1999"};
        QTest::newRow("#n with a decimal comma") << "Amount" << QStringList{"sum 5,00", "sum -3,50", "sum 0,00"};
        QTest::newRow("#b") << "Flag" << QStringList{"yes", "no", "no"};
    }

    // Supplies three rows of a float and a date field. Then it requires that preparation gives no
    // warnings and that the named object prints the row's expected texts in order.
    void inlineFormats()
    {
        QFETCH(QString, object);
        QFETCH(QStringList, texts);
        Report r;
        QVERIFY(r.load(fixture(QStringLiteral("inline-formats.fr3"))));
        // The report takes ownership through adoptDataSet below, so the raw new is not leaked.
        auto *nums = new MemoryDataSet(QStringLiteral("Nums"));
        nums->addField(QStringLiteral("V"), FieldType::Float);
        nums->addField(QStringLiteral("D"), FieldType::Date);
        nums->addRow({2.5, QDate(2024, 3, 15)});
        nums->addRow({-1.75, QDate(2023, 11, 5)});
        nums->addRow({0.0, QDate(1999, 12, 31)});
        r.adoptDataSet(std::unique_ptr<DataSet>(nums));
        PreparedReport out;
        QStringList warnings;
        QVERIFY(prepare(r, &out, &warnings));
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
        QCOMPARE(textsOf(out, object), texts);
    }

    // Inherited layouts: rows with an empty error must load and print the listed texts in Company,
    // DocTitle, Footer order; rows with an error must fail with that text.
    void inheritedLayouts_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("texts"); // Company, DocTitle, Footer
        QTest::addColumn<QString>("error");
        QTest::newRow("child over its parent") << "inherited/child.fr3"
                                               << QStringList{"Base company", "Delivery note", "child footer"} << QString();
        QTest::newRow("a chain, parent named by a Windows path") << "inherited/grandchild.fr3"
                                                                 << QStringList{"Grandchild company", "Delivery note", "child footer"} << QString();
        QTest::newRow("parent beside the child") << "inherited/sub/beside.fr3" << QStringList{"Sub base"} << QString();
        QTest::newRow("missing parent") << "inherited/missing-parent.fr3" << QStringList() << "parent layout NoSuchBase.fr3 not found";
        QTest::newRow("cycle") << "inherited/cycle-a.fr3" << QStringList() << "cycle: cycle-a.fr3 -> cycle-b.fr3 -> cycle-a.fr3";
        QTest::newRow("parent outside the folder") << "inherited/sub/outside.fr3" << QStringList() << "lies outside the folder";
    }

    // Failing rows must also leave the report with no pages, just like a malformed file.
    void inheritedLayouts()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, texts);
        QFETCH(QString, error);
        Report r;
        const bool ok = r.load(fixture(file));
        if (!error.isEmpty()) {
            QVERIFY(!ok);
            QVERIFY2(r.errorString().contains(error), qPrintable(r.errorString()));
            QCOMPARE(r.pageCount(), 0);
            return;
        }
        QVERIFY2(ok, qPrintable(r.errorString()));
        PreparedReport out;
        QVERIFY(prepare(r, &out));
        QCOMPARE(out.pageCount(), 1);
        const QStringList names{QStringLiteral("Company"), QStringLiteral("DocTitle"), QStringLiteral("Footer")};
        // Only as many names are checked as the row lists texts; the one-text row checks Company
        // alone.
        for (int i = 0; i < texts.size(); ++i)
            QCOMPARE(textsOf(out, names.at(i)), QStringList{texts.at(i)});
        // Only the child and chain rows have the override and footer. The other rows skip these
        // checks.
        if (texts.size() > 1) {
            // The override moved the parent's object; what it did not name stays.
            QVERIFY(qAbs(objectsNamed(out, QStringLiteral("DocTitle")).first().rect.left() - (marginPx + 200)) < 0.01);
            QVERIFY(qAbs(objectsNamed(out, QStringLiteral("Company")).first().rect.left() - marginPx) < 0.01);
            QCOMPARE(r.reportName(), QStringLiteral("Delivery note"));
            // Exactly one warning starting with "Vanished:" must be raised while loading the
            // inherited layout.
            QCOMPARE(r.warnings().filter(QStringLiteral("Vanished:")).size(), 1);
            // Saved, it stands alone.
            Report copy;
            // loadFromData cannot resolve a parent (see the next test), so a successful reload
            // with Footer present shows the saved data contains the inherited objects itself.
            QVERIFY(copy.loadFromData(r.saveToData()));
            QVERIFY(copy.findComponent(QStringLiteral("Footer")));
        }
    }

    // Loaded from memory there is no folder to look for the parent in, so the load fails and the
    // message names the missing base.fr3.
    void inheritedFromMemoryIsRefused()
    {
        Report r;
        QVERIFY(!r.loadFromData(ZemvTest::readFile(fixture(QStringLiteral("inherited/child.fr3")))));
        QVERIFY2(r.errorString().contains(QLatin1String("base.fr3")), qPrintable(r.errorString()));
    }

    // Two components use the data set name Orders. Each keeps its own cursor: the detail band
    // walks both rows for each master row, which gives four detail texts. One warning names both
    // components.
    void sharedDataSetNameKeepsTwoCursors()
    {
        Report r;
        QVERIFY(r.load(fixture(QStringLiteral("shared-alias.fr3"))));
        r.adoptDataSet(std::unique_ptr<DataSet>(table(QStringLiteral("Orders"), {QStringLiteral("No")}, {{1}, {2}})));
        PreparedReport out;
        QStringList warnings;
        QVERIFY(prepare(r, &out, &warnings));
        QCOMPARE(textsOf(out, QStringLiteral("MasterNo")), (QStringList{QStringLiteral("master 1"), QStringLiteral("master 2")}));
        QCOMPARE(textsOf(out, QStringLiteral("DetailNo")),
                 (QStringList{QStringLiteral("detail 1"), QStringLiteral("detail 2"), QStringLiteral("detail 1"), QStringLiteral("detail 2")}));
        const QStringList shared = warnings.filter(QStringLiteral("shares the data set name Orders"));
        QCOMPARE(shared.size(), 1);
        QVERIFY(shared.first().contains(QLatin1String("frxDBDataset1")) && shared.first().contains(QLatin1String("frxDBDataset2")));
    }

    void scriptsAndDialogPagesAreNamedOnce()
    {
        // With scripts turned off (zemvreport --no-scripts) the script, its
        // handlers and dialog pages are named once.
        Report r;
        // Set before load, because the script warnings are produced while loading.
        r.setRunsScripts(false);
        QVERIFY(r.load(fixture(QStringLiteral("script-dialog.fr3"))));
        const QStringList script = r.warnings().filter(QStringLiteral("script"));
        // The script, its handlers and the dialog page come together in one warning, not one per
        // item.
        QCOMPARE(script.size(), 1);
        for (const char *part : {"PascalScript, 8 lines", "Memo1.OnBeforePrint", "Report.OnStartReport", "DialogPage1 (2 controls)"})
            QVERIFY2(script.first().contains(QLatin1String(part)), qPrintable(script.first()));
        QCOMPARE(r.warnings().filter(QRegularExpression(QStringLiteral("^BarCode1: TfrxBarCodeView is not drawn"))).size(), 1);
        // KeepChild is honoured; Columns is not.
        QCOMPARE(r.warnings().filter(QRegularExpression(QStringLiteral("^ReportTitle1: not applied: Columns=2$"))).size(), 1);
        // The handler is not run: the text prints as designed.
        PreparedReport out;
        QVERIFY(prepare(r, &out));
        QCOMPARE(textsOf(out, QStringLiteral("Memo1")), QStringList{QStringLiteral("as designed")});

        // Run, the script is no warning; its report handler names a procedure
        // the script lacks, which stops the run before anything prints.
        Report running;
        QVERIFY(running.load(fixture(QStringLiteral("script-dialog.fr3"))));
        QVERIFY2(running.warnings().filter(QStringLiteral("script")).isEmpty(), qPrintable(running.warnings().join(QLatin1Char('\n'))));
        ReportPreparer preparer(&running);
        PreparedReport none;
        // Preparation fails, and the PreparedReport is left without pages.
        QVERIFY(!preparer.prepare(&none));
        QVERIFY2(preparer.errorString().contains(QLatin1String("OnStartReport names ReportOnStart")), qPrintable(preparer.errorString()));
        QCOMPARE(none.pageCount(), 0);

        // Properties at values that change nothing stay silent.
        Report plain;
        QVERIFY(plain.load(fixture(QStringLiteral("plain.fr3"))));
        QVERIFY2(plain.warnings().isEmpty(), qPrintable(plain.warnings().join(QLatin1Char('\n'))));
    }

    // Exit codes of the CLI as these runs show them: 0 when it succeeds, even with warnings; 10
    // when --strict meets a warning, though the PDF is still written; 5 when a failing script
    // stops the run, with no file left.
    void strictRender()
    {
        needCli();
        const Cli loose = zemvreport({QStringLiteral("render"), fixture(QStringLiteral("script-dialog.fr3")), QStringLiteral("-o"),
                                      tmp + QStringLiteral("/s1.pdf"), QStringLiteral("--no-scripts")});
        QCOMPARE(loose.code, 0);
        QVERIFY2(loose.err.contains(QRegularExpression(QStringLiteral("warning: Report: its script \\(PascalScript"))), qPrintable(loose.err));
        QVERIFY(loose.err.contains(QLatin1String("warning: BarCode1: ")));
        const Cli strict = zemvreport({QStringLiteral("render"), fixture(QStringLiteral("script-dialog.fr3")), QStringLiteral("-o"),
                                       tmp + QStringLiteral("/s2.pdf"), QStringLiteral("--strict"), QStringLiteral("--no-scripts")});
        QCOMPARE(strict.code, 10);
        QVERIFY(QFile::exists(tmp + QStringLiteral("/s2.pdf")));
        // Scripts run by default: this one's missing handler fails the run.
        const Cli scripted = zemvreport({QStringLiteral("render"), fixture(QStringLiteral("script-dialog.fr3")), QStringLiteral("-o"),
                                         tmp + QStringLiteral("/s5.pdf")});
        QCOMPARE(scripted.code, 5);
        QVERIFY2(scripted.err.contains(QLatin1String("ReportOnStart")), qPrintable(scripted.err));
        QVERIFY(!QFile::exists(tmp + QStringLiteral("/s5.pdf")));
        const Cli clean = zemvreport({QStringLiteral("render"), fixture(QStringLiteral("plain.fr3")), QStringLiteral("-o"),
                                      tmp + QStringLiteral("/s3.png"), QStringLiteral("--strict")});
        QCOMPARE(clean.code, 0);
        QVERIFY2(!clean.err.contains(QLatin1String("warning")), qPrintable(clean.err));
        // Runs only if initTestCase could create the SQLite file. Here the warning comes from
        // preparation, not from loading, and --strict must still count it.
        if (!db.isEmpty()) {
            // A warning of the preparation counts as well.
            const Cli shared = zemvreport({QStringLiteral("render"), fixture(QStringLiteral("shared-alias.fr3")), QStringLiteral("-o"),
                                           tmp + QStringLiteral("/s4.pdf"), QStringLiteral("--sqlite"), db, QStringLiteral("--strict")});
            QCOMPARE(shared.code, 10);
            QVERIFY(shared.err.contains(QLatin1String("warning: frxDBDataset2: shares the data set name Orders with frxDBDataset1")));
        }
    }

    void hugeTextIsCutToWhatShows_data()
    {
        QTest::addColumn<bool>("stretched");
        QTest::newRow("fixed box") << false;
        QTest::newRow("stretched band") << true;
    }

    // A 50-million-character word in a clipped, wrapping memo must be shortened before layout.
    // This is tried in a fixed box and in a band that stretches to the text.
    void hugeTextIsCutToWhatShows()
    {
        QFETCH(bool, stretched);
        Report r;
        ReportPage *p = ReportTest::addPage(r);
        Band *title = ReportTest::addBand(p, BandKind::ReportTitle, 0, 60, QStringLiteral("Title"));
        title->setStretched(stretched);
        // One unbroken run of 50 MB of text.
        TextObject *memo = ReportTest::addText(title, QString(50 * 1000 * 1000, QLatin1Char('x')), 0, 0, 300, 40, QStringLiteral("Huge"));
        memo->setWordWrap(true);
        memo->setClipped(true);
        if (stretched)
            memo->setStretchMode(StretchMode::ActualHeight);
        PreparedReport out;
        QStringList warnings;
        QVERIFY(prepare(r, &out, &warnings));
        QCOMPARE(out.pageCount(), 1);
        const QString shown = textsOf(out, QStringLiteral("Huge")).value(0);
        // Cut, yet more than the box can hold: what prints is unchanged.
        QVERIFY(shown.size() < 1000000);
        const double xWidth = QFontMetricsF(memo->font()).horizontalAdvance(QLatin1Char('x'));
        QVERIFY2(shown.size() > 300 / xWidth * 2, qPrintable(QString::number(shown.size())));
        // Exactly one warning, with the exact wording and the kept length, names the cut.
        const QStringList cut = warnings.filter(QRegularExpression(QStringLiteral("^Huge: text cut to \\d+ characters where its box cannot show the rest$")));
        QCOMPARE(cut.size(), 1);
    }
};

ZEMV_TEST_MAIN(TestFr3Layout)
#include "tst_fr3layout.moc"
