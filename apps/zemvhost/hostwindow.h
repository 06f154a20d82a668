#pragma once

#include "dayplanner.h"
#include "hostoptions.h"
#include "zemvlibrary.h"

#include <QMainWindow>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

// The substitute host's main window: its menus call every export of the
// report library; a log shows each call's result and everything the library
// calls back. It accepts the report windows as dock widgets.
class HostWindow : public QMainWindow
{
    Q_OBJECT
public:
    HostWindow(ZemvLibrary *library, const HostOptions &options, QWidget *parent = nullptr);
    ~HostWindow() override;

    void log(const QString &line);
    // Callbacks of the library (through HostCallbacks).
    void onDrillDown(const QString &first, const QString &second, int kind);
    void onAddressLookup(int which);

    // Zemv_Init with the record filled from the command line.
    bool initialise();
    void runReport(const QString &name, const QString &hostParams);
    // Loads the day planner of dayCount days from first and starts it as a
    // DC report named name; the result of Zemv_StartDCReport.
    int startDayPlanner(const QString &name, const QDate &first, int dayCount, bool landscape);
    // The page callback's work: page pageNumber of the planner, at the
    // resolution Zemv_GetPageInfo gives. True while more pages follow.
    bool drawPlannerPage(QImage &page, int pageNumber);

private:
    void buildMenus();
    void buildCentre();
    void updateActions();
    QString selectedReport() const;
    QString askReportName(const QString &title, const QString &proposal);
    void refreshNames();
    void closeLibrary();
    void runSelected();
    void editSelected();
    void newReport();
    void deleteSelected();
    void openNavigator();
    void startDcReport();
    void runToFile();
    void editDefaults();
    void showPageInfo();
    void setDrillDownRegistered(bool on);
    void setLookupRegistered(bool on);
    QString databaseFile() const;
    void logResult(const QString &call, int rc);

    ZemvLibrary *m_lib;
    HostOptions m_options;
    bool m_initialised = false;
    QListWidget *m_reports;
    QLineEdit *m_params;
    QPlainTextEdit *m_log;
    QLabel *m_state;
    QList<QAction *> m_needInit;
    DayPlanner m_planner;
};
