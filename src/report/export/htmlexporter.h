#pragma once

#include "exportoptions.h"
#include "reportexporter.h"

#include <string>

namespace Zemv {

class ExportFile;
class HtmlPictures;
class PreparedPage;

// One HTML file for the whole report, pages in order, pictures as JPEG files
// beside it. Positioned layout: every object where it stands on the paper
// (1 layout unit = 1 CSS px), so a browser shows the page as printed. Table
// layout: rows and cells, for mail clients that drop positions.
class HtmlExporter : public ReportExporter
{
public:
    QString name() const override { return QStringLiteral("HTML"); }
    QString fileExtension() const override { return QStringLiteral("html"); }
    QStringList otherExtensions() const override { return {QStringLiteral("htm")}; }
    QString description() const override { return QStringLiteral("HTML page"); }
    void resetOptions() override { m_options = {}; }

    HtmlExportOptions options() const { return m_options; }
    void setOptions(const HtmlExportOptions &options) { m_options = options; }

protected:
    bool write(const PreparedReport &report, const QString &path) override;

private:
    void writeHead(ExportFile &file, const PreparedReport &report) const;
    bool writePositionedPage(ExportFile &file, const PreparedPage &page, int index, HtmlPictures &pictures);
    bool writeTablePage(ExportFile &file, const PreparedPage &page, int index, int pageCount, HtmlPictures &pictures);
    QString textContent(const PreparedPage &page, int index) const;
    // textContent() in UTF-8, appended to `out`.
    void appendTextContent(std::string &out, const PreparedPage &page, int index) const;

    HtmlExportOptions m_options;
};

} // namespace Zemv
