/*
 * Maps help context numbers and window or keyword names to pages of the manual by a linear scan of
 * one fixed table. Anything not listed falls back to the contents page, and pages() lists each
 * distinct page once.
 */
#include "helptopics.h"

namespace Zemv {
namespace HelpTopics {

namespace {

// One way into the manual: a context number and a name, each leading to the page file in the same
// row.
struct Topic {
    int number; // 0: reached by name only
    const char *name;
    const char *page;
};

// One row per way in; several rows may lead to one page.
const Topic topics[] = {
    {1, "TRptClientForm", "report-window.html"},
    {116, "TCondWizForm", "conditions.html"},
    {151, "SortOrderDialog", "sort-order.html"},
    {130, "TTableLinkForm", "table-links.html"},
    {270, "TTableLinkForm", "table-links.html"},
    {133, "PromptDialog", "prompts.html"},
    {128, "ListSelectionDialog", "list-selection.html"},
    {0, "Navigator", "navigator.html"},
    {0, "TNavForm", "navigator.html"},
    {0, "CustomQueryDialog", "custom-sql.html"},
    {0, "TfrWizard", "layout-wizard.html"},
    {0, "Designer", "designer.html"},
    {0, "ExpressionEditor", "designer.html"},
    {0, "PreviewWindow", "preview.html"},
    {0, "FindDialog", "preview.html"},
    {0, "ExportOptionsDialog", "export.html"},
    {0, "CsvExportDialog", "export.html"},
    {0, "TextExportDialog", "export.html"},
    {0, "RtfExportDialog", "export.html"},
    {0, "XmlExportDialog", "export.html"},
    {0, "DCReport", "dc-report.html"},
    {0, "MailPanel", "mail.html"},
    {0, "TMailLogForm", "mail.html"},
    {0, "TForm1", "mail-setup.html"},
    {0, "CommandLine", "command-line.html"},
};

} // namespace

QString contentsPage()
{
    return QStringLiteral("index.html");
}

QString pageForTopic(int topic)
{
    for (const Topic &t : topics)
        if (t.number == topic && topic != 0)
            return QString::fromLatin1(t.page);
    return contentsPage();
}

QString pageForName(const QString &name)
{
    for (const Topic &t : topics)
        if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(t.page);
    return contentsPage();
}

QStringList pages()
{
    QStringList all{contentsPage()};
    for (const Topic &t : topics)
        if (!all.contains(QLatin1String(t.page)))
            all.append(QString::fromLatin1(t.page));
    return all;
}

} // namespace HelpTopics
} // namespace Zemv
