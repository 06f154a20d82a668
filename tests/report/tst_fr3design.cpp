// Layouts from the Windows designer print as they were designed: a short
// word that fitted its box stays whole, an inherited layout's variables
// replace the parent's, page bands keep their print-on flags, blocks a page
// break must not part move to the next page together, dates and numbers
// follow the formatting locale, charts keep their depth; and what cannot
// print says so once (names nothing answers, objects past the printable
// area), while a script with nothing to run stays silent. Checked on the
// prepared pages, in the PDF (pdftotext -bbox), in painted pixels and on
// zemvreport's stderr.

#include "reporttestutil.h"
#include "zemvtest.h"

#include <report/preparation/reportpreparer.h>

#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>
#include <numeric>
#include <optional>

using namespace Zemv;
using ReportTest::PdfWord;

namespace {

QString fixture(const QString &name) { return QStringLiteral(FR3LAYOUT_FIXTURES "/") + name; }

constexpr double marginPx = 10 / 25.4 * 96;

struct Found {
    int page;
    QRectF rect;
    QString text;
};

QList<Found> objectsNamed(const PreparedReport &out, const QString &name)
{
    QList<Found> list;
    for (int p = 0; p < out.pageCount(); ++p)
        for (int i = 0; i < out.page(p).objectCount(); ++i) {
            const PreparedObject o = out.page(p).object(i);
            if (o.name() == name)
                list.append({p, o.rect(), o.text()});
        }
    return list;
}

// The object of that name showing `text`; page -1 when there is none.
Found findText(const PreparedReport &out, const QString &name, const QString &text)
{
    for (const Found &f : objectsNamed(out, name))
        if (f.text == text)
            return f;
    return {-1, {}, {}};
}

struct Cli {
    int code = -1;
    QString err;
};

Cli zemvreport(const QStringList &args, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    Cli r;
#ifdef ZEMVREPORT_BIN
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ZEMVREPORT_BIN), args);
    if (!p.waitForStarted(10000) || !p.waitForFinished(300000))
        return r;
    r.err = QString::fromUtf8(p.readAllStandardError());
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
#else
    Q_UNUSED(args);
    Q_UNUSED(env);
#endif
    return r;
}

QStringList wordsOn(const QList<PdfWord> &words, int page)
{
    QStringList list;
    for (const PdfWord &w : words)
        if (w.page == page)
            list.append(w.text);
    return list;
}

// --- Chart settings as the designer stores them (a component stream).
QByteArray shortString(const QByteArray &s) { return char(s.size()) + s; }
QByteArray property(const QByteArray &name, const QByteArray &value) { return shortString(name) + value; }
QByteArray boolValue(bool on) { return QByteArray(1, on ? '\x09' : '\x08'); }
QByteArray identValue(const QByteArray &s) { return '\x07' + shortString(s); }
QByteArray int32(int v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((v >> (8 * i)) & 0xff);
    return b;
}

// One chart with one series of fixed values, 3-D on or off (absent: the
// chart's default, on).
QString chartPropData(const QByteArray &seriesClass, std::optional<bool> view3D)
{
    QByteArray chart = "TPF0" + shortString("TChart") + shortString("Chart");
    if (view3D)
        chart += property("View3D", boolValue(*view3D));
    chart += property("Legend.Visible", boolValue(false));
    chart += property("Color", identValue("clWhite"));
    chart += '\0'; // end of the chart's properties
    chart += shortString(seriesClass) + shortString("Series1");
    chart += property("SeriesColor", identValue("clRed"));
    chart += property("Marks.Visible", boolValue(false));
    chart += QByteArray(2, '\0'); // end of the series' properties and children
    chart += '\0';                // end of the chart's children
    const QByteArray data = R"( DataType="dtFixedData" XSource="a;b;c" YSource="3;1;2")";
    QByteArray props = property("Chart", '\x0a' + int32(int(chart.size())) + chart);
    props += property("SeriesData", "\x01\x01\x0c" + int32(int(data.size())) + data + QByteArray(2, '\0'));
    props += '\0';
    return QString::fromLatin1(props.toHex().toUpper());
}

int countNear(const QImage &img, const QRect &rect, const QColor &c, int tolerance = 12)
{
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor p = img.pixelColor(x, y);
            n += std::abs(p.red() - c.red()) <= tolerance && std::abs(p.green() - c.green()) <= tolerance
                 && std::abs(p.blue() - c.blue()) <= tolerance;
        }
    return n;
}

} // namespace

class TestFr3Design : public QObject
{
    Q_OBJECT

private:
    QString tmp;

    static bool prepare(Report &r, PreparedReport *out, QStringList *warnings = nullptr)
    {
        ReportPreparer p(&r);
        const bool ok = p.prepare(out);
        if (warnings)
            *warnings = r.warnings() + p.warnings();
        return ok;
    }

    void needCli()
    {
#ifndef ZEMVREPORT_BIN
        QSKIP("zemvreport not built");
#endif
        if (!ReportTest::hasPoppler())
            QSKIP("poppler-utils (pdftotext) not installed");
    }

    // A filler band of one row, then what `variant` names, so that the
    // block in question starts near the foot of the first page (an A4 page
    // with 10 mm margins: a body of 1047 units).
    enum Variant { KeepChild, KeepFooter, GroupKeptTogether };
    static void addFiller(ReportPage *p, double height)
    {
        Band *filler = ReportTest::addBand(p, BandKind::MasterData, 0, height, QStringLiteral("Filler"));
        filler->setRowCount(1);
    }
    // With pageTotals, a page footer (20 units, the filler shrinks by as
    // much) counts the rows of band "Rows" on its page: count, sum, lowest,
    // highest and a running count.
    static void buildKeepLayout(Report &r, Variant variant, bool keep, bool pageTotals = false)
    {
        ReportPage *p = ReportTest::addPage(r);
        const QString on = keep ? QStringLiteral("True") : QStringLiteral("False");
        const double footerHeight = pageTotals ? 20 : 0;
        if (pageTotals) {
            Band *footer = ReportTest::addBand(p, BandKind::PageFooter, 1200, footerHeight, QStringLiteral("Foot"));
            ReportTest::addText(footer,
                                QStringLiteral("[COUNT(Rows)] [SUM(<Sched.\"ItemID\">, Rows)] "
                                               "[MIN(<Sched.\"ItemID\">, Rows)] [MAX(<Sched.\"ItemID\">, Rows)]"),
                                0, 0, 300, 20, QStringLiteral("Totals"));
            ReportTest::addText(footer, QStringLiteral("[COUNT(Rows, 2)]"), 400, 0, 100, 20, QStringLiteral("Running"));
        }
        auto addFiller = [&](ReportPage *page, double height) { TestFr3Design::addFiller(page, height - footerHeight); };
        switch (variant) {
        case KeepChild: {
            addFiller(p, 990);
            Band *parent = ReportTest::addBand(p, BandKind::MasterData, 1000, 30, QStringLiteral("Parent"));
            parent->setRowCount(1);
            parent->setChildName(QStringLiteral("Kid"));
            parent->setForeignAttribute(QStringLiteral("KeepChild"), on);
            ReportTest::addText(parent, QStringLiteral("parent"), 0, 0, 200, 20, QStringLiteral("ParentText"));
            Band *kid = ReportTest::addBand(p, BandKind::Child, 1100, 60, QStringLiteral("Kid"));
            ReportTest::addText(kid, QStringLiteral("child"), 0, 0, 200, 20, QStringLiteral("KidText"));
            break;
        }
        case KeepFooter: {
            addFiller(p, 957);
            Band *rows = ReportTest::addBand(p, BandKind::MasterData, 1000, 30, QStringLiteral("Rows"));
            rows->setDataSetName(QStringLiteral("Sched"));
            rows->setForeignAttribute(QStringLiteral("KeepFooter"), on);
            ReportTest::addText(rows, QStringLiteral("[Sched.\"ItemID\"]"), 0, 0, 200, 20, QStringLiteral("Row"));
            Band *footer = ReportTest::addBand(p, BandKind::Footer, 1100, 40, QStringLiteral("Total"));
            ReportTest::addText(footer, QStringLiteral("total"), 0, 0, 200, 20, QStringLiteral("TotalText"));
            r.adoptDataSet(std::unique_ptr<DataSet>(ReportTest::schedData(2)));
            break;
        }
        case GroupKeptTogether: {
            addFiller(p, 950);
            Band *group = ReportTest::addBand(p, BandKind::GroupHeader, 1000, 30, QStringLiteral("Group"));
            group->setCondition(QStringLiteral("Sched.\"Cust\""));
            group->setForeignAttribute(QStringLiteral("KeepTogether"), on);
            ReportTest::addText(group, QStringLiteral("[Sched.\"Cust\"]"), 0, 0, 200, 20, QStringLiteral("GroupText"));
            Band *rows = ReportTest::addBand(p, BandKind::MasterData, 1100, 30, QStringLiteral("Rows"));
            rows->setDataSetName(QStringLiteral("Sched"));
            ReportTest::addText(rows, QStringLiteral("[Sched.\"ItemID\"]"), 0, 0, 200, 20, QStringLiteral("Row"));
            r.adoptDataSet(std::unique_ptr<DataSet>(ReportTest::schedData(3)));
            break;
        }
        }
    }

private slots:
    void initTestCase() { tmp = ZemvTest::makeTempFolder(); }

    // "20" in 19-pixel Courier New bold is 22 pixels wide in the designer
    // (11 whole pixels a character) and fits its 26.46-unit box less the
    // gaps; it prints whole, on one line, its glyphs at their exact places.
    void shortWordFitsItsBox_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<double>("boxLeft");
        QTest::newRow("a day number") << "20" << 100.0;
        QTest::newRow("a currency sign with its dot") << QString::fromUtf8("р.") << 300.0;
    }
    void shortWordFitsItsBox()
    {
        QFETCH(QString, word);
        QFETCH(double, boxLeft);
        needCli();
        const QString pdf = tmp + QStringLiteral("/courier.pdf");
        if (!QFile::exists(pdf))
            QCOMPARE(zemvreport({QStringLiteral("render"), fixture(QStringLiteral("courier-box.fr3")), QStringLiteral("-o"), pdf}).code, 0);
        const QList<PdfWord> words = ReportTest::pdfWords(pdf);
        QList<PdfWord> inBox;
        for (const PdfWord &w : words)
            if (w.box.left() >= (marginPx + boxLeft) * 0.75 - 1 && w.box.left() < (marginPx + boxLeft + 26.46) * 0.75)
                inBox.append(w);
        QCOMPARE(inBox.size(), 1);
        QCOMPARE(inBox.first().text, word);
        // Exact advances: 2 x 11.4 pixels, not the 22 the break was decided with.
        QVERIFY2(qAbs(inBox.first().box.width() - 22.8 * 0.75) < 0.3, qPrintable(QString::number(inBox.first().box.width())));
        QVERIFY(inBox.first().box.right() <= (marginPx + boxLeft + 26.46) * 0.75);
    }

    // The child names the parent's variable by InheritedName: its value
    // replaces the parent's; what it does not name keeps the parent's value.
    void inheritedVariableOverride()
    {
        Report r;
        QVERIFY2(r.load(fixture(QStringLiteral("inherited/vars-child.fr3"))), qPrintable(r.errorString()));
        PreparedReport out;
        QStringList warnings;
        QVERIFY(prepare(r, &out, &warnings));
        QCOMPARE(objectsNamed(out, QStringLiteral("Title")).value(0).text, QString::fromUtf8("Relatório de vendas"));
        QCOMPARE(objectsNamed(out, QStringLiteral("Firm")).value(0).text, QStringLiteral("Base Ltda"));
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }

    // Page header and footer print on the pages their flags allow, the
    // first and the last page of the layout page included.
    void printOnFlags_data()
    {
        QTest::addColumn<int>("kind"); // BandKind
        QTest::addColumn<bool>("onFirst");
        QTest::addColumn<bool>("onLast");
        QTest::addColumn<QList<int>>("pages");
        const int footer = int(BandKind::PageFooter), header = int(BandKind::PageHeader);
        QTest::newRow("footer not on the first page") << footer << false << true << QList<int>{1, 2};
        QTest::newRow("footer not on the last page") << footer << true << false << QList<int>{0, 1};
        QTest::newRow("footer on neither") << footer << false << false << QList<int>{1};
        QTest::newRow("footer everywhere") << footer << true << true << QList<int>{0, 1, 2};
        QTest::newRow("header not on the first page") << header << false << true << QList<int>{1, 2};
        QTest::newRow("header not on the last page") << header << true << false << QList<int>{0, 1};
        QTest::newRow("column header not on the first page") << int(BandKind::ColumnHeader) << false << true << QList<int>{1, 2};
        QTest::newRow("column footer not on the last page") << int(BandKind::ColumnFooter) << true << false << QList<int>{0, 1};
        QTest::newRow("column footer not on the first page") << int(BandKind::ColumnFooter) << false << true << QList<int>{1, 2};
    }
    void printOnFlags()
    {
        QFETCH(int, kind);
        QFETCH(bool, onFirst);
        QFETCH(bool, onLast);
        QFETCH(QList<int>, pages);
        Report r;
        ReportPage *p = ReportTest::addPage(r);
        Band *band = ReportTest::addBand(p, BandKind(kind), 0, 30, QStringLiteral("Furniture"));
        band->setPrintOnFirstPage(onFirst);
        band->setPrintOnLastPage(onLast);
        ReportTest::addText(band, QStringLiteral("page [Page#]"), 0, 0, 200, 20, QStringLiteral("Mark"));
        Band *rows = ReportTest::addBand(p, BandKind::MasterData, 100, 30, QStringLiteral("Rows"));
        rows->setRowCount(80); // 2400 units: three pages
        ReportTest::addText(rows, QStringLiteral("row [Line#]"), 0, 0, 200, 20, QStringLiteral("Row"));
        PreparedReport out;
        QVERIFY(prepare(r, &out));
        QCOMPARE(out.pageCount(), 3);
        QList<int> shown;
        for (const Found &f : objectsNamed(out, QStringLiteral("Mark"))) {
            QCOMPARE(f.text, QStringLiteral("page %1").arg(f.page + 1));
            shown.append(f.page);
        }
        QCOMPARE(shown, pages);
        // The body keeps its place where a band above it is left off.
        const bool above = BandKind(kind) == BandKind::PageHeader || BandKind(kind) == BandKind::ColumnHeader;
        const Found first = objectsNamed(out, QStringLiteral("Row")).value(0);
        QVERIFY(qAbs(first.rect.top() - (marginPx + (above && onFirst ? 30 : 0))) < 0.01);
    }

    void printOnFlagsInThePdf()
    {
        needCli();
        const QString pdf = tmp + QStringLiteral("/print-on.pdf");
        QCOMPARE(zemvreport({QStringLiteral("render"), fixture(QStringLiteral("print-on.fr3")), QStringLiteral("-o"), pdf}).code, 0);
        const QList<PdfWord> words = ReportTest::pdfWords(pdf);
        QCOMPARE(wordsOn(words, 0).count(QStringLiteral("Continued")), 1);
        QCOMPARE(wordsOn(words, 0).count(QStringLiteral("Page")), 0);
        QCOMPARE(wordsOn(words, 1).count(QStringLiteral("Continued")), 0);
        const QStringList last = wordsOn(words, 1);
        const qsizetype at = last.indexOf(QStringLiteral("Page"));
        QVERIFY2(at >= 0 && last.mid(at, 4) == (QStringList{"Page", "2", "of", "2"}), qPrintable(last.join(QLatin1Char(' '))));
    }

    // Nine groups of three rows under a 40-unit title: the ninth group's
    // header fits at the foot of page 1 but its first row does not. The
    // header goes to page 2 with the row.
    void groupHeaderGoesWithItsFirstRow()
    {
        Report r;
        QVERIFY(r.load(fixture(QStringLiteral("keep-group.fr3"))));
        r.adoptDataSet(std::unique_ptr<DataSet>(ReportTest::schedData(27, 3)));
        PreparedReport out;
        QVERIFY(prepare(r, &out));
        QCOMPARE(out.pageCount(), 2);
        const Found header = findText(out, QStringLiteral("GroupText"), QStringLiteral("Customer C9"));
        const Found row = findText(out, QStringLiteral("Row"), QStringLiteral("25"));
        QCOMPARE(header.page, 1);
        QCOMPARE(row.page, 1);
        QVERIFY(qAbs(header.rect.top() - marginPx) < 0.01);
        QVERIFY(qAbs(row.rect.top() - (header.rect.top() + 30)) < 0.01);
        // Page 1 ends with a row, not with a header.
        const PreparedPage &first = out.page(0);
        QCOMPARE(first.object(first.objectCount() - 1).name(), QStringLiteral("Row"));
        QCOMPARE(findText(out, QStringLiteral("Row"), QStringLiteral("24")).page, 0);
    }

    void keptBlocks_data()
    {
        QTest::addColumn<int>("variant");
        QTest::addColumn<bool>("keep");
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("page");
        QTest::newRow("KeepChild: the band goes with its child") << int(KeepChild) << true << "ParentText" << "parent" << 1;
        QTest::newRow("without KeepChild the band stays") << int(KeepChild) << false << "ParentText" << "parent" << 0;
        QTest::newRow("KeepFooter: the last row goes with the footer") << int(KeepFooter) << true << "Row" << "2" << 1;
        QTest::newRow("without KeepFooter the last row stays") << int(KeepFooter) << false << "Row" << "2" << 0;
        QTest::newRow("KeepTogether: the whole group moves") << int(GroupKeptTogether) << true << "GroupText" << "C1" << 1;
        QTest::newRow("without KeepTogether the group is split") << int(GroupKeptTogether) << false << "GroupText" << "C1" << 0;
    }
    // A block moved to the next page takes its rows' totals with it: each
    // page footer counts exactly the rows printed on its page.
    void pageFooterTotalsFollowMovedBlocks_data()
    {
        QTest::addColumn<int>("variant");
        QTest::addColumn<bool>("keep");
        QTest::newRow("KeepFooter moves the last row") << int(KeepFooter) << true;
        QTest::newRow("KeepTogether moves the group") << int(GroupKeptTogether) << true;
        QTest::newRow("nothing kept, nothing moved") << int(GroupKeptTogether) << false;
    }
    void pageFooterTotalsFollowMovedBlocks()
    {
        QFETCH(int, variant);
        QFETCH(bool, keep);
        Report r;
        buildKeepLayout(r, Variant(variant), keep, true);
        PreparedReport out;
        QStringList warnings;
        QVERIFY(prepare(r, &out, &warnings));
        QCOMPARE(out.pageCount(), 2);
        int before = 0;
        for (int page = 0; page < out.pageCount(); ++page) {
            QList<int> ids;
            for (const Found &f : objectsNamed(out, QStringLiteral("Row")))
                if (f.page == page)
                    ids << f.text.toInt();
            QVERIFY2(!ids.isEmpty() || keep, "the layout puts rows on both pages");
            const QString expected = ids.isEmpty()
                ? QStringLiteral("0 0  ")
                : QStringLiteral("%1 %2 %3 %4").arg(ids.size()).arg(std::accumulate(ids.begin(), ids.end(), 0))
                      .arg(*std::min_element(ids.begin(), ids.end())).arg(*std::max_element(ids.begin(), ids.end()));
            QList<Found> totals;
            for (const Found &f : objectsNamed(out, QStringLiteral("Totals")))
                if (f.page == page)
                    totals << f;
            QCOMPARE(totals.size(), 1);
            QCOMPARE(totals.first().text, expected);
            before += int(ids.size());
            QList<Found> running;
            for (const Found &f : objectsNamed(out, QStringLiteral("Running")))
                if (f.page == page)
                    running << f;
            QCOMPARE(running.size(), 1);
            QCOMPARE(running.first().text, QString::number(before));
        }
    }

    void keptBlocks()
    {
        QFETCH(int, variant);
        QFETCH(bool, keep);
        QFETCH(QString, object);
        QFETCH(QString, text);
        QFETCH(int, page);
        Report r;
        buildKeepLayout(r, Variant(variant), keep);
        PreparedReport out;
        QStringList warnings;
        QVERIFY(prepare(r, &out, &warnings));
        const Found f = findText(out, object, text);
        QCOMPARE(f.page, page);
        if (page == 1)
            QVERIFY2(qAbs(f.rect.top() - marginPx) < 0.01, "the moved block starts the page");
        QVERIFY2(warnings.filter(QStringLiteral("not applied")).isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }

    // zemvreport's --locale, else the environment; month and day names and
    // separators from Qt's own locale data.
    void localeOnTheCommandLine_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("lcAll");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("absent");
        const QStringList portuguese{QString::fromUtf8("março"), QStringLiteral("1.500,50"), QStringLiteral("1500,50"),
                                     QString::fromUtf8("terça-feira")};
        const QStringList english{QStringLiteral("March"), QStringLiteral("1,500.50"), QStringLiteral("1500.50"),
                                  QStringLiteral("Tuesday")};
        QTest::newRow("--locale pt_BR") << QStringList{"--locale", "pt_BR"} << QString() << portuguese << english;
        QTest::newRow("LC_ALL of the environment") << QStringList() << "pt_BR.UTF-8" << portuguese << english;
        QTest::newRow("--locale wins over the environment") << QStringList{"--locale", "C"} << "pt_BR.UTF-8" << english << portuguese;
        QTest::newRow("nothing set: as before") << QStringList() << QString() << english << portuguese;
    }
    void localeOnTheCommandLine()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, lcAll);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, absent);
        needCli();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *v : {"LC_ALL", "LC_TIME", "LANG"})
            env.remove(QLatin1String(v));
        if (!lcAll.isEmpty())
            env.insert(QStringLiteral("LC_ALL"), lcAll);
        const QString pdf = tmp + QStringLiteral("/locale.pdf");
        const Cli c = zemvreport(QStringList{QStringLiteral("render"), fixture(QStringLiteral("locale.fr3")), QStringLiteral("-o"), pdf} + args, env);
        QCOMPARE(c.code, 0);
        QStringList words;
        for (const PdfWord &w : ReportTest::pdfWords(pdf))
            words.append(w.text);
        for (const QString &w : expected)
            QVERIFY2(words.contains(w), qPrintable(w + QStringLiteral(" not in: ") + words.join(QLatin1Char(' '))));
        for (const QString &w : absent)
            QVERIFY2(!words.contains(w), qPrintable(w));
        // The system's own texts stay English: nothing else changed.
        QVERIFY2(!c.err.contains(QLatin1String("warning")), qPrintable(c.err));
    }

    void unknownLocaleIsRefused()
    {
        needCli();
        const Cli c = zemvreport({QStringLiteral("render"), fixture(QStringLiteral("locale.fr3")), QStringLiteral("-o"),
                                  tmp + QStringLiteral("/never.pdf"), QStringLiteral("--locale"), QStringLiteral("xx_QQ")});
        QCOMPARE(c.code, 2);
        QVERIFY2(c.err.contains(QLatin1String("unknown locale \"xx_QQ\"")), qPrintable(c.err));
        QVERIFY(!QFile::exists(tmp + QStringLiteral("/never.pdf")));
    }

    // A name nothing answers for, and an object past the printable area:
    // one warning each, naming the object and the name or the edge. The
    // empty script every new layout has says nothing.
    void silentBlanksAreNamed()
    {
        needCli();
        const Cli c = zemvreport({QStringLiteral("render"), fixture(QStringLiteral("silent-blanks.fr3")), QStringLiteral("-o"),
                                  tmp + QStringLiteral("/blanks.pdf")});
        QCOMPARE(c.code, 0);
        const QStringList lines = c.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts).filter(QRegularExpression(QStringLiteral("^zemvreport: ")));
        QCOMPARE(lines.filter(QStringLiteral("NomeCliente")),
                 QStringList{QStringLiteral("zemvreport: warning: Buyer: NomeCliente is not a data field, variable or function "
                                            "known here; printed blank")});
        QCOMPARE(lines.filter(QStringLiteral("Stamp")),
                 QStringList{QStringLiteral("zemvreport: warning: Stamp: runs 52 units past the right edge of the printable area; cut there")});
        QVERIFY2(lines.filter(QStringLiteral("script")).isEmpty(), qPrintable(c.err));
        QCOMPARE(lines.size(), 2);
    }

    void manyObjectsPastTheEdgeWarnOnce()
    {
        Report r;
        ReportPage *p = ReportTest::addPage(r);
        Band *band = ReportTest::addBand(p, BandKind::ReportTitle, 0, 40, QStringLiteral("Wide"));
        for (int i = 0; i < 5000; ++i)
            ReportTest::addText(band, QStringLiteral("x"), 100 + i * 10, 0, 10, 20, QStringLiteral("Cell%1").arg(i));
        PreparedReport out;
        QStringList warnings;
        QVERIFY(prepare(r, &out, &warnings));
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().startsWith(QLatin1String("Wide: 4939 objects run past the right edge of the printable area")),
                 qPrintable(warnings.first()));
        QVERIFY2(warnings.first().endsWith(QLatin1String("Cell61, Cell62, Cell63 and 4936 more")), qPrintable(warnings.first()));
    }

    void scriptsWithNothingToRun_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("handler"); // a memo's OnBeforePrint
        QTest::addColumn<QString>("warning"); // empty: none
        QTest::newRow("begin end.") << "begin\r\n\r\nend." << QString() << QString();
        QTest::newRow("comments only") << "{ set up }\r\nbegin\r\n  // nothing yet\r\nend." << QString() << QString();
        QTest::newRow("handler with an empty body")
            << "procedure Memo1OnBeforePrint(Sender: TfrxComponent);\r\nbegin\r\n\r\nend;\r\n\r\nbegin\r\nend."
            << "Memo1OnBeforePrint" << QString();
        QTest::newRow("a procedure no handler calls") << "procedure Unused;\r\nvar i: Integer;\r\nbegin\r\n  i := 1;\r\nend;\r\n\r\nbegin\r\nend."
                                                    << QString() << QString();
        QTest::newRow("main block with a statement") << "begin\r\n  Set('Total', 0);\r\nend." << QString()
                                                     << "its script (PascalScript, 3 lines) is not run";
        QTest::newRow("handler with a statement")
            << "procedure Memo1OnBeforePrint(Sender: TfrxComponent);\r\nbegin\r\n  Memo1.Text := 'x';\r\nend;\r\n\r\nbegin\r\nend."
            << "Memo1OnBeforePrint" << "event handlers not called: Memo1.OnBeforePrint";
    }
    void scriptsWithNothingToRun()
    {
        QFETCH(QString, script);
        QFETCH(QString, handler);
        QFETCH(QString, warning);
        QString text = script;
        text.replace(QLatin1String("\r\n"), QLatin1String("&#13;&#10;")).replace(QLatin1String("'"), QLatin1String("&#39;"));
        const QString xml = QStringLiteral(
            "<TfrxReport ScriptLanguage=\"PascalScript\" ScriptText.Text=\"%1\"><TfrxReportPage Name=\"Page1\">"
            "<TfrxReportTitle Name=\"T\" Height=\"40\" Width=\"718\"><TfrxMemoView Name=\"Memo1\" Left=\"0\" Top=\"0\" Width=\"100\" "
            "Height=\"20\" Text=\"x\" OnBeforePrint=\"%2\"/></TfrxReportTitle></TfrxReportPage></TfrxReport>").arg(text, handler);
        // Not run (--no-scripts): only a script that would do something is worth a word.
        Report r;
        r.setRunsScripts(false);
        QVERIFY(r.loadFromData(xml.toUtf8()));
        if (warning.isEmpty()) {
            QVERIFY2(r.warnings().isEmpty(), qPrintable(r.warnings().join(QLatin1Char('\n'))));
        } else {
            QCOMPARE(r.warnings().size(), 1);
            QVERIFY2(r.warnings().first().contains(warning), qPrintable(r.warnings().first()));
        }
        // Run: nothing is left out, so nothing is said.
        Report running;
        QVERIFY(running.loadFromData(xml.toUtf8()));
        QVERIFY2(running.warnings().isEmpty(), qPrintable(running.warnings().join(QLatin1Char('\n'))));
    }

    // A pie with the chart's 3-D view on is a tilted disc with a rim under
    // its top; off, it is round. Bars get a top and a side face. Series a
    // 3-D chart draws flat are said once.
    void piesKeepTheirDepth()
    {
        QStringList warnings;
        const QImage deep = chartPicture("TPieSeries", std::nullopt, &warnings); // the chart's default: on
        const QImage flat = chartPicture("TPieSeries", false, &warnings);
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
        // The first slice (half of the values) is the right half of the disc.
        const QRect onTop = colourBounds(deep, Qt::red);
        const QRect round = colourBounds(flat, Qt::red);
        QVERIFY2(qAbs(double(round.height()) / round.width() - 2.0) < 0.15, qPrintable(QString::number(round.height())));
        QVERIFY2(double(onTop.height()) / onTop.width() < 1.4, qPrintable(QString::number(onTop.height())));
        // The rim in the slice's darker shade, below the top.
        const QRect rim = colourBounds(deep, QColor(Qt::red).darker(150));
        QVERIFY2(rim.isValid() && rim.bottom() > onTop.bottom() + 10, "a rim under the disc");
    }

    void barsKeepTheirDepth()
    {
        QStringList warnings;
        const QImage deep = chartPicture("TBarSeries", true, &warnings);
        const QImage flat = chartPicture("TBarSeries", false, &warnings);
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
        // The top face in the bar's lighter shade: present only with depth.
        const QColor top = QColor(Qt::red).lighter(130);
        const int withDepth = countNear(deep, deep.rect(), top, 6);
        const int without = countNear(flat, flat.rect(), top, 6);
        QVERIFY2(withDepth > 4 * std::max(without, 50), qPrintable(QStringLiteral("%1 / %2").arg(withDepth).arg(without)));
    }

    void flatSeriesInA3DChartAreNamed()
    {
        QStringList warnings;
        chartPicture("TLineSeries", true, &warnings);
        QCOMPARE(warnings, QStringList{QStringLiteral("Trend: 3-D view drawn flat for series 1")});
    }

private:
    // The page of a chart of one series (values 3, 1, 2), painted at 96 dpi.
    static QImage chartPicture(const QByteArray &series, std::optional<bool> view3D, QStringList *warnings)
    {
        const QString xml = QStringLiteral(
            "<TfrxReport><TfrxReportPage Name=\"Page1\" LeftMargin=\"0\" TopMargin=\"0\" RightMargin=\"0\" BottomMargin=\"0\">"
            "<TfrxReportTitle Name=\"T\" Height=\"320\" Width=\"794\">"
            "<TfrxChartView Name=\"Trend\" Left=\"0\" Top=\"0\" Width=\"400\" Height=\"300\" PropData=\"%1\"/>"
            "</TfrxReportTitle></TfrxReportPage></TfrxReport>").arg(chartPropData(series, view3D));
        Report r;
        if (!r.loadFromData(xml.toUtf8()))
            return {};
        PreparedReport out;
        QStringList found;
        if (!prepare(r, &out, &found) || out.pageCount() != 1)
            return {};
        *warnings += found;
        QImage page(out.page(0).size().toSize(), QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        out.paintPage(0, painter);
        painter.end();
        return page.copy(0, 0, 400, 300);
    }

    static QRect colourBounds(const QImage &img, const QColor &c)
    {
        QRect box;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (countNear(img, QRect(x, y, 1, 1), c, 10))
                    box = box.united(QRect(x, y, 1, 1));
        return box;
    }
};

ZEMV_TEST_MAIN(TestFr3Design)
#include "tst_fr3design.moc"
