/*
 * Writes a report as CSV page by page. beginPages opens the ExportFile and turns the separator
 * into the file's bytes. writePage joins each row's values from PageRows with the separator and
 * ends the row with CR LF. endPages publishes the file only after a successful run. Plain ASCII
 * values take a byte-level path through appendAsciiField, and all others go through field() and
 * ExportFile::encode.
 */
#include "csvexporter.h"

#include "cellvalue.h"
#include "exportfile.h"
#include "report/preparation/preparedreport.h"

namespace Zemv {

QString CsvExporter::field(const QString &value, const QString &separator, bool quoteAll)
{
    const QString v = SpreadsheetText::defused(value);
    // Quoting is decided on the defused text; with separator "," the value say "hi" is written as
    // "say ""hi""".
    const bool quote = quoteAll || v.contains(separator) || v.contains(QLatin1Char('"'))
        || v.contains(QLatin1Char('\n')) || v.contains(QLatin1Char('\r'))
        || (!v.isEmpty() && (v.front().isSpace() || v.back().isSpace()));
    if (!quote)
        return v;
    QString out = v;
    out.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

namespace {

bool isAsciiSpace(char c)
{
    // Space and the bytes 9 to 13 (tab, LF, VT, FF, CR) are the ASCII characters QChar::isSpace
    // accepts, so edge blanks are judged here as field() judges them.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

} // namespace

bool CsvExporter::appendAsciiField(QByteArrayView text)
{
    // Any byte from 0x80 up returns false before anything is appended, so the caller can still
    // write the whole value through field().
    for (const char c : text)
        if (quint8(c) >= 0x80)
            return false;
    // A text that may need defusing takes the full rules of field().
    const QChar lead = text.isEmpty() ? QChar() : QChar(QLatin1Char(text.front()));
    if (!text.isEmpty() && SpreadsheetText::startsLikeFormula(QStringView(&lead, 1)))
        return false;
    const bool quote = m_options.quoteAll || (m_separatorIsAscii && text.contains(m_separatorBytes))
        || text.contains('"') || text.contains('\n') || text.contains('\r')
        || (!text.isEmpty() && (isAsciiSpace(text.front()) || isAsciiSpace(text.back())));
    if (!quote) {
        m_bytes.append(text.data(), size_t(text.size()));
        return true;
    }
    // Each quotation mark is doubled inside the quotes: a"b becomes "a""b".
    m_bytes += '"';
    for (const char c : text) {
        if (c == '"')
            m_bytes += '"';
        m_bytes += c;
    }
    m_bytes += '"';
    return true;
}

bool CsvExporter::beginPages(const PreparedReport &, const QString &path)
{
    m_file = std::make_unique<ExportFile>(m_options.encoding);
    if (!m_file->open(path)) {
        setError(m_file->errorString());
        return false;
    }
    // An empty separator option falls back to a comma.
    m_separator = m_options.separator.isEmpty() ? QStringLiteral(",") : m_options.separator;
    // ASCII is written as it is in every encoding the file offers; a
    // separator beyond it never occurs in an ASCII text.
    m_separatorBytes = ExportFile::encode(m_separator, m_options.encoding);
    m_separatorIsAscii = true;
    for (const QChar c : std::as_const(m_separator))
        m_separatorIsAscii = m_separatorIsAscii && c.unicode() < 0x80;
    ObjectSelection selection;
    selection.headersFooters = m_options.headersFooters;
    m_rows = std::make_unique<PageRows>(selection);
    return true;
}

bool CsvExporter::writePage(const PreparedPage &page, int index, bool last)
{
    const auto &styles = page.report()->styles();
    m_bytes.clear();
    for (const PageRow &row : m_rows->build(page, index, knownPageCount(index, last))) {
        bool first = true;
        for (int object : row.objects) {
            if (!first)
                m_bytes.append(m_separatorBytes.constData(), size_t(m_separatorBytes.size()));
            first = false;
            // Nearly every value is plain ASCII: it goes from the page's
            // bytes to the file's without being decoded and encoded again.
            const PreparedPage::Item &it = page.item(object);
            // Values with an HTML style, and values that appendAsciiField rejects, take the plain
            // text from PageRows through field() and encode.
            if (!styles[it.style].isHtml() && appendAsciiField(page.poolView(it.text)))
                continue;
            m_bytes += ExportFile::encode(field(PageRows::plainText(page, object), m_separator, m_options.quoteAll),
                                          m_options.encoding).toStdString();
        }
        m_bytes += "\r\n";
        // Rows go out in chunks once more than 64 KiB have gathered, so a large page never holds
        // all its bytes at once; m_bytes is left empty between pages.
        if (m_bytes.size() > 64 * 1024) {
            m_file->writeBytes(QByteArrayView(m_bytes.data(), qsizetype(m_bytes.size())));
            m_bytes.clear();
        }
    }
    m_file->writeBytes(QByteArrayView(m_bytes.data(), qsizetype(m_bytes.size())));
    m_bytes.clear();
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
