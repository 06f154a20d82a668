/*
 * Searches the text objects of a prepared report in page and paint order. find walks the objects
 * from a resume point or a start page, takes each object's shown text from searchableText and
 * tests it with matches. pageCount caps the walk at the page limit.
 */
#include "reportfinder.h"

#include "report/model/htmltext.h"
#include "report/preparation/preparedreport.h"

namespace Zemv {

namespace {
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}
} // namespace

ReportFinder::ReportFinder(const PreparedReport *report) : m_report(report) {}

int ReportFinder::pageCount() const
{
    if (!m_report)
        return 0;
    const int n = m_report->pageCount();
    // For example, 10 prepared pages with a limit of 4 gives pages 0 to 3.
    return m_limit < 0 ? n : qMin(n, m_limit);
}

QString ReportFinder::searchableText(const PreparedReport &report, int page, int object)
{
    const PreparedObject o = report.page(page).object(object);
    // Non-text objects give an empty string, which never matches.
    if (o.kind() != ObjectKind::Text)
        return {};
    const QString t = o.text();
    return o.style().isHtml() ? HtmlText::plainText(t) : t;
}

bool ReportFinder::matches(const QString &haystack, const QString &needle, const FindOptions &options)
{
    if (needle.isEmpty())
        return false;
    const Qt::CaseSensitivity cs = options.caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    qsizetype at = 0;
    while ((at = haystack.indexOf(needle, at, cs)) >= 0) {
        if (!options.wholeWord)
            return true;
        const qsizetype end = at + needle.size();
        const bool startOk = at == 0 || !isWordChar(haystack.at(at - 1));
        // When an occurrence fails the word test, the search resumes one character later. In
        // "foo_bar foo", a whole-word "foo" skips index 0 because '_' follows it, and matches at
        // 8.
        const bool endOk = end >= haystack.size() || !isWordChar(haystack.at(end));
        if (startOk && endOk)
            return true;
        ++at;
    }
    return false;
}

FindHit ReportFinder::find(const QString &text, const FindOptions &options, const FindHit &from,
                           int startPage) const
{
    const int pages = pageCount();
    if (text.isEmpty() || pages == 0)
        return {};
    const int step = options.backward ? -1 : 1;
    int page, object;
    if (from.isValid()) {
        page = from.page;
        // Resumes one object past the hit. If that runs off the page, the inner loop does nothing
        // and the walk moves to the next page.
        object = from.object + step;
    } else {
        page = qBound(0, startPage, pages - 1);
        object = options.backward ? m_report->page(page).objectCount() - 1 : 0;
    }
    while (page >= 0 && page < pages) {
        const PreparedPage &p = m_report->page(page);
        for (; object >= 0 && object < p.objectCount(); object += step) {
            if (matches(searchableText(*m_report, page, object), text, options))
                return FindHit{page, object, p.object(object).rect()};
        }
        page += step;
        // Each new page starts at its first object going forward or its last going backward. The
        // search stops at either end of the report and does not wrap.
        if (page >= 0 && page < pages)
            object = options.backward ? m_report->page(page).objectCount() - 1 : 0;
    }
    return {};
}

} // namespace Zemv
