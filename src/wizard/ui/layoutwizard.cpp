/*
 * Runs a modal five-page tab dialog that collects the options for a new view layout and turns them
 * into a report layout. The constructor builds the pages once, and each programmatic show resets
 * the controls from the ReportClient: master fields, linked tables and default margins. The group
 * list is filled separately by loadGroupFields. Both pairs of lists are edited through WizardLists
 * on string copies, and the widgets are rebuilt from the result; detail-field edits are written
 * straight into the client's search slot. Preview and Create both call buildLayout, which gathers
 * a LayoutChoices record through choices() and has LayoutGenerator fill m_report.
 */
#include "layoutwizard.h"

#include "core/helptopics.h"
#include "core/layoutbackup.h"
#include "core/ui/helpviewer.h"
#include "core/ui/windowplacement.h"

#include "client/reportclient.h"
#include "client/rowsetdataset.h"
#include "core/userdialogs.h"
#include "data/dsn.h"
#include "data/tablelist.h"
#include "report/model/report.h"
#include "report/ui/previewwindow.h"
#include "wizard/layoutgenerator.h"
#include "wizard/layoutmargins.h"
#include "wizard/layoutsources.h"
#include "wizard/newviewbuilder.h"
#include "wizard/wizardlists.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace Zemv {

namespace {

// The design size of the dialog, used as a lower bound; the constructor widens it when the
// layout's size hint needs more room.
constexpr int clientWidth = 573;
constexpr int clientHeight = 334;
// Indexed by side in the order Top, Bottom, Left, Right. The names become the object names of the
// margin edits and the base of the arrow pairs' names, so marginValClick depends on this order.
const char *const marginNames[4] = {"MarginTop", "MarginBottom", "MarginLeft", "MarginRight"};
const char *const marginLabels[4] = {"Top", "Bottom", "Left", "Right"};

// Sets a widget's object name and returns the same pointer, so a widget can be created and named
// in one expression.
template <typename W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Turning off autoDefault keeps a focused button from taking the Enter key, so Enter goes to the
// one button that setDefault marks (Create).
QPushButton *button(QWidget *parent, const char *name, const QString &text)
{
    auto *b = named(new QPushButton(text, parent), name);
    b->setAutoDefault(false);
    return b;
}

// A list with its caption above it.
QListWidget *captionedList(QWidget *parent, QBoxLayout *into, const char *name, const QString &caption)
{
    // The list gets stretch 1 inside its column, and the column gets stretch 1 in the row, so two
    // captioned lists in a row share its width evenly.
    auto *box = new QVBoxLayout;
    box->setSpacing(3);
    auto *list = named(new QListWidget(parent), name);
    auto *label = new QLabel(caption, parent);
    label->setBuddy(list);
    box->addWidget(label);
    box->addWidget(list, 1);
    into->addLayout(box, 1);
    return list;
}

// A radio group: the box carries the group's name, the buttons their captions.
QGroupBox *radioGroup(QWidget *parent, const char *name, const QString &caption, const QStringList &items,
                      QButtonGroup **group)
{
    // Button ids equal the item indices, so checkedId() maps straight to the order of the
    // captions, for example 1 for the second item.
    auto *box = named(new QGroupBox(caption, parent), name);
    auto *layout = new QVBoxLayout(box);
    *group = new QButtonGroup(box);
    // The group starts with its first button checked, so items must hold at least one entry;
    // otherwise button(0) has no button to check.
    for (int i = 0; i < items.size(); ++i) {
        auto *r = new QRadioButton(items.at(i), box);
        layout->addWidget(r);
        (*group)->addButton(r, i);
    }
    (*group)->button(0)->setChecked(true);
    return box;
}

// A current item that is not selected counts as no row. After clearSelection, for example, this
// returns -1 even though the list still has a current item.
int currentRow(const QListWidget *list)
{
    const QListWidgetItem *item = list->currentItem();
    return item && item->isSelected() ? list->row(item) : -1;
}

// Copies the item texts in row order; the WizardLists helpers work on this copy instead of the
// widget.
QStringList texts(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out.append(list->item(i)->text());
    return out;
}

// Replaces all items; a selection index outside 0..count-1 (such as -1) leaves no row made
// current.
void setTexts(QListWidget *list, const QStringList &items, int selected)
{
    list->clear();
    list->addItems(items);
    if (selected >= 0 && selected < list->count())
        list->setCurrentRow(selected);
}

// The four buttons of an available/chosen pair of lists.
struct MoveButtons {
    // Pointers to buttons owned by the parent widget; callers connect them, and the Linked Tables
    // page keeps up and down.
    QPushButton *add, *remove, *up, *down;
};

MoveButtons moveButtons(QWidget *parent, QBoxLayout *into, const char *add, const char *remove, const char *up,
                        const char *down)
{
    // The stretches above and below center the four buttons vertically, and a 12-pixel gap
    // separates Add/Remove from Move Up/Move Down.
    auto *col = new QVBoxLayout;
    col->addStretch(1);
    MoveButtons b{button(parent, add, QStringLiteral("Add")), button(parent, remove, QStringLiteral("Remove")),
                  button(parent, up, QStringLiteral("Move Up")), button(parent, down, QStringLiteral("Move Down"))};
    b.add->setIcon(parent->style()->standardIcon(QStyle::SP_ArrowRight));
    b.remove->setIcon(parent->style()->standardIcon(QStyle::SP_ArrowLeft));
    b.up->setIcon(parent->style()->standardIcon(QStyle::SP_ArrowUp));
    b.down->setIcon(parent->style()->standardIcon(QStyle::SP_ArrowDown));
    for (QPushButton *p : {b.add, b.remove})
        col->addWidget(p);
    col->addSpacing(12);
    for (QPushButton *p : {b.up, b.down})
        col->addWidget(p);
    col->addStretch(1);
    into->addLayout(col);
    return b;
}

} // namespace

// Builds all five pages in tab order, because the Page enum values are used as tab indices. The
// navigation and action buttons follow. The controls get their real values from resetChoices when
// the dialog is shown.
LayoutWizard::LayoutWizard(ReportClient *client, const QString &layoutPath, QWidget *parent)
    : QDialog(parent), m_client(client), m_layoutPath(layoutPath), m_report(std::make_unique<Report>())
{
    // The object name is also the key the Help button uses to look up its page, and it does that
    // when clicked.
    setObjectName(QStringLiteral("TfrWizard"));
    WindowPlacement::manage(this);
    HelpViewer::installF1(this, HelpTopics::pageForName(QStringLiteral("TfrWizard")));
    setWindowTitle(QStringLiteral("View Designer Wizard"));
    setModal(true);

    m_pages = named(new QTabWidget(this), "pgCtl");
    buildGeneralPage();
    buildFieldsPage();
    buildLinkedTablesPage();
    buildGroupsPage();
    buildMarginsPage();
    // Switching pages clears ErrMes, so any message meant to stay visible must be set after the
    // page change.
    connect(m_pages, &QTabWidget::currentChanged, this, [this] {
        updateNavigation();
        m_errMes->clear();
    });

    m_prevBtn = button(this, "PrevBtn", QStringLiteral("<< Prev"));
    m_nextBtn = button(this, "NextBtn", QStringLiteral("Next >>"));
    auto *help = button(this, "HelpBtn", QStringLiteral("Help"));
    connect(help, &QPushButton::clicked, this,
            [this] { HelpViewer::showPage(HelpTopics::pageForName(objectName()), this); });
    auto *cancel = button(this, "CancelBtn", QStringLiteral("Cancel"));
    m_previewBtn = button(this, "PreviewBtn", QStringLiteral("Preview"));
    m_createBtn = button(this, "CreateBtn", QStringLiteral("Create"));
    // Create is the only default button; every other button turns autoDefault off.
    m_createBtn->setDefault(true);
    connect(m_prevBtn, &QPushButton::clicked, this, &LayoutWizard::prior);
    connect(m_nextBtn, &QPushButton::clicked, this, &LayoutWizard::next);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_previewBtn, &QPushButton::clicked, this, &LayoutWizard::preview);
    connect(m_createBtn, &QPushButton::clicked, this, &LayoutWizard::create);

    auto *row = new QHBoxLayout;
    row->addWidget(m_prevBtn);
    row->addWidget(m_nextBtn);
    row->addStretch(1);
    row->addWidget(help);
    row->addWidget(cancel);
    row->addSpacing(12);
    row->addWidget(m_previewBtn);
    row->addWidget(m_createBtn);

    auto *main = new QVBoxLayout(this);
    main->addWidget(m_pages, 1);
    main->addLayout(row);

    // A fixed dialog: the design size, or what the fonts of this machine need.
    const QSize hint = sizeHint();
    // Example: a size hint of 610x300 gives a fixed size of 610x334.
    setFixedSize(std::max(clientWidth, hint.width()), std::max(clientHeight, hint.height()));
}

// The preview window is a child of the dialog; the QPointer is null if the user already closed it,
// because WA_DeleteOnClose has then deleted it.
LayoutWizard::~LayoutWizard()
{
    if (m_previewWindow)
        delete m_previewWindow.data();
}

// --- pages ------------------------------------------------------------------

void LayoutWizard::buildGeneralPage()
{
    // The General page has a two-column grid of labels and controls, with paper size, font size
    // and logo in a nested grid on the right.
    auto *page = named(new QWidget, "GenTab");
    auto *grid = new QGridLayout(page);
    m_title = named(new QLineEdit(page), "ReportTitle");
    auto *titleLabel = new QLabel(QStringLiteral("Report Title"), page);
    titleLabel->setBuddy(m_title);
    grid->addWidget(titleLabel, 0, 0);
    grid->addWidget(m_title, 0, 1, 1, 3);

    grid->addWidget(radioGroup(page, "ReptType", QStringLiteral("Report Type"),
                               {QStringLiteral("Tabular (one column per field)"),
                                QStringLiteral("Form (one page per record)")},
                               &m_reportType),
                    1, 0, 2, 2);
    grid->addWidget(radioGroup(page, "Orientation", QStringLiteral("Orientation"),
                               {QStringLiteral("Portrait"), QStringLiteral("Landscape")}, &m_orientation),
                    3, 0, 2, 2);
    // Clicks on either radio group re-check whether Create can be enabled.
    connect(m_reportType, &QButtonGroup::idClicked, this, &LayoutWizard::checkCreateOk);
    connect(m_orientation, &QButtonGroup::idClicked, this, &LayoutWizard::checkCreateOk);

    m_paperSize = named(new QComboBox(page), "PaperSize");
    m_paperSize->addItems(LayoutChoices::paperSizeNames());
    auto *paperLabel = new QLabel(QStringLiteral("Paper Size"), page);
    paperLabel->setBuddy(m_paperSize);
    m_fontSize = named(new QSpinBox(page), "FontSizeBox");
    // The spin box limits the font size to LayoutChoices' range, so choices() never sees a value
    // outside it.
    m_fontSize->setRange(LayoutChoices::minFontSize, LayoutChoices::maxFontSize);
    m_fontSize->setValue(LayoutChoices::defaultFontSize);
    m_fontSize->setSuffix(QStringLiteral(" pt"));
    auto *fontLabel = new QLabel(QStringLiteral("Font Size"), page);
    fontLabel->setBuddy(m_fontSize);
    m_logo = named(new QCheckBox(QStringLiteral("Include Company Logo"), page), "CompLogoImg");

    auto *right = new QGridLayout;
    right->addWidget(paperLabel, 0, 0);
    right->addWidget(m_paperSize, 1, 0, 1, 2);
    right->addWidget(fontLabel, 2, 0);
    right->addWidget(m_fontSize, 3, 0);
    right->addWidget(m_logo, 4, 0, 1, 2);
    right->setRowStretch(5, 1);
    grid->addLayout(right, 1, 2, 4, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(5, 1);
    m_pages->addTab(page, QStringLiteral("General"));
}

void LayoutWizard::buildFieldsPage()
{
    // Available fields on the left, chosen fields on the right and the move buttons between them.
    // The system-field checkboxes start checked.
    auto *page = named(new QWidget, "FieldsTab");
    auto *row = new QHBoxLayout(page);
    m_availList = captionedList(page, row, "AvailList", QStringLiteral("Available Fields"));
    const MoveButtons b = moveButtons(page, row, "BitBtn9", "BitBtn10", "srtMvUp", "srtMvDown");
    m_fieldList = captionedList(page, row, "FieldList", QStringLiteral("Fields to Include"));

    auto *system = new QGroupBox(QStringLiteral("System Fields"), page);
    auto *col = new QVBoxLayout(system);
    m_usePageNum = named(new QCheckBox(QStringLiteral("Page #"), system), "UsePageNum");
    m_usePrnDate = named(new QCheckBox(QStringLiteral("Print Date"), system), "UsePrnDate");
    m_usePrnTime = named(new QCheckBox(QStringLiteral("Print Time"), system), "UsePrnTime");
    for (QCheckBox *c : {m_usePageNum, m_usePrnDate, m_usePrnTime}) {
        c->setChecked(true);
        col->addWidget(c);
    }
    col->addStretch(1);
    row->addWidget(system);

    // The Fields page only edits the widget lists; choices() reads them later, so nothing is
    // stored on each click.
    connect(b.add, &QPushButton::clicked, this, [this] { addTo(m_availList, m_fieldList); });
    connect(b.remove, &QPushButton::clicked, this, [this] { removeFrom(m_fieldList); });
    connect(b.up, &QPushButton::clicked, this, [this] { moveIn(m_fieldList, true); });
    connect(b.down, &QPushButton::clicked, this, [this] { moveIn(m_fieldList, false); });
    // Double-clicking an available field works like Add.
    connect(m_availList, &QListWidget::itemDoubleClicked, this, [this] { addTo(m_availList, m_fieldList); });
    m_pages->addTab(page, QStringLiteral("Fields"));
}

void LayoutWizard::buildLinkedTablesPage()
{
    // The tab holds the linked-table chooser and one list pair for the chosen table's detail
    // fields. resetChoices hides the tab when the definition has no links.
    auto *page = named(new QWidget, "DetFieldsTab");
    auto *col = new QVBoxLayout(page);
    auto *top = new QHBoxLayout;
    m_linkedTables = named(new QComboBox(page), "LinkedTableNames");
    auto *label = new QLabel(QStringLiteral("Linked Table"), page);
    label->setBuddy(m_linkedTables);
    top->addWidget(label);
    top->addWidget(m_linkedTables, 1);
    top->addStretch(1);
    col->addLayout(top);
    auto *row = new QHBoxLayout;
    m_detAvailList = captionedList(page, row, "DetAvailList", QStringLiteral("Available Fields"));
    const MoveButtons b = moveButtons(page, row, "AddBtn", "RmvBtn", "MvUpBtn", "MvDnBtn");
    m_detFieldsList = captionedList(page, row, "DetFieldsList", QStringLiteral("Fields in Report View"));
    col->addLayout(row, 1);
    // Kept as members because storeLinkedFields enables them only when the chosen list has at
    // least two fields.
    m_mvUpBtn = b.up;
    m_mvDnBtn = b.down;
    m_mvUpBtn->setEnabled(false);
    m_mvDnBtn->setEnabled(false);

    // Choosing another table reloads both lists from that table and its search slot.
    connect(m_linkedTables, &QComboBox::currentIndexChanged, this, &LayoutWizard::linkedTableChosen);
    // Every change of the detail fields goes to the slot at once.
    auto store = [this](bool changed) {
        // Each button handler returns whether the chosen list changed, so unchanged clicks
        // (nothing selected, or already at the edge) write nothing to the slot.
        if (changed)
            storeLinkedFields();
    };
    connect(b.add, &QPushButton::clicked, this, [this, store] { store(addTo(m_detAvailList, m_detFieldsList)); });
    connect(b.remove, &QPushButton::clicked, this, [this, store] { store(removeFrom(m_detFieldsList)); });
    connect(b.up, &QPushButton::clicked, this, [this, store] { store(moveIn(m_detFieldsList, true)); });
    connect(b.down, &QPushButton::clicked, this, [this, store] { store(moveIn(m_detFieldsList, false)); });
    connect(m_detAvailList, &QListWidget::itemDoubleClicked, this,
            [this, store] { store(addTo(m_detAvailList, m_detFieldsList)); });
    m_pages->addTab(page, QStringLiteral("Linked Tables"));
}

void LayoutWizard::buildGroupsPage()
{
    // The group list items are checkable; loadGroupFields creates them, and groupItemChanged keeps
    // the set of checks consistent.
    auto *page = named(new QWidget, "GrpTab");
    auto *col = new QVBoxLayout(page);
    m_groupList = named(new QListWidget(page), "GroupList");
    auto *label = new QLabel(QStringLiteral("Fields to Group on:"), page);
    label->setBuddy(m_groupList);
    m_newGroupPage = named(new QCheckBox(QStringLiteral("New Page for Each Group"), page), "NewGroupPageBox");
    col->addWidget(label);
    col->addWidget(m_groupList, 1);
    col->addWidget(m_newGroupPage);
    // itemChanged fires for any item change, including the check changes groupItemChanged makes
    // itself, which its m_updatingGroups flag then ignores.
    connect(m_groupList, &QListWidget::itemChanged, this,
            [this](QListWidgetItem *item) { groupItemChanged(m_groupList->row(item)); });
    m_pages->addTab(page, QStringLiteral("Groups"));
}

void LayoutWizard::buildMarginsPage()
{
    auto *page = named(new QWidget, "MarginTab");
    auto *grid = new QGridLayout(page);
    // Two sides per row: side/2 gives the row and (side%2)*3 the first column. Top goes to (0,0),
    // Bottom to (0,3), Left to (1,0) and Right to (1,3). Each side takes three columns: label,
    // edit and arrows.
    for (int side = 0; side < 4; ++side) {
        m_margin[side] = named(new QLineEdit(page), marginNames[side]);
        m_margin[side]->setMaximumWidth(90);
        m_margin[side]->setAlignment(Qt::AlignRight);
        auto *label = new QLabel(QLatin1String(marginLabels[side]), page);
        label->setBuddy(m_margin[side]);
        // The up/down pair is found by its name, as the edit it belongs to.
        const QString pairName = QLatin1String(marginNames[side]) + QStringLiteral("Val");
        auto *pair = new QWidget(page);
        pair->setObjectName(pairName);
        auto *pairLayout = new QVBoxLayout(pair);
        pairLayout->setContentsMargins(0, 0, 0, 0);
        pairLayout->setSpacing(0);
        for (bool up : {true, false}) {
            auto *arrow = new QToolButton(pair);
            arrow->setObjectName(pairName + (up ? QStringLiteral("Up") : QStringLiteral("Down")));
            arrow->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
            // Auto-repeat sends repeated clicks while an arrow is held, so each repeat steps the
            // margin once more.
            arrow->setAutoRepeat(true);
            arrow->setFixedSize(18, 12);
            pairLayout->addWidget(arrow);
            connect(arrow, &QToolButton::clicked, this, [this, pairName, up] { marginValClick(pairName, up); });
        }
        const int r = side / 2, c = (side % 2) * 3;
        grid->addWidget(label, r, c, Qt::AlignRight);
        grid->addWidget(m_margin[side], r, c + 1);
        grid->addWidget(pair, r, c + 2, Qt::AlignLeft);
    }
    // The Units group sits in column 6, spanning both margin rows. Its ids follow the caption
    // order Inches, cm and are cast to LayoutChoices::Units in unitsClick.
    auto *units = radioGroup(page, "Units", QStringLiteral("Units"), {QStringLiteral("Inches"), QStringLiteral("cm")},
                             &m_unitsGroup);
    connect(m_unitsGroup, &QButtonGroup::idClicked, this, &LayoutWizard::unitsClick);
    grid->addWidget(units, 0, 6, 2, 1);
    // ErrMes shows margin errors in dark red across all seven columns under the margin edits.
    m_errMes = named(new QLabel(page), "ErrMes");
    QPalette pal = m_errMes->palette();
    pal.setColor(QPalette::WindowText, QColor(170, 0, 0));
    m_errMes->setPalette(pal);
    m_errMes->setWordWrap(true);
    grid->addWidget(m_errMes, 2, 0, 1, 7);
    grid->setRowStretch(3, 1);
    // Stretching the empty column 7 keeps the margin controls packed on the left.
    grid->setColumnStretch(7, 1);
    m_pages->addTab(page, QStringLiteral("Margins"));
}

// --- show and reset ---------------------------------------------------------

void LayoutWizard::showEvent(QShowEvent *event)
{
    // Spontaneous shows come from the window system, for example restoring a minimized window.
    // Only a show requested by code resets the choices, so reopening from the taskbar keeps the
    // user's work.
    if (!event->spontaneous())
        resetChoices();
    QDialog::showEvent(event);
}

// Returns every page to its starting state except the group list, which keeps whatever
// loadGroupFields put in it.
void LayoutWizard::resetChoices()
{
    m_prevBtn->setEnabled(false);
    m_nextBtn->setEnabled(true);
    m_createBtn->setEnabled(true);
    // Setting the index emits currentChanged only when it changes, so the button states set just
    // above are fixed up by updateNavigation at the end.
    m_pages->setCurrentIndex(GeneralPage);
    m_errMes->clear();

    // The margin texts are inches: the unit goes back to inches with them.
    m_unitsGroup->button(LayoutChoices::Inches)->setChecked(true);
    m_units = LayoutChoices::Inches;
    // All four sides get the same default text, half an inch formatted by LayoutMargins.
    setMarginTexts(QStringList(4, LayoutMargins().format(0.5, LayoutChoices::Inches)));
    m_orientation->button(0)->setChecked(true);
    m_reportType->button(0)->setChecked(true);

    m_title->setText(NewViewBuilder::defaultTitle(m_layoutPath));
    m_paperSize->setCurrentIndex(0);
    m_fontSize->setValue(LayoutChoices::defaultFontSize);
    m_fieldList->clear();

    // This must run before updateNavigation, because it decides whether the Linked Tables tab is
    // visible, and that changes which tab is last.
    fillLinkedTables();
    setTexts(m_availList, availableMasterFields(), -1);
    updateNavigation();
}

// With a master data set, each column is qualified by the master's name, so master "Orders" with
// column "Total" gives "Orders.Total". Without one, the names come from the data source's
// description of the definition's table, or an empty list when that lookup fails.
QStringList LayoutWizard::availableMasterFields() const
{
    // The data set's own columns: every entry offered is one the layout can show
    // (a custom query's result columns included, whatever their aliases).
    const LayoutSources s = LayoutSources::fromClient(*m_client);
    QStringList out;
    if (s.master) {
        for (int i = 0; i < s.master->fieldCount(); ++i)
            out.append(s.masterName() + QLatin1Char('.') + s.master->field(i).name);
        return out;
    }
    return m_client->dataSource()->fieldNames(m_client->definition().tableNumber()).valueOr({});
}

// --- navigation -------------------------------------------------------------

void LayoutWizard::setCurrentPage(Page page)
{
    m_pages->setCurrentIndex(page);
}

// The tab index converts straight to Page because the pages were added in enum order.
LayoutWizard::Page LayoutWizard::currentPage() const
{
    return Page(m_pages->currentIndex());
}

void LayoutWizard::next()
{
    // Hidden tabs are skipped. With Linked Tables hidden, Next from Fields (1) lands on Groups
    // (3), and on the last visible page it stays put.
    for (int i = m_pages->currentIndex() + 1; i < m_pages->count(); ++i)
        if (m_pages->isTabVisible(i)) {
            m_pages->setCurrentIndex(i);
            break;
        }
    updateNavigation();
}

void LayoutWizard::prior()
{
    for (int i = m_pages->currentIndex() - 1; i >= 0; --i)
        if (m_pages->isTabVisible(i)) {
            m_pages->setCurrentIndex(i);
            break;
        }
    updateNavigation();
}

void LayoutWizard::updateNavigation()
{
    // Prev is disabled on the first visible tab and Next on the last, so a hidden tab at either
    // end does not leave a button that does nothing.
    int first = -1, last = -1;
    for (int i = 0; i < m_pages->count(); ++i)
        if (m_pages->isTabVisible(i)) {
            if (first < 0)
                first = i;
            last = i;
        }
    m_prevBtn->setEnabled(m_pages->currentIndex() != first);
    m_nextBtn->setEnabled(m_pages->currentIndex() != last);
}

void LayoutWizard::checkCreateOk()
{
    // The report-type group starts with a button checked, so checkedId() is -1 only if no button
    // is checked.
    m_createBtn->setEnabled(m_reportType->checkedId() >= 0);
}

// --- the available/chosen pairs ------------------------------------------------

bool LayoutWizard::addTo(QListWidget *available, QListWidget *chosen)
{
    // WizardLists::add appends the picked entry to this copy and reports the next available row to
    // select, or -1. Only the new last entry is added to the widget, so the chosen list keeps its
    // selection.
    QStringList entries = texts(chosen);
    int next = -1;
    switch (WizardLists::add(texts(available), currentRow(available), &entries, &next)) {
    case WizardLists::NothingSelected:
        return false;
    case WizardLists::AlreadyThere:
        // A duplicate is reported and nothing changes, so the caller stores nothing.
        UserDialogs::instance()->message(WizardLists::duplicateMessage, UserDialogs::Information, this);
        return false;
    case WizardLists::Added:
        break;
    }
    chosen->addItem(entries.last());
    // With no next row the selection is cleared, so currentRow reports -1 and a repeated Add finds
    // nothing selected.
    if (next >= 0)
        available->setCurrentRow(next);
    else
        available->clearSelection();
    return true;
}

bool LayoutWizard::removeFrom(QListWidget *chosen)
{
    // WizardLists::remove deletes the row from the copy and returns the row to select afterwards;
    // the widget is then rebuilt from the copy.
    QStringList entries = texts(chosen);
    const int row = currentRow(chosen);
    if (row < 0)
        return false;
    setTexts(chosen, entries, WizardLists::remove(&entries, row));
    return true;
}

bool LayoutWizard::moveIn(QListWidget *list, bool up)
{
    QStringList entries = texts(list);
    const int row = currentRow(list);
    // The helpers return the row's new index, and an equal index means nothing moved, for example
    // Move Up on row 0.
    const int to = up ? WizardLists::moveUp(&entries, row) : WizardLists::moveDown(&entries, row);
    if (to == row)
        return false;
    setTexts(list, entries, to);
    return true;
}

// --- Linked Tables page -----------------------------------------------------

void LayoutWizard::fillLinkedTables()
{
    // Every reset rebuilds the chooser from the definition's links, and the tab is shown only when
    // at least one link exists.
    const JoinedTables &links = m_client->definition().links();
    m_pages->setTabVisible(LinkedTablesPage, links.count() > 0);
    // Blocking signals keeps the refill from running linkedTableChosen, which would write the
    // slot's field list back while it is only being loaded.
    const QSignalBlocker block(m_linkedTables);
    m_linkedTables->clear();
    m_detAvailList->clear();
    m_detFieldsList->clear();
    if (links.count() == 0)
        return;
    for (int i = 0; i < links.count(); ++i)
        m_linkedTables->addItem(links.at(i)->linkedTable());
    // The first link starts selected; its available fields come from linkedTableFields(0), and its
    // chosen fields from the search slot of the table with that name.
    m_linkedTables->setCurrentIndex(0);
    m_detAvailList->addItems(linkedTableFields(0));
    const int number = selectedLinkedTableNumber();
    if (number >= 0)
        m_detFieldsList->addItems(m_client->search().slot(number).fieldList());
}

QStringList LayoutWizard::linkedTableFields(int linkIndex) const
{
    // linkIndex matches the chooser's row, because the chooser lists the links in order.
    const JoinedTable *link = m_client->definition().links().at(linkIndex);
    if (!link)
        return {};
    const QString table = link->linkedTable();
    const LayoutSources s = LayoutSources::fromClient(*m_client);
    QStringList out;
    // A detail data set at the same index as the link gives the table's actual columns, each
    // qualified by the linked table's name.
    if (linkIndex < s.details.size() && s.details.at(linkIndex).dataSet) {
        const DataSet *set = s.details.at(linkIndex).dataSet;
        for (int i = 0; i < set->fieldCount(); ++i)
            out.append(table + QLatin1Char('.') + set->field(i).name);
        return out;
    }
    // Not opened by the search: the table's description, when it has one.
    const int number = m_client->dataSource()->tableNumber(table);
    if (number < TableList::MaxTables)
        return m_client->dataSource()->fieldNames(number).valueOr({});
    return out;
}

int LayoutWizard::selectedLinkedTableNumber() const
{
    // A name the data source cannot place, or a number outside the table list, gives -1. Callers
    // use -1 to mean there is no slot to read or write.
    const int number = m_client->dataSource()->tableNumber(m_linkedTables->currentText());
    return number >= 0 && number < TableList::MaxTables ? number : -1;
}

void LayoutWizard::linkedTableChosen(int index)
{
    if (index < 0)
        return;
    // Both lists are replaced with no selection, and the loaded fields are stored right away so
    // the Move buttons match the new list.
    setTexts(m_detAvailList, linkedTableFields(index), -1);
    const int number = selectedLinkedTableNumber();
    setTexts(m_detFieldsList, number >= 0 ? m_client->search().slot(number).fieldList() : QStringList(), -1);
    storeLinkedFields();
}

void LayoutWizard::storeLinkedFields()
{
    const int number = selectedLinkedTableNumber();
    if (number < 0)
        return; // no slot: nothing to keep the fields in
    const QStringList fields = texts(m_detFieldsList);
    m_client->search().slot(number).setFieldList(fields);
    // Reordering needs at least two fields, so both Move buttons are enabled only from two entries
    // up.
    m_mvUpBtn->setEnabled(fields.size() >= 2);
    m_mvDnBtn->setEnabled(fields.size() >= 2);
}

// --- Groups page ------------------------------------------------------------

void LayoutWizard::loadGroupFields(const QString &sortOrderText)
{
    // The blocker keeps setCheckState on the new items from reaching groupItemChanged while the
    // list is being built.
    const QSignalBlocker block(m_groupList);
    m_groupList->clear();
    // WizardLists::groupItems turns the sort-order text into the item captions; every item starts
    // unchecked and can be checked by the user.
    for (const QString &item : WizardLists::groupItems(sortOrderText)) {
        auto *it = new QListWidgetItem(item, m_groupList);
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Unchecked);
    }
}

void LayoutWizard::groupItemChanged(int row)
{
    // Re-entrant calls are ignored: setting the checks below emits itemChanged again for each item
    // it touches.
    if (m_updatingGroups || row < 0)
        return;
    QList<bool> checks;
    for (int i = 0; i < m_groupList->count(); ++i)
        checks.append(m_groupList->item(i)->checkState() == Qt::Checked);
    // The state before the click: the clicked item had the other state.
    QList<bool> before = checks;
    before[row] = !checks.at(row);
    // WizardLists::applyGroupCheck decides the whole set of checks from the state before the
    // click, the clicked row and its new state. The widget is then made to match.
    const QList<bool> after = WizardLists::applyGroupCheck(before, row, checks.at(row));
    m_updatingGroups = true;
    for (int i = 0; i < m_groupList->count(); ++i)
        m_groupList->item(i)->setCheckState(after.at(i) ? Qt::Checked : Qt::Unchecked);
    m_updatingGroups = false;
}

// --- Margins page -----------------------------------------------------------

QStringList LayoutWizard::marginTexts() const
{
    QStringList out;
    // Order Top, Bottom, Left, Right, the order parse and convert receive.
    for (QLineEdit *e : m_margin)
        out.append(e->text());
    return out;
}

void LayoutWizard::setMarginTexts(const QStringList &texts)
{
    // QStringList::value returns an empty string for a missing index, so a list shorter than four
    // leaves the later sides blank.
    for (int side = 0; side < 4; ++side)
        m_margin[side]->setText(texts.value(side));
}

void LayoutWizard::marginValClick(const QString &pairName, bool up)
{
    m_errMes->clear();
    // The clicked pair is found by comparing its name with each side's name plus "Val"; a name
    // matching no side does nothing.
    for (int side = 0; side < 4; ++side) {
        if (pairName != QLatin1String(marginNames[side]) + QStringLiteral("Val"))
            continue;
        // LayoutMargins steps the text in the current unit. When the text cannot be stepped, the
        // edit keeps its text and the reason appears in ErrMes.
        const Result<QString> stepped = LayoutMargins().stepText(m_margin[side]->text(), up, m_units);
        if (stepped)
            m_margin[side]->setText(stepped.value());
        else
            m_errMes->setText(stepped.errorString());
        return;
    }
}

void LayoutWizard::unitsClick(int id)
{
    m_errMes->clear();
    // Picking the unit that is already current converts nothing, so the texts stay exactly as
    // typed.
    const auto to = LayoutChoices::Units(id);
    if (to == m_units)
        return;
    // The texts are converted from the old unit to the new one before m_units changes, because
    // convert needs both units.
    setMarginTexts(LayoutMargins().convert(marginTexts(), m_units, to));
    m_units = to;
}

// --- building ---------------------------------------------------------------

Result<LayoutChoices> LayoutWizard::choices() const
{
    // Reads every control into one record. The only failure is a margin text that LayoutMargins
    // cannot parse in the current unit.
    LayoutChoices c;
    c.title = m_title->text();
    // Clamps -1 (no button checked) to the first report type.
    c.reportType = LayoutChoices::ReportType(std::max(0, m_reportType->checkedId()));
    // Id 1 is the second radio button, Landscape; any other id gives Portrait.
    c.orientation = m_orientation->checkedId() == 1 ? ReportPage::Landscape : ReportPage::Portrait;
    // Paper codes start at 1: the first name in the combo box gives code 1.
    c.paperCode = m_paperSize->currentIndex() + 1;
    c.fontSize = m_fontSize->value();
    c.logo = m_logo->isChecked();
    c.printDate = m_usePrnDate->isChecked();
    c.printTime = m_usePrnTime->isChecked();
    c.pageNumber = m_usePageNum->isChecked();
    c.fields = texts(m_fieldList);
    QList<bool> checks;
    for (int i = 0; i < m_groupList->count(); ++i)
        checks.append(m_groupList->item(i)->checkState() == Qt::Checked);
    // Keeps only the checked group captions, in list order.
    c.groupFields = WizardLists::checkedGroups(texts(m_groupList), checks);
    c.newPagePerGroup = m_newGroupPage->isChecked();
    c.units = m_units;
    const Result<QMarginsF> margins = LayoutMargins().parse(marginTexts(), m_units);
    if (!margins)
        return Failure(margins.errorString());
    c.margins = margins.value();
    return c;
}

bool LayoutWizard::buildLayout()
{
    const Result<LayoutChoices> chosen = choices();
    if (!chosen) {
        // The page switch comes first because its handler clears ErrMes; the margin error is
        // written after it so it stays on screen.
        m_pages->setCurrentIndex(MarginsPage);
        m_errMes->setText(chosen.errorString());
        return false;
    }
    const LayoutChoices &c = chosen.value();
    LayoutGenerator generator;
    generator.setBaseFolder(m_client->baseFolder());
    // The generator fills m_report, replacing any earlier layout. Failures end the build with a
    // message, while warnings are shown and the build still counts as a success.
    if (!generator.build(c, LayoutSources::fromClient(*m_client), m_report.get())) {
        UserDialogs::instance()->message(generator.errorString(), UserDialogs::Error, this);
        return false;
    }
    if (!generator.warnings().isEmpty())
        UserDialogs::instance()->message(generator.warnings().join(QLatin1Char('\n')), UserDialogs::Warning, this);
    return true;
}

void LayoutWizard::preview()
{
    if (!buildLayout())
        return;
    // The preview keeps a copy of its own: the wizard may build again while it is open.
    auto copy = std::make_unique<Report>();
    // The layout is copied by saving m_report to data and loading it back. The data sets are
    // attached to the copy separately afterwards.
    if (!copy->loadFromData(m_report->saveToData())) {
        UserDialogs::instance()->message(copy->errorString(), UserDialogs::Error, this);
        return;
    }
    for (DataSet *set : m_report->dataSets())
        copy->addDataSet(set);
    // At most one preview is open: an earlier one is deleted before the new window is made.
    if (m_previewWindow)
        delete m_previewWindow.data();
    m_previewWindow = new PreviewWindow(this);
    // Closing the window deletes it, and the QPointer then turns null for the destructor and the
    // next preview.
    m_previewWindow->setAttribute(Qt::WA_DeleteOnClose);
    m_previewWindow->setWindowTitle(QStringLiteral("Preview: ") + m_title->text());
    m_previewWindow->setOwnedReport(std::move(copy));
    m_previewWindow->showReport(m_previewWindow->ownedReport());
}

void LayoutWizard::create()
{
    if (!buildLayout())
        return;
    // The steps run in order: build the layout, create the folder, back up the old view, then
    // save, and any failure stops before the later steps. mkpath also succeeds when the folder
    // already exists.
    const QString folder = QFileInfo(m_layoutPath).absolutePath();
    if (!QDir().mkpath(folder)) {
        UserDialogs::instance()->message(QStringLiteral("Unable to create the folder %1.").arg(folder),
                                         UserDialogs::Error, this);
        return;
    }
    // A view made by hand is not lost to a new one: its bytes stay beside it.
    if (const Status kept = LayoutBackup::keep(m_layoutPath); !kept) {
        UserDialogs::instance()->message(kept.errorString(), UserDialogs::Error, this);
        return;
    }
    // Written to a temporary file and renamed over the old view: a failure
    // leaves the old file as it was.
    if (!m_report->save(m_layoutPath)) {
        UserDialogs::instance()->message(QStringLiteral("Unable to write the view %1: %2")
                                             .arg(m_layoutPath, m_report->errorString()),
                                         UserDialogs::Error, this);
        return;
    }
    // The dialog closes with Accepted only after the file is written.
    accept();
}

} // namespace Zemv
