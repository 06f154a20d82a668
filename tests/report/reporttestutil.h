#pragma once

#include <report/model/band.h>
#include <report/datasets/memorydataset.h>
#include <report/model/report.h>
#include <report/model/reportpage.h>
#include <report/model/textobject.h>

#include <QRectF>
#include <QStringList>

// Helpers to build layouts in code for the report engine tests.
namespace ReportTest {

Zemv::ReportPage *addPage(Zemv::Report &r, int paper = 9, double marginMm = 10);
Zemv::Band *addBand(Zemv::ReportPage *p, Zemv::BandKind kind, double top, double height, const QString &name = {});
Zemv::TextObject *addText(Zemv::Band *b, const QString &text, double left, double top, double width, double height,
                          const QString &name = {});
// A data set "Sched" with fields ItemID, Cust, Hours and n rows: ItemID i, Cust "C<i/groupSize>", Hours i*0.5.
Zemv::MemoryDataSet *schedData(int n, int groupSize = 3);
// A data set of the given text fields and rows (the caller owns it).
Zemv::MemoryDataSet *table(const QString &name, const QStringList &fields, const QList<QVariantList> &rows);
// The words of a PDF as pdftotext -bbox finds them, in points from the
// page's top-left corner; page is 0-based.
struct PdfWord {
    int page = 0;
    QRectF box;
    QString text;
};
QList<PdfWord> pdfWords(const QString &pdf);
// Runs a program; returns its exit code (-1 when it cannot start) and its stdout.
int run(const QString &program, const QStringList &args, QByteArray *out = nullptr);
bool hasPoppler();

} // namespace ReportTest
