#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace Zemv {

class DSN;
class JoinedTables;
class Report;
class ReportExporter;
class ReportPrompter;

// The modal windows the report window opens besides plain messages (which go
// through UserDialogs): the list selection window, an export filter's own
// options dialog, the sort order window, the prompts, the print dialog and
// the report designer. Production uses the library's windows; tests install
// a scripted implementation, so that no test ever waits on a modal window.
class ClientDialogs
{
public:
    virtual ~ClientDialogs() = default;

    // The list selection window: `list` comes back holding the marked
    // entries in list order; true when any was marked.
    virtual bool selectFromList(const QString &caption, const QString &prompt, QStringList &list,
                                QWidget *parent) = 0;
    // The format's own dialog (file and options); true to go on with the
    // export, false when the user cancelled it. Formats without one: true.
    virtual bool editExportOptions(ReportExporter *exporter, QWidget *parent) = 0;
    // The sort order window: the edited sort-order text, or currentText when
    // the window was not saved.
    virtual QString editSortOrder(DSN *dataSource, int tableNumber, const QString &currentText,
                                  const QString &availableFieldText, QWidget *parent) = 0;
    // The condition wizard: true after Save, conditionText then holding the
    // edited list; otherwise false and conditionText unchanged.
    virtual bool editConditions(DSN *dataSource, int tableNumber, QString &conditionText,
                                const QString &fieldList, const QString &tableName, QWidget *parent) = 0;
    // The table link window on the definition file at path: true after Save,
    // when the file has been written and `links` holds what was saved.
    virtual bool editLinks(JoinedTables &links, DSN *dataSource, const QString &path, QWidget *parent) = 0;
    // Asks condition and parameter values while a search runs.
    virtual ReportPrompter *prompter(QWidget *parent) = 0;
    // The designer, modal, on the report's layout (the report keeps the
    // result and the file name it was saved under). False when no designer
    // can be shown.
    virtual bool design(Report *report, QWidget *parent) = 0;

    // The installed instance (never null); unless replaced, the library's windows.
    static ClientDialogs *instance();
    // Takes no ownership; nullptr restores the library's windows.
    static void setInstance(ClientDialogs *dialogs);
};

} // namespace Zemv
