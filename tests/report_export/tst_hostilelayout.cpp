// Layouts whose numbers or shape would size what is prepared or exported:
// each is refused or bounded, and the run stays small and quick.

#include "zemvtest.h"

#include "report/model/band.h"
#include "report/export/textexporter.h"
#include "report/export/textgrid.h"
#include "report/preparation/preparedreport.h"
#include "report/model/report.h"
#include "report/model/reportpage.h"
#include "report/preparation/reportpreparer.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

using namespace Zemv;

namespace {

// A title band with one memo; memoAttributes replace the memo's defaults.
QByteArray layout(const QByteArray &bandAttributes, const QByteArray &memoAttributes, const QByteArray &inner = {})
{
    // Each default is added only when the caller has not set that attribute: d.left(d.indexOf('=')
    // + 1) gives e.g. "Height=", so "Height=\"1e308\"" keeps the default height out.
    QByteArray memo = memoAttributes;
    for (const QByteArray &d : {QByteArray("Left=\"0\""), QByteArray("Top=\"0\""), QByteArray("Width=\"100\""),
                                QByteArray("Height=\"20\"")})
        if (!memoAttributes.contains(d.left(d.indexOf('=') + 1)))
            memo += ' ' + d;
    // The band's attributes follow its defaults, and inner is placed after the memo inside the
    // same band.
    return "<TfrxReport><TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\">"
           "<TfrxReportTitle Name=\"T\" Top=\"0\" Height=\"40\" " + bandAttributes + ">"
           "<TfrxMemoView Name=\"M\" Text=\"x\" " + memo + "/>"
           + inner + "</TfrxReportTitle></TfrxReportPage></TfrxReport>";
}

} // namespace

class tst_HostileLayout : public QObject
{
    Q_OBJECT
private slots:
    void deepNestingRefused();
    void numbersOutOfRange_data();
    void numbersOutOfRange();
    void textGridBounded_data();
    void textGridBounded();
    void fileLinkToFifo();
    void longUnbrokenTextWraps();
};

// 2 million characters without a blank wrap in one pass over the text.
void tst_HostileLayout::longUnbrokenTextWraps()
{
    // 2,000,000 x's followed by " end", wrapped at width 7, gives 285,714 full lines of "xxxxxxx",
    // then "xx" plus " end" fits as the last line: 285,715 in all.
    const QString text = QString(2000000, QLatin1Char('x')) + QStringLiteral(" end");
    const QStringList lines = TextGrid::wrap(text, 7);
    QCOMPARE(lines.size(), 285715);
    QCOMPARE(lines.first(), QStringLiteral("xxxxxxx"));
    QCOMPARE(lines.last(), QStringLiteral("xx end"));
}

void tst_HostileLayout::deepNestingRefused()
{
    // 30,000 levels of nesting: loading has to stop with an error that says "nested" rather than
    // follow the nesting down.
    QByteArray xml = "<TfrxReport><TfrxReportPage Name=\"Page1\">";
    for (int i = 0; i < 30000; ++i)
        xml += "<X>";
    for (int i = 0; i < 30000; ++i)
        xml += "</X>";
    xml += "</TfrxReportPage></TfrxReport>";
    Report r;
    QVERIFY(!r.loadFromData(xml));
    QVERIFY2(r.errorString().contains(QLatin1String("nested")), qPrintable(r.errorString()));
}

// A number past any paper keeps the attribute's default and warns.
void tst_HostileLayout::numbersOutOfRange_data()
{
    QTest::addColumn<QByteArray>("bandAttributes");
    QTest::addColumn<QByteArray>("memoAttributes");
    // Each row puts one value far out of range; 2147483648 is one more than the largest 32-bit
    // int.
    QTest::newRow("Height 1e308") << QByteArray() << QByteArray("Height=\"1e308\"");
    QTest::newRow("Left 2147483648") << QByteArray() << QByteArray("Left=\"2147483648\"");
    QTest::newRow("Top -1e9") << QByteArray() << QByteArray("Top=\"-1e9\"");
    // RowCount 1 keeps the band to a single row, so only the width is out of range.
    QTest::newRow("Width 1e300") << QByteArray("RowCount=\"1\"") << QByteArray("Width=\"1e300\"");
}

void tst_HostileLayout::numbersOutOfRange()
{
    QFETCH(QByteArray, bandAttributes);
    QFETCH(QByteArray, memoAttributes);
    Report r;
    // Loading still succeeds: the value is replaced, not the layout refused.
    QVERIFY2(r.loadFromData(layout(bandAttributes, memoAttributes)), qPrintable(r.errorString()));
    QVERIFY(!r.warnings().isEmpty());
    // The memo is the band's first child; value(0) returns null if the band has none, which the
    // next check catches.
    const ReportComponent *memo = r.page(0)->findBand(QStringLiteral("T"))->children().value(0);
    QVERIFY(memo);
    // All four positions must come back within ±1e6, whichever one the row pushed out.
    QVERIFY(memo->left() < 1e6 && memo->top() > -1e6 && memo->width() < 1e6 && memo->height() < 1e6);
    PreparedReport out;
    ReportPreparer prep(&r);
    QVERIFY(prep.prepare(&out));
    // Exactly one page shows the replaced value did not stretch the band onto more pages.
    QCOMPARE(out.pageCount(), 1);
}

// The text export sizes lines from positions: far-right objects stay within
// a bounded grid, and a RowCount past the limit is refused.
void tst_HostileLayout::textGridBounded_data()
{
    QTest::addColumn<QByteArray>("bandAttributes");
    QTest::addColumn<QByteArray>("memoAttributes");
    QTest::newRow("Left 999999") << QByteArray() << QByteArray("Left=\"999999\"");
    QTest::newRow("Width 999999") << QByteArray() << QByteArray("Width=\"999999\"");
    // RowCount is the largest 32-bit int; it must be refused or bounded, not produce that many
    // rows.
    QTest::newRow("RowCount 2147483647") << QByteArray("RowCount=\"2147483647\"") << QByteArray();
}

void tst_HostileLayout::textGridBounded()
{
    QFETCH(QByteArray, bandAttributes);
    QFETCH(QByteArray, memoAttributes);
    Report r;
    QVERIFY2(r.loadFromData(layout(bandAttributes, memoAttributes)), qPrintable(r.errorString()));
    PreparedReport out;
    ReportPreparer prep(&r);
    QVERIFY(prep.prepare(&out));
    // At most two pages shows neither the position nor the RowCount made the report grow with the
    // number.
    QVERIFY(out.pageCount() <= 2);
    const QString path = ZemvTest::makeTempFolder() + QStringLiteral("/out.txt");
    TextExporter exporter;
    exporter.setFileName(path);
    QVERIFY2(exporter.exportReport(out), qPrintable(exporter.errorString()));
    QVERIFY(QFileInfo(path).size() > 0);
    // Under 64 KiB shows the text grid was not sized by the 999999 position or width.
    QVERIFY2(QFileInfo(path).size() < 64 * 1024, qPrintable(QString::number(QFileInfo(path).size())));
    // The memo's "x" must still be in the output, so the object was clipped or moved, not dropped.
    QVERIFY(ZemvTest::readFile(path).contains('x'));
}

// A picture's file link naming a FIFO must not block the preparation.
void tst_HostileLayout::fileLinkToFifo()
{
    // The ".png" name gives the pipe a picture's extension, so only the file type can reveal it.
    const QString fifo = ZemvTest::makeTempFolder() + QStringLiteral("/pipe.png");
    // mkfifo returns 0 on success; 0600 gives the owner read and write.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    Report r;
    const QByteArray picture = "<TfrxPictureView Name=\"P\" Left=\"0\" Top=\"20\" Width=\"20\" Height=\"20\" FileLink=\""
                               + fifo.toUtf8() + "\"/>";
    QVERIFY2(r.loadFromData(layout({}, {}, picture)), qPrintable(r.errorString()));
    PreparedReport out;
    ReportPreparer prep(&r);
    QVERIFY(prep.prepare(&out));
    // Preparation has to finish with a "not a regular file" warning instead of blocking on a read
    // from the pipe.
    QVERIFY2(prep.warnings().join(u'\n').contains(QLatin1String("not a regular file")),
             qPrintable(prep.warnings().join(u'\n')));
}

ZEMV_TEST_MAIN(tst_HostileLayout)
#include "tst_hostilelayout.moc"
