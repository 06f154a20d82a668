#include "csvexporter.h"

#include "cellvalue.h"
#include "exportfile.h"
#include "pagerows.h"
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

bool CsvExporter::write(const PreparedReport &report, const QString &path)
{
    ExportFile file(m_options.encoding);
    if (!file.open(path)) {
        setError(file.errorString());
        return false;
    }
    const QString separator = m_options.separator.isEmpty() ? QStringLiteral(",") : m_options.separator;
    ObjectSelection selection;
    selection.headersFooters = m_options.headersFooters;
    const PageRows rows(selection);
    const int pages = report.pageCount();
    QString line;
    for (int p = 0; p < pages; ++p) {
        const PreparedPage &page = report.page(p);
        for (const PageRow &row : rows.build(page, p, pages)) {
            line.clear();
            bool first = true;
            for (int index : row.objects) {
                if (!first)
                    line += separator;
                first = false;
                line += field(PageRows::plainText(page, index), separator, m_options.quoteAll);
            }
            line += QLatin1String("\r\n");
            file.write(line);
        }
        if (!progress(p + 1, pages))
            return false; // the file is discarded with `file`
    }
    return publish(file, path);
}

} // namespace Zemv
