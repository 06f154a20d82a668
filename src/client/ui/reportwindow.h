#pragma once

#include "previewtoolbar.h"
#include "reportwindowcontrols.h"

#include "client/dcreport.h"
#include "core/logs.h"
#include "mail/ui/mailpanel.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QMenu;
class QShortcut;

namespace Zemv {

class Session;

class DSN;
class PreviewWidget;
class PreviewWindow;
class ReportClient;
class ReportMailing;
class RowFetch;
class WindowDocker;
struct PreviewObject;

// The report window ("TRptClientForm"): defines a report's search and view,
// searches, shows the rows in the grid or the report in the embedded
// preview, prints and exports. A thin window over ReportClient, which holds
// the definition, the search and the report engine side; every message goes
// through UserDialogs, every other modal window through ClientDialogs.
//
// Modeless. Closing asks "Save Changes?" when there are unsaved changes and
// then hides the window (the opener decides whether it is deleted).
class ReportWindow : public QWidget
{
    Q_OBJECT

public:
    // reportFileName: relative to the session's reports folder, name + ".rpt".
    ReportWindow(const Session &session, const QString &reportFileName, QWidget *owner = nullptr);
    ~ReportWindow() override;

    ReportClient &client() { return *m_client; }
    const ReportWindowControls &controls() const { return m_ui; }
    // The embedded report, or null before the first view.
    PreviewWidget *preview() const;
    bool isModified() const;
    // Reads the rest of the grid's rows after a search shows the first ones.
    RowFetch *rowFetch() const { return m_fetch; }
    // Rows a search reads before the grid shows them; the rest follow from
    // the event loop.
    static constexpr int FirstRows = 200;

    // Host parameters (Name=Value comma text), right after creation.
    void setHostParams(const QString &text);
    // The definition panel hidden, then the search or the view shown.
    void enterRunMode();
    // The definition panel shown.
    void enterDesignMode();
    // DC mode: a report of the pictures the host draws (dcreport.h). The
    // definition controls, Search and View go; the pages are prepared in
    // the preview as the host draws them; Print and Export work on them.
    // False (the user told) when the settings are refused.
    bool startDCReport(DCPageSource::DrawPage drawPage, const DCPageSettings &settings);
    DCReport *dcReport() const { return m_dc.get(); }

    // Where a drill-down starts; the values are the kinds the host's
    // drill-down callback receives.
    enum class DrillDownKind { FromReport = 1, FromGrid = 2 };
    // What the window does with the host: drill-down (table or data set
    // name, key string or tag, and where it started) and the shared e-mail
    // subject.
    using DrillDownHandler =
        std::function<void(const QString &first, const QString &second, DrillDownKind kind)>;
    void setDrillDownHandler(DrillDownHandler handler) { m_drillDown = std::move(handler); }
    void setMailSubjectAccess(std::function<QString()> get, std::function<void(const QString &)> set);
    // The host's mail defaults and address book for the mail panel.
    void setMailHost(MailPanel::DefaultsSource defaults, MailPanel::AddressLookup lookup);

    WindowDocker *docker() const { return m_docker; }

    void setVisible(bool visible) override;

    // Renames the view of a report that the navigator renames: when the old
    // definition's view is the default one (old base name + ".fr3"), the
    // layout file follows the report and the old definition names the new
    // file. Full paths of the definition files; a failure is logged to `logs`.
    static bool renameView(const QString &oldDefinitionPath, const QString &newDefinitionPath,
                           const LogSink &logs = LogSink());

public slots:
    void search();
    void viewReport();
    void print();
    void exportReport();
    void toggleDefinitionPanel();
    void showHelp();
    void saveDefinition();
    void updateStatus();
    // Stops reading the grid's rows; those read so far stay.
    void cancelFetch();

private slots:
    void selectSourceTable(int index);
    void editSortOrder();
    void editConditions();
    void editTableLinks();
    void openCustomQueryEditor();
    void editView();
    void clearView();
    void browseView();
    void newView();
    void navigate(NavigationMove move);
    void setZoom(double factor);
    void setZoomMode(PreviewLayout::ZoomMode mode);
    void zoomToActualSize();
    void setWheelZoom(bool on);
    void find();
    void findNext();
    void setOutlineVisible(bool visible);
    void setKeepOnTop(bool on);
    void setAllowDock(bool on);
    void drillDownFromGrid();
    void drillDownFromReport();

protected:
    void closeEvent(QCloseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void connectControls();
    void fillSourceTables();
    void loadDefinition();
    void applyDefinition();
    void updateEnabling();
    // The custom query's field list for the condition and sort order windows
    // (empty for a configured table).
    QString customQueryFieldText();
    // The grid's rows no longer match the search definition.
    void closeGridDataSet();
    void showDefinitionPanel(bool on);
    void takeWindowState();
    bool runSearch();
    bool searchWhenNeeded();
    // Every row of the search for the report, print, export and mail (see
    // the definition); false when there is none or reading failed.
    bool searchAllRows(bool searchAgain);
    void startFetch();
    void onFetchFinished();
    void showSearchMessages();
    void showGrid();
    void attachGrid();
    void detachGrid();
    bool askCreateView();
    // New View: the layout wizard writes a new view; true when it did.
    bool createView(bool thenView);
    bool showView();
    void showReportAgain();
    void setViewName(const QString &name);
    void updateMailSubject(const QString &viewName, bool onlyWhenEmpty);
    void onObjectClicked(const PreviewObject &object, Qt::MouseButton button);
    void setModified();
    bool gridHasOpenDataSet() const;
    bool isPreparing() const;

    std::unique_ptr<ReportClient> m_client;
    std::unique_ptr<DCReport> m_dc; // set: DC mode
    ReportWindowControls m_ui;
    QPointer<PreviewWindow> m_ownPreview;
    QMenu *m_drillDownMenu;
    WindowDocker *m_docker = nullptr;
    RowFetch *m_fetch = nullptr;
    QShortcut *m_cancelFetchKey = nullptr;
    ReportMailing *m_mailing = nullptr;
    DrillDownHandler m_drillDown;
    std::function<QString()> m_getSubject;
    std::function<void(const QString &)> m_setSubject;
    // Where the last export wrote its files, kept in the status line until
    // the next search.
    QString m_exportNote;
    QString m_drillDataSet;
    QString m_drillTag;
    bool m_loading = false;
};

} // namespace Zemv
