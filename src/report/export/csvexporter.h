#pragma once

#include "exportfile.h"
#include "exportoptions.h"
#include "pagerows.h"
#include "reportexporter.h"

#include <memory>
#include <string>

namespace Zemv {

// Comma-separated values: objects on one line of a page form one row, ordered
// left to right; one value per text object. Texts that a spreadsheet would run
// as formulas are defused (SpreadsheetText::defused). Lines end with CR LF.
class CsvExporter : public ReportExporter
{
public:
    QString name() const override { return QStringLiteral("CSV"); }
    QString fileExtension() const override { return QStringLiteral("csv"); }
    QString description() const override { return QStringLiteral("Comma-separated values"); }
    bool hasOptionsDialog() const override { return true; }
    void resetOptions() override { m_options = {}; }

    CsvExportOptions options() const { return m_options; }
    void setOptions(const CsvExportOptions &options) { m_options = options; }

    // One value as it goes into the file: defused, and quoted when it holds
    // the separator, a quotation mark, a line break or edge blanks (or always).
    static QString field(const QString &value, const QString &separator, bool quoteAll = false);

protected:
    // Each page's rows go out as soon as the page is there.
    bool streamsPages() const override { return true; }
    bool beginPages(const PreparedReport &report, const QString &path) override;
    bool writePage(const PreparedPage &page, int index, bool last) override;
    bool endPages(const PreparedReport &report, const QString &path, bool ok) override;

private:
    // Appends an ASCII value as field() would write it; false (nothing
    // appended) for a value that needs the full rules.
    bool appendAsciiField(QByteArrayView text);

    CsvExportOptions m_options;
    std::unique_ptr<ExportFile> m_file; // while pages are written
    std::unique_ptr<PageRows> m_rows;
    QString m_separator;
    QByteArray m_separatorBytes; // in the file's encoding
    bool m_separatorIsAscii = true;
    std::string m_bytes;          // the page's lines in the file's encoding
};

} // namespace Zemv
