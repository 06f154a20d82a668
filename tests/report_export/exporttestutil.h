#pragma once

#include <report/preparation/preparedreport.h>
#include <report/model/reporttypes.h>

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace Zemv {
class Report;
}

// Helpers for the export filter tests: prepared pages built object by object,
// a real tabular report prepared by the engine, readers for what the filters
// write, and the outside programs that read it too.
namespace ExportTest {

// Builds prepared pages directly, so that a test states positions exactly.
class Builder
{
public:
    explicit Builder(Zemv::PreparedReport &report) : m_report(report) {}

    static Zemv::PreparedStyle textStyle(Zemv::HAlign align = Zemv::HAlign::Left, bool bold = false);

    // Letter portrait (816 x 1056 units), 10 mm margins.
    Zemv::PreparedPage *addPage(const QSizeF &size = QSizeF(816, 1056));
    int addText(Zemv::PreparedPage *page, const QRectF &rect, const QString &text,
                Zemv::BandKind band = Zemv::BandKind::MasterData, const Zemv::PreparedStyle &style = textStyle());
    int addPicture(Zemv::PreparedPage *page, const QRectF &rect, const QImage &image,
                   Zemv::BandKind band = Zemv::BandKind::ReportTitle);
    int addLine(Zemv::PreparedPage *page, const QPointF &from, const QPointF &to,
                Zemv::BandKind band = Zemv::BandKind::MasterData);
    int addShape(Zemv::PreparedPage *page, const QRectF &rect, Zemv::BandKind band = Zemv::BandKind::MasterData);

private:
    int add(Zemv::PreparedPage *page, const QRectF &rect, quint32 text, quint16 style, Zemv::ObjectKind kind,
            Zemv::BandKind band, quint32 picture = Zemv::PreparedPage::noPicture);
    Zemv::PreparedReport &m_report;
};

// Rows of a tabular report, as given to the data set and as printed.
struct Table {
    QStringList header;
    QList<QStringList> rows;
};

// The data of the tabular test report: n rows of an ID, a name with
// characters that need escaping, an amount, a date and a note, among them
// texts that spreadsheets would run as formulas.
Table sampleTable(int rows);

// A Letter layout with a title, a column header and a page footer
// ("Page [PAGE#] of [TOTALPAGES#]"), and a master data band over `table`,
// prepared by the engine into `out`. False (with a QTest failure message) when
// preparation fails.
bool prepareTable(const Table &table, Zemv::PreparedReport *out, const QString &title = QStringLiteral("Dispatch list"));
// The layout and data set of prepareTable() put into `report`, not prepared.
void buildTableReport(const Table &table, Zemv::Report &report, const QString &title = QStringLiteral("Dispatch list"));

// RFC 4180 reading: fields, quotes, doubled quotes, line breaks inside quotes.
QList<QStringList> parseCsv(const QString &text);

// Runs a program with a time limit; exit code, or -1 when it could not start or timed out.
int runProgram(const QString &program, const QStringList &args, int timeoutMs = 180000, QByteArray *output = nullptr);

// LibreOffice (soffice) converts `input` into outDir with the filter given
// ("txt:Text", "csv:Text - txt - csv (StarCalc):44,34,76"); the path written or empty.
QString libreOffice();
QString convertWithLibreOffice(const QString &input, const QString &filter, const QString &outDir);

// Headless Chromium's screenshot of a page at width x height CSS pixels.
QString chromium();
QImage chromiumScreenshot(const QString &htmlPath, const QSize &size);

// Compares two page images by the darkness of 8 x 8 blocks (what a reader
// sees, not anti-aliasing); the mean absolute difference per block, 0..255.
double blockDifference(const QImage &a, const QImage &b);

} // namespace ExportTest
