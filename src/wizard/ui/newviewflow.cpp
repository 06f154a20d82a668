/*
 * Runs the steps that create a new view layout for a report client. It first makes sure the
 * search's main data set has data, calling the search hook once if it does not. It then derives
 * the view name and passes it to the subject hook, and resolves the layout path. If the layout
 * file already exists it asks before overwriting, and finally it runs a wizard: the hook, or
 * LayoutWizard when the hook is empty. run returns Created, Cancelled or Failed, and keeps the
 * name and path it derived for viewName() and layoutPath().
 */
#include "newviewflow.h"

#include "layoutwizard.h"

#include "client/reportclient.h"
#include "client/rowsetdataset.h"
#include "core/layoutbackup.h"
#include "core/userdialogs.h"
#include "wizard/newviewbuilder.h"

#include <QFileInfo>

namespace Zemv {

NewViewFlow::NewViewFlow(ReportClient &client, QWidget *parent, Hooks hooks)
    : m_client(client), m_parent(parent), m_hooks(std::move(hooks))
{
}

bool NewViewFlow::askCreateView(QWidget *parent)
{
    // Only Yes gives true; No or any other answer gives false.
    return UserDialogs::instance()->askWithCaption(createViewCaption, createViewQuestion, UserDialogs::YesNo, parent)
        == UserDialogs::Yes;
}

QString NewViewFlow::overwriteQuestionFor(const QString &viewName, const QString &layoutPath)
{
    return LayoutBackup::replaceQuestion(viewName, layoutPath);
}

NewViewFlow::FlowOutcome NewViewFlow::run()
{
    // The wizard offers the fields of what the search publishes.
    const RowSetDataSet *main = m_client.search().mainDataSet();
    // The search hook runs only when no usable data exists. Without a hook, or when the hook
    // returns false, the flow fails. Otherwise the data set is fetched again, because the earlier
    // pointer was null or empty.
    if (!main || !main->hasData()) {
        if (!m_hooks.search || !m_hooks.search())
            return Failed;
        main = m_client.search().mainDataSet();
        if (!main || !main->hasData())
            return Failed;
    }

    // The name is proposed from the definition's view name and the report file name. It is stored
    // before any check, so viewName() holds it even after Failed or Cancelled.
    m_viewName = NewViewBuilder::proposedViewName(m_client.definition().viewName(), m_client.reportFileName());
    if (m_hooks.setSubject)
        m_hooks.setSubject(m_viewName);

    const Zemv::Result<QString> layoutPath = m_client.render().viewPath(m_viewName);
    // A name the renderer refuses is reported with both the name and the reason, and the flow
    // fails before any question is asked.
    if (!layoutPath) {
        UserDialogs::instance()->message(
            QStringLiteral("Invalid view name \"%1\": %2").arg(m_viewName, layoutPath.errorString()),
            UserDialogs::Error, m_parent);
        return Failed;
    }
    m_layoutPath = layoutPath.value();
    // The overwrite question is asked only when the file exists. Any answer other than Yes cancels
    // before the wizard runs, so nothing is written.
    if (QFileInfo::exists(m_layoutPath)
        && UserDialogs::instance()->askWithCaption(overwriteCaption, overwriteQuestionFor(m_viewName, m_layoutPath),
                                                   UserDialogs::YesNo, m_parent)
               != UserDialogs::Yes)
        return Cancelled;

    bool written = false;
    // A runWizard hook replaces the whole default step, including loading the group fields from
    // the sort order.
    if (m_hooks.runWizard) {
        written = m_hooks.runWizard(m_client, m_layoutPath, m_parent);
    } else {
        LayoutWizard wizard(&m_client, m_layoutPath, m_parent);
        wizard.loadGroupFields(m_client.definition().order());
        written = wizard.exec() == QDialog::Accepted;
    }
    // The default wizard counts as having written the layout only when it ends as Accepted.
    return written ? Created : Cancelled;
}

} // namespace Zemv
