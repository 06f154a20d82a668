/*
 * Provides the default ClientDialogs, backed by the library's own windows, and the switch to an
 * installed replacement. The sort order, condition, link and prompt windows are made on first use
 * and kept in QPointer members. A window deleted elsewhere therefore reads as null and is made
 * again on the next call. instance() returns the installed object if one is set; otherwise it
 * returns one LibraryDialogs that lives for the whole program.
 */
#include "clientdialogs.h"

#include "windowprompter.h"

#include "data/dsn.h"
#include "query/ui/conditionwizard.h"
#include "query/ui/promptdialog.h"
#include "query/ui/sortorderdialog.h"
#include "query/ui/tablelinkdialog.h"
#include "report/export/ui/exportdialogs.h"
#include "report/ui/previewwindow.h" // the designer keeps a pointer to one
#include "report/ui/designer.h"
#include "wizard/ui/listselectiondialog.h"

#include <QPointer>

namespace Zemv {

namespace {

// The library's own windows. The prompt and sort order windows are made once
// and reused, as the library keeps one of each.
class LibraryDialogs : public ClientDialogs
{
public:
    bool selectFromList(const QString &caption, const QString &prompt, QStringList &list, QWidget *parent) override
    {
        // The list window is the library's shared instance, so parent is not passed on to it.
        ListSelectionDialog *form = ListSelectionDialog::instance();
        return form->selectFromList(caption, prompt, list);
    }

    bool editExportOptions(ReportExporter *exporter, QWidget *parent) override
    {
        return ExportDialogs::edit(exporter, parent);
    }

    QString editSortOrder(DSN *dataSource, int tableNumber, const QString &currentText,
                          const QString &availableFieldText, QWidget *parent) override
    {
        // QPointer turns null when the dialog is destroyed, so this test also rebuilds a window
        // that was deleted elsewhere.
        if (!m_sortForm)
            m_sortForm = new SortOrderDialog;
        return m_sortForm->showSortOrder(dataSource, tableNumber, currentText, availableFieldText);
    }

    bool editConditions(DSN *dataSource, int tableNumber, QString &conditionText, const QString &fieldList,
                        const QString &tableName, QWidget *parent) override
    {
        if (!m_conditionWizard)
            m_conditionWizard = new ConditionWizard;
        return m_conditionWizard->editConditions(dataSource, tableNumber, conditionText, fieldList, tableName);
    }

    bool editLinks(JoinedTables &links, DSN *dataSource, const QString &path, QWidget *parent) override
    {
        if (!m_linkDialog)
            m_linkDialog = new TableLinkDialog;
        return m_linkDialog->editLinks(links, dataSource, path);
    }

    ReportPrompter *prompter(QWidget *parent) override
    {
        // The prompter is tied to its PromptDialog, so both are made together. When the dialog is
        // gone, the old WindowPrompter is replaced and freed by the unique_ptr.
        if (!m_inputForm) {
            m_inputForm = new PromptDialog;
            m_prompter = std::make_unique<WindowPrompter>(m_inputForm);
        }
        return m_prompter.get();
    }

    bool design(Report *report, QWidget *parent) override;

private:
    QPointer<SortOrderDialog> m_sortForm;
    QPointer<ConditionWizard> m_conditionWizard;
    QPointer<TableLinkDialog> m_linkDialog;
    QPointer<PromptDialog> m_inputForm;
    std::unique_ptr<WindowPrompter> m_prompter;
    QString m_helpFolder;
};

ClientDialogs *installed = nullptr;

bool LibraryDialogs::design(Report *report, QWidget *parent)
{
    // The designer runs modally on the stack; this implementation answers true however the window
    // was closed.
    Designer designer(report, parent);
    designer.exec();
    return true;
}

} // namespace

ClientDialogs *ClientDialogs::instance()
{
    // A function-local static, built on the first call, so callers that never install a
    // replacement still get a non-null object.
    static LibraryDialogs library;
    return installed ? installed : &library;
}

void ClientDialogs::setInstance(ClientDialogs *dialogs)
{
    installed = dialogs;
}

} // namespace Zemv
