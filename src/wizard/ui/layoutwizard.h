#pragma once

#include "report/ui/previewwindow.h"
#include "core/result.h"
#include "wizard/layoutchoices.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>

#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace Zemv {

class Report;
class ReportClient;

// "View Designer Wizard": the user describes a new view layout for the report
// open in a report window (title, tabular or form, paper, font size, logo,
// master fields, each linked table's detail fields, groups and margins) on
// five pages; Preview shows the layout in the engine's preview window and
// Create writes it to the layout path and closes with Accepted.
//
// A thin window: the list and margin rules are WizardLists and LayoutMargins,
// the layout comes from LayoutGenerator; the window maps its controls onto a
// LayoutChoices record. Detail-field changes go to the report window's slots
// at once and stay even when the wizard is cancelled.
class LayoutWizard : public QDialog
{
    Q_OBJECT

public:
    enum Page { GeneralPage, FieldsPage, LinkedTablesPage, GroupsPage, MarginsPage };

    // client: the report window's core after its search; layoutPath: the file to write.
    LayoutWizard(ReportClient *client, const QString &layoutPath, QWidget *parent = nullptr);
    ~LayoutWizard() override;

    QString layoutPath() const { return m_layoutPath; }

    // The group list from a sort-order text (items cut before " DESC", none
    // checked). Called before the window is shown.
    void loadGroupFields(const QString &sortOrderText);

    // The choices the controls hold now, or why not when a margin text
    // cannot be used.
    Result<LayoutChoices> choices() const;
    // Builds the layout into the wizard's own report; false with the reason
    // shown (a margin in ErrMes, anything else in a message box).
    bool buildLayout();
    Report *report() const { return m_report.get(); }
    PreviewWindow *previewWindow() const { return m_previewWindow; }

    // Selects a page the way Next and Prev do (hidden pages are skipped by them).
    void setCurrentPage(Page page);
    Page currentPage() const;

public Q_SLOTS:
    void next();
    void prior();
    void preview();
    void create();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildGeneralPage();
    void buildFieldsPage();
    void buildLinkedTablesPage();
    void buildGroupsPage();
    void buildMarginsPage();
    void resetChoices();
    void updateNavigation();
    void checkCreateOk();

    // Add, Remove, Move Up and Move Down of both pairs of lists; true when
    // the chosen list changed.
    bool addTo(QListWidget *available, QListWidget *chosen);
    bool removeFrom(QListWidget *chosen);
    bool moveIn(QListWidget *list, bool up);
    // Linked Tables page
    void fillLinkedTables();
    void linkedTableChosen(int index);
    void storeLinkedFields();
    int selectedLinkedTableNumber() const;
    QStringList linkedTableFields(int linkIndex) const;
    // Groups page
    void groupItemChanged(int row);
    // Margins page
    void marginValClick(const QString &pairName, bool up);
    void unitsClick(int id);

    QStringList availableMasterFields() const;
    QStringList marginTexts() const;
    void setMarginTexts(const QStringList &texts);

    ReportClient *m_client;
    QString m_layoutPath;
    std::unique_ptr<Report> m_report; // frWizRept
    QPointer<PreviewWindow> m_previewWindow;
    LayoutChoices::Units m_units = LayoutChoices::Inches;
    bool m_updatingGroups = false;

    QTabWidget *m_pages = nullptr;
    // General
    QLineEdit *m_title = nullptr;
    QButtonGroup *m_reportType = nullptr;
    QButtonGroup *m_orientation = nullptr;
    QComboBox *m_paperSize = nullptr;
    QSpinBox *m_fontSize = nullptr;
    QCheckBox *m_logo = nullptr;
    // Fields
    QListWidget *m_availList = nullptr;
    QListWidget *m_fieldList = nullptr;
    QCheckBox *m_usePageNum = nullptr;
    QCheckBox *m_usePrnDate = nullptr;
    QCheckBox *m_usePrnTime = nullptr;
    // Linked tables
    QComboBox *m_linkedTables = nullptr;
    QListWidget *m_detAvailList = nullptr;
    QListWidget *m_detFieldsList = nullptr;
    QPushButton *m_mvUpBtn = nullptr;
    QPushButton *m_mvDnBtn = nullptr;
    // Groups
    QListWidget *m_groupList = nullptr;
    QCheckBox *m_newGroupPage = nullptr;
    // Margins
    QLineEdit *m_margin[4] = {nullptr, nullptr, nullptr, nullptr};
    QButtonGroup *m_unitsGroup = nullptr;
    QLabel *m_errMes = nullptr;
    // Buttons
    QPushButton *m_prevBtn = nullptr;
    QPushButton *m_nextBtn = nullptr;
    QPushButton *m_previewBtn = nullptr;
    QPushButton *m_createBtn = nullptr;
};

} // namespace Zemv
