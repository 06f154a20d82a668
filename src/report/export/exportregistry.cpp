/*
 * Maps the indices 0 to 7 to the product's exporters. Every query builds a fresh exporter for each
 * index and asks it for its name or extensions. Table order is therefore both the order of
 * formatNames and the priority when two formats could match.
 */
#include "exportregistry.h"

#include "csvexporter.h"
#include "htmlexporter.h"
#include "imageexporter.h"
#include "pdfexporter.h"
#include "rtfexporter.h"
#include "textexporter.h"
#include "xmlexporter.h"

#include <QFileInfo>

namespace Zemv {

namespace {

// A fixed table: the formats are part of the product, not plug-ins.
std::unique_ptr<ReportExporter> make(int i)
{
    switch (i) {
    case 0: return std::make_unique<PdfExporter>();
    case 1: return std::make_unique<HtmlExporter>();
    case 2: return std::make_unique<CsvExporter>();
    case 3: return std::make_unique<TextExporter>();
    case 4: return std::make_unique<RtfExporter>();
    case 5: return std::make_unique<XmlExporter>();
    case 6: return std::make_unique<ImageExporter>(ImageExporter::Png);
    case 7: return std::make_unique<ImageExporter>(ImageExporter::Jpeg);
    default: return nullptr;
    }
}

// Must equal the number of cases in make(), since each loop uses the result of make(i) without a
// null check.
constexpr int formatCount = 8;

} // namespace

QStringList ExportRegistry::formatNames()
{
    QStringList names;
    for (int i = 0; i < formatCount; ++i)
        names.append(make(i)->name());
    return names;
}

std::unique_ptr<ReportExporter> ExportRegistry::create(const QString &formatName)
{
    for (int i = 0; i < formatCount; ++i) {
        auto exporter = make(i);
        // The first match in table order is returned; the exporters that do not match are
        // destroyed as the loop moves on.
        if (exporter->name().compare(formatName, Qt::CaseInsensitive) == 0)
            return exporter;
    }
    return nullptr;
}

std::unique_ptr<ReportExporter> ExportRegistry::createForFile(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix();
    // A name without a suffix, such as "README", returns null without building any exporter.
    if (suffix.isEmpty())
        return nullptr;
    for (int i = 0; i < formatCount; ++i) {
        auto exporter = make(i);
        // QFileInfo::suffix is the text after the last dot, so "report.tar.csv" matches on csv.
        if (exporter->fileExtension().compare(suffix, Qt::CaseInsensitive) == 0
            || exporter->otherExtensions().contains(suffix, Qt::CaseInsensitive))
            return exporter;
    }
    return nullptr;
}

QStringList ExportRegistry::extensions()
{
    QStringList list;
    for (int i = 0; i < formatCount; ++i) {
        auto exporter = make(i);
        list.append(exporter->fileExtension());
        list.append(exporter->otherExtensions());
    }
    return list;
}

} // namespace Zemv
