#include "csvexporter.h"

#include "cellvalue.h"
#include "exportfile.h"
#include "report/preparation/preparedreport.h"

namespace Zemv {

QString CsvExporter::field(const QString &value, const QString &separator, bool quoteAll)
{
    const QString v = SpreadsheetText::defused(value);
    const bool quote = quoteAll || v.contains(separator) || v.contains(QLatin1Char('"'))
        || v.contains(QLatin1Char('\n')) || v.contains(QLatin1Char('\r'))
        || (!v.isEmpty() && (v.front().isSpace() || v.back().isSpace()));
    if (!quote)
        return v;
    QString out = v;
    out.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

bool CsvExporter::beginPages(const PreparedReport &, const QString &path)
{
    m_file = std::make_unique<ExportFile>(m_options.encoding);
    if (!m_file->open(path)) {
        setError(m_file->errorString());
        return false;
    }
    m_separator = m_options.separator.isEmpty() ? QStringLiteral(",") : m_options.separator;
    ObjectSelection selection;
    selection.headersFooters = m_options.headersFooters;
    m_rows = std::make_unique<PageRows>(selection);
    return true;
}

bool CsvExporter::writePage(const PreparedPage &page, int index, bool last)
{
    for (const PageRow &row : m_rows->build(page, index, knownPageCount(index, last))) {
        m_line.clear();
        bool first = true;
        for (int object : row.objects) {
            if (!first)
                m_line += m_separator;
            first = false;
            m_line += field(PageRows::plainText(page, object), m_separator, m_options.quoteAll);
        }
        m_line += QLatin1String("\r\n");
        m_file->write(m_line);
    }
    return true;
}

bool CsvExporter::endPages(const PreparedReport &, const QString &path, bool ok)
{
    // Without a publish the file is discarded with it.
    const std::unique_ptr<ExportFile> file = std::move(m_file);
    m_rows.reset();
    return ok && file && publish(*file, path);
}

} // namespace Zemv
