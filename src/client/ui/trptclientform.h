#pragma once

#include "rptclientcontrols.h"

#include "report/ui/previewwidget.h"
#include "report/ui/previewwindow.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QMenu;

namespace Zemv {

class DSN;
class ReportClient;
class RowSetModel;
class WindowDocker;
struct PreviewObject;

// The report window: defines a report's search and view, searches, shows the
// rows in the grid or the report in the embedded preview, prints and exports.
// A thin window over ReportClient, which holds the definition, the search and
// the report engine side; every message goes through UserDialogs, every
// other modal window through ClientDialogs.
//
// Modeless. Closing asks "Save Changes?" when there are unsaved changes and
// then hides the window (the opener decides whether it is deleted).
class TRptClientForm : public QWidget
{
    Q_OBJECT

public:
    // reportFileName: relative to the reports folder, name + ".rpt".
    TRptClientForm(DSN *dataSource, const QString &baseFolder, const QString &reportFileName,
                   QWidget *owner = nullptr);
    ~TRptClientForm() override;

    ReportClient &client() { return *m_client; }
    const RptClientControls &controls() const { return m_ui; }
    PreviewWidget *preview() const { return m_preview; }
    bool isModified() const;

    // Host parameters (Name=Value comma text), right after creation.
    void setHostParams(const QString &text);
    // The definition panel hidden, then the search or the view shown.
    void enterRunMode();
    // The definition panel shown.
    void enterDesignMode();

    // What the window does with the host: drill-down (table or data set
    // name, key string or tag, kind 1 from the report, 2 from the grid) and
    // the shared e-mail subject.
    using DrillDownHandler = std::function<void(const QString &first, const QString &second, int kind)>;
    void setDrillDownHandler(DrillDownHandler handler) { m_drillDown = std::move(handler); }
    void setMailSubjectAccess(std::function<QString()> get, std::function<void(const QString &)> set);

    WindowDocker *docker() const { return m_docker; }

    void setVisible(bool visible) override;

    // Renames the view of a report that the navigator renames: when the old
    // definition's view is the default one (old base name + ".fr3"), the
    // layout file follows the report and the old definition names the new
    // file. Full paths of the definition files.
    static bool RenameView(const QString &oldDefinitionPath, const QString &newDefinitionPath);

public slots:
    void SrcBtnClick();      // Search
    void ViewBtnClick();     // View
    void BitBtn9Click();     // Print
    void BitBtn10Click();    // Export
    void EditBtnClick();     // definition panel toggle
    void HelpBtnClick();
    void SaveBtnClick();
    void UpdateStatus();

private slots:
    void srcTblListChange(int index);
    void SortBtnClick();
    void editConditions();  // Conditions
    void editTableLinks();  // Table Links
    void OpenSQLBtnClick();
    void EditViewBtnClick();
    void ClearViewBtnClick();
    void FRBrowseClick();
    void FirstBtnClick();
    void PrevBtnClick();
    void NextBtnClick();
    void LastBtnClick();
    void ZoomLevelChange();
    void WheelZoomBtnClick(bool down);
    void FindBtnClick();
    void FindNextBtnClick();
    void OutlineBtnClick(bool down);
    void TopBtnClick(bool down);
    void DockBtnClick(bool down);
    void FullPageBtnClick();
    void PageWidthBtnClick();
    void fr100PctBtnClick();
    void TwoPageBtnClick();
    void MyGridDblClick();
    void Open1Click();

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
    void showGrid();
    void attachGrid();
    void detachGrid();
    bool askCreateView();
    bool showView();
    void ensurePreview();
    void destroyPreview();
    void showReportAgain();
    void setViewName(const QString &name);
    void updateMailSubject(const QString &viewName, bool onlyWhenEmpty);
    void moveGrid(int how);
    void onObjectClicked(const PreviewObject &object, Qt::MouseButton button);
    void setModified();
    bool gridHasOpenDataSet() const;

    std::unique_ptr<ReportClient> m_client;
    RptClientControls m_ui;
    RowSetModel *m_model;
    QPointer<PreviewWidget> m_preview;
    QPointer<PreviewWindow> m_ownPreview;
    QMenu *m_drillDownMenu;
    WindowDocker *m_docker = nullptr;
    DrillDownHandler m_drillDown;
    std::function<QString()> m_getSubject;
    std::function<void(const QString &)> m_setSubject;
    QString m_drillDataSet;
    QString m_drillTag;
    bool m_loading = false;
    bool m_wheelZoom = false;
};

} // namespace Zemv
