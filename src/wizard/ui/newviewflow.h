#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace Zemv {

class ReportClient;

// New View of a report window: search when the main table publishes nothing,
// the view name (the report's, else the report file's name with ".fr3"), the
// mail subject, "Overwrite?" under the caption "Report already Exists" when
// the layout file exists (naming it and its backup), then the layout wizard. The window keeps its own
// part: showing the view name and the view afterwards.
class NewViewFlow
{
public:
    enum FlowOutcome {
        Created,   // the wizard wrote the layout; viewName() is the new view
        Cancelled, // the user said No or closed the wizard: nothing written
        Failed     // the search found nothing to lay out, or the name was refused (shown)
    };

    struct Hooks {
        // The window's search (prompts, grid); false when it did not open the main table.
        std::function<bool()> search;
        // The shared mail subject for a view name (may be empty: none).
        std::function<void(const QString &viewName)> setSubject;
        // Shows the wizard modally; true when it wrote the layout. Empty: the
        // layout wizard window, given the report's sort order for its groups.
        std::function<bool(ReportClient &client, const QString &layoutPath, QWidget *parent)> runWizard;
    };

    static inline const QString overwriteQuestion = QStringLiteral("Overwrite?");
    // The overwrite question naming the view and where its present content
    // goes (the layout wizard keeps it as <name>.fr3.bak).
    static QString overwriteQuestionFor(const QString &viewName, const QString &layoutPath);
    static inline const QString overwriteCaption = QStringLiteral("Report already Exists");
    static inline const QString createViewQuestion =
        QStringLiteral("In order to View or Print, you need to create a View Layout.\nDo you want to create a view now?");
    static inline const QString createViewCaption = QStringLiteral("Create View");

    NewViewFlow(ReportClient &client, QWidget *parent, Hooks hooks);

    FlowOutcome run();
    QString viewName() const { return m_viewName; }
    QString layoutPath() const { return m_layoutPath; }

    // The View/Print question for a report without a view: true on Yes.
    static bool askCreateView(QWidget *parent);

private:
    ReportClient &m_client;
    QWidget *m_parent;
    Hooks m_hooks;
    QString m_viewName;
    QString m_layoutPath;
};

} // namespace Zemv
