#include "textexporter.h"

#include "exportfile.h"
#include "exportfonts.h"
#include "pagerows.h"
#include "report/preparation/preparedreport.h"
#include "textgrid.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>

namespace Zemv {

namespace {

constexpr int MaxGapLines = 200;

struct GridMetrics {
    double charWidth = 7;
    double lineHeight = 16;
    double originX = 0;
};

// Counts the objects of one page by style and finds their leftmost edge;
// no texts are decoded.
void countPage(const PreparedPage &page, int index, int pages, const ObjectSelection &selection,
               std::vector<qint64> &uses, double &left)
{
    const PreparedReport &report = *page.report();
    if (uses.size() < report.styles().size())
        uses.resize(report.styles().size(), 0);
    for (int i = 0; i < page.objectCount(); ++i) {
        const PreparedPage::Item &it = page.item(i);
        if (!selection.accepts(report.sources()[it.source], index, pages))
            continue;
        ++uses[it.style];
        left = std::min(left, double(std::min(it.x, it.x + it.w)));
    }
}

// The most used text style gives the character size, the leftmost text the
// grid's first column.
GridMetrics metricsOf(const PreparedReport &report, const std::vector<qint64> &uses, double left)
{
    GridMetrics m;
    if (left != std::numeric_limits<double>::max())
        m.originX = left;
    const auto most = std::max_element(uses.begin(), uses.end());
    if (most != uses.end() && *most > 0) {
        const PreparedStyle &style = report.styles()[size_t(most - uses.begin())];
        const QFontMetricsF fm = layoutFontMetrics(style.font);
        // Digits set the pace: columns of figures are what must line up.
        m.charWidth = std::max(1.0, fm.horizontalAdvance(QStringLiteral("0123456789")) / 10);
        m.lineHeight = std::max(1.0, fm.height() + style.lineSpacing);
    }
    return m;
}

// One pass over the compact records of every page.
GridMetrics measure(const PreparedReport &report, const ObjectSelection &selection,
                    const std::function<const PreparedPage &(int)> &pageAt)
{
    std::vector<qint64> uses(report.styles().size(), 0);
    double left = std::numeric_limits<double>::max();
    const int pages = report.pageCount();
    for (int p = 0; p < pages; ++p)
        countPage(pageAt(p), p, pages, selection, uses, left);
    return metricsOf(report, uses, left);
}

} // namespace

void TextExporter::pageSpooled(const PreparedPage &page, int index)
{
    if (index == 0)
        m_spooled = Usage{page.report(), 0, {}, std::numeric_limits<double>::max()};
    if (m_spooled.report != page.report() || index != m_spooled.pages)
        return;
    ObjectSelection selection;
    selection.headersFooters = m_options.headersFooters;
    // The page count only matters for headers and footers printed once,
    // which are counted in the pass of write() instead.
    countPage(page, index, index + 1, selection, m_spooled.uses, m_spooled.left);
    ++m_spooled.pages;
}

bool TextExporter::write(const PreparedReport &report, const QString &path)
{
    ExportFile file(m_options.encoding);
    if (!file.open(path)) {
        setError(file.errorString());
        return false;
    }
    ObjectSelection selection;
    selection.headersFooters = m_options.headersFooters;
    // Counted while the pages were set aside, unless which headers and
    // footers count hung on the page count, unknown then.
    const Usage spooled = std::exchange(m_spooled, Usage());
    const GridMetrics metrics = writesSpooledPages(report) && spooled.report == &report && spooled.pages == report.pageCount()
            && m_options.headersFooters != HeaderFooterMode::Once
        ? metricsOf(report, spooled.uses, spooled.left)
        : measure(report, selection, [&](int n) -> const PreparedPage & { return page(report, n); });
    const TextGrid grid(metrics.charWidth, metrics.originX, m_options.frames);
    const PageRows rowBuilder(selection);
    const int pages = report.pageCount();
    const QString eol = QStringLiteral("\r\n");
    QString out;
    for (int p = 0; p < pages; ++p) {
        const PreparedPage &page = this->page(report, p);
        if (p > 0 && m_options.pageBreaks)
            out += QLatin1Char('\f');
        QString pendingRule; // a bottom rule waits: the next row's top rule merges into it
        double y = -1;
        for (const PageRow &row : rowBuilder.build(page, p, pages)) {
            const TextGrid::RowLines rl = grid.layoutRow(page, row);
            if (m_options.emptyLines && y >= 0) {
                // A gap from positions far past the paper stays a page's worth of lines.
                const double lines = std::floor((row.top - y) / metrics.lineHeight + 0.5);
                const int gap = lines > 0 ? int(std::min(lines, double(MaxGapLines))) : 0;
                if (gap > 0) {
                    if (!pendingRule.isEmpty()) {
                        out += pendingRule + eol;
                        pendingRule.clear();
                    }
                    for (int g = 0; g < gap; ++g)
                        out += eol;
                }
            }
            y = row.bottom;
            if (!rl.topRule.isEmpty())
                pendingRule = TextGrid::mergeRules(pendingRule, rl.topRule);
            if (!pendingRule.isEmpty()) {
                out += pendingRule + eol;
                pendingRule.clear();
            }
            for (const QString &line : rl.lines) {
                if (line.isEmpty() && !m_options.emptyLines)
                    continue;
                out += line;
                out += eol;
            }
            pendingRule = rl.bottomRule;
            if (out.size() > 32 * 1024) {
                file.write(out);
                out.clear();
            }
        }
        if (!pendingRule.isEmpty())
            out += pendingRule + eol;
        file.write(out);
        out.clear();
        if (!progress(p + 1, pages))
            return false;
    }
    return publish(file, path);
}

} // namespace Zemv
