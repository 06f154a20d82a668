#pragma once

#include "layoutchoices.h"

#include "core/session.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace Zemv {

class DSN;
class ReportClient;
class ReportPrompter;

// New View without a window: loads a saved report, runs its search, builds a
// layout from the choices with LayoutGenerator and saves it as the report's
// view (through a temporary file renamed over the target, so an existing view
// is replaced whole or not at all). The command line's new-view uses it; the
// wizard window shares its naming rules.
class NewViewBuilder
{
public:
    enum BuildOutcome {
        Ok = 0,
        ReportNotFound, // no definition file of that name
        BadRequest,     // a view name, field, group or linked table the report cannot take
        Exists,         // the view file exists and replacing it was not allowed
        Cancelled,      // a prompt had no answer
        SearchFailed,
        BuildFailed,    // the choices make no layout (margins, font size...)
        WriteFailed,    // the view or the definition could not be written
    };

    struct Request {
        QString reportName;      // Sched\Daily
        QString viewName;        // empty: the report's view name, else the default one
        LayoutChoices choices;   // an empty title becomes "<view file name> Report"
        // Detail fields per linked table (table name, fields); tables not
        // named keep the field lists the report's links give them.
        QList<QPair<QString, QStringList>> detailFields;
        QString hostParams;      // Name=Value comma text, as for a run
        bool replace = false;    // an existing view file may be replaced
    };

    // Works in the session's reports folder, over its data source.
    explicit NewViewBuilder(const Session &session);

    void setPrompter(ReportPrompter *prompter) { m_prompter = prompter; }

    BuildOutcome create(const Request &request);

    QString errorString() const { return m_error; }
    QStringList warnings() const { return m_warnings; }
    QString viewName() const { return m_viewName; }
    QString writtenFile() const { return m_written; }
    // Where the view that was replaced is kept; empty when none was.
    QString backupFile() const { return m_backup; }
    // True when the definition file was given the new view name.
    bool definitionUpdated() const { return m_definitionUpdated; }

    // --- naming rules shared with the report window ------------------------
    // The view name New View works with: the definition's, else the report
    // file name with ".fr3" (Sched\Daily.rpt -> Sched\Daily.fr3); never with
    // a leading "\".
    static QString proposedViewName(const QString &currentViewName, const QString &reportFileName);
    // The wizard's start title: the layout file's name without extension + " Report".
    static QString defaultTitle(const QString &layoutPath);
    // Whether a view name names a layout file (".fr3", any letter case).
    static bool isLayoutName(const QString &viewName);

private:
    BuildOutcome fail(BuildOutcome outcome, const QString &error);
    BuildOutcome checkFields(ReportClient &client, const Request &request);

    Session m_session;
    ReportPrompter *m_prompter = nullptr;
    QString m_error;
    QStringList m_warnings;
    QString m_viewName;
    QString m_written;
    QString m_backup;
    bool m_definitionUpdated = false;
};

} // namespace Zemv
