/*
 * Builds the Custom SQL Designer window over an SQLInfo and keeps its parameter list in step with
 * that object. The constructor lays out the statement memo, the parameter list and four edit
 * boxes, wires them, then calls bind to load the statement and the parameter names. Selecting a
 * row copies that parameter into the boxes while m_updating is set. Each box's change handler
 * writes straight back into the selected parameter unless m_updating is set, so filling the boxes
 * never echoes back into the SQLInfo. The statement is copied back only by takeStatement, which
 * Save and Run SQL call; Get Params re-scans the memo and rebuilds the list.
 */
#include "customquerydialog.h"

#include "core/helptopics.h"
#include "core/ui/helpviewer.h"
#include "core/ui/windowplacement.h"

#include "dialogparts.h"

#include "core/userdialogs.h"
#include "query/sqlinfo.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Zemv {

namespace {

QLineEdit *makeEdit(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

} // namespace

CustomQueryDialog::CustomQueryDialog(SQLInfo *info, QWidget *parent)
    : QDialog(parent), m_info(info)
{
    setObjectName(QStringLiteral("CustomQueryDialog"));
    WindowPlacement::manage(this);
    HelpViewer::installF1(this, HelpTopics::pageForName(QStringLiteral("CustomQueryDialog")));
    setWindowTitle(QStringLiteral("Custom SQL Designer"));
    setModal(false);
    resize(640, 420);

    m_custSQL = new QPlainTextEdit(this);
    m_custSQL->setObjectName(QStringLiteral("CustSQL"));
    m_custSQL->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_custSQL->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_paramList = new QListWidget(this);
    m_paramList->setObjectName(QStringLiteral("ParamList"));
    m_typeBox = new QComboBox(this);
    m_typeBox->setObjectName(QStringLiteral("TypeBox"));
    m_typeBox->addItems(SQLParam::typeNames());
    // No type is chosen at first; setParameterType skips index -1, so an empty box never writes a
    // type code.
    m_typeBox->setCurrentIndex(-1);
    m_nameBox = makeEdit(this, "NameBox");
    m_promptBox = makeEdit(this, "PromptBox");
    m_defaultBox = makeEdit(this, "DefaultBox");

    QPushButton *save = DialogParts::button(this, "BitBtn1", QStringLiteral("Save"));
    // Save is not the default button, so Enter never closes the window and takes the statement.
    save->setDefault(false);
    QPushButton *cancel = DialogParts::button(this, "BitBtn2", QStringLiteral("Cancel"));
    QPushButton *getParams = DialogParts::button(this, "BitBtn3", QStringLiteral("Get Params"));
    QPushButton *runSql = DialogParts::button(this, "BitBtn4", QStringLiteral("Run SQL"));

    auto *sqlLbl = new QLabel(QStringLiteral("SQL Text"), this);
    sqlLbl->setBuddy(m_custSQL);
    auto *paramLbl = new QLabel(QStringLiteral("Parameters"), this);
    paramLbl->setBuddy(m_paramList);

    auto *boxes = new QFormLayout;
    boxes->addRow(QStringLiteral("Type"), m_typeBox);
    boxes->addRow(QStringLiteral("Name"), m_nameBox);
    boxes->addRow(QStringLiteral("Prompt"), m_promptBox);
    boxes->addRow(QStringLiteral("Default"), m_defaultBox);

    auto *paramSide = new QVBoxLayout;
    paramSide->addWidget(paramLbl);
    paramSide->addWidget(m_paramList, 1);
    paramSide->addWidget(getParams);
    paramSide->addLayout(boxes);

    auto *sqlSide = new QVBoxLayout;
    sqlSide->addWidget(sqlLbl);
    sqlSide->addWidget(m_custSQL, 1);

    auto *top = new QHBoxLayout;
    top->addLayout(sqlSide, 3);
    top->addLayout(paramSide, 2);

    DialogParts::arrange(this, top, runSql, cancel, save);

    connect(m_paramList, &QListWidget::currentRowChanged, this, &CustomQueryDialog::showParameter);
    connect(m_nameBox, &QLineEdit::textChanged, this, &CustomQueryDialog::setParameterName);
    connect(m_promptBox, &QLineEdit::textChanged, this, &CustomQueryDialog::setParameterPrompt);
    connect(m_defaultBox, &QLineEdit::textChanged, this, &CustomQueryDialog::setParameterDefault);
    connect(m_typeBox, &QComboBox::currentIndexChanged, this, &CustomQueryDialog::setParameterType);
    connect(save, &QPushButton::clicked, this, &CustomQueryDialog::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(getParams, &QPushButton::clicked, this, &CustomQueryDialog::findParameters);
    connect(runSql, &QPushButton::clicked, this, &CustomQueryDialog::runSql);

    // Runs after the connections; fillParamList raises m_updating itself, so loading does not
    // write into the SQLInfo.
    bind();
}

void CustomQueryDialog::bind()
{
    m_custSQL->setPlainText(m_info->statementText());
    fillParamList();
}

void CustomQueryDialog::fillParamList()
{
    // Clearing the list and the boxes emits currentRowChanged and textChanged; the flag keeps
    // those from writing blanks into a parameter. The type box is not cleared and keeps its last
    // choice.
    m_updating = true;
    m_paramList->clear();
    for (int i = 0; i < m_info->count(); ++i)
        m_paramList->addItem(m_info->param(i).name);
    m_paramList->setCurrentRow(-1);
    m_nameBox->clear();
    m_promptBox->clear();
    m_defaultBox->clear();
    m_updating = false;
}

int CustomQueryDialog::selectedParam() const
{
    const int row = m_paramList->currentRow();
    // Rows the SQLInfo does not have map to -1: with 3 parameters, row 3 gives -1. This covers a
    // list that is out of step with the SQLInfo and the -1 of an empty selection.
    return row >= 0 && row < m_info->count() ? row : -1;
}

void CustomQueryDialog::showParameter()
{
    const int i = selectedParam();
    // With no valid selection the boxes keep whatever they show.
    if (i < 0)
        return;
    const SQLParam &p = m_info->param(i);
    // Each setText and setCurrentIndex below fires a change handler; the flag keeps them from
    // writing the shown values back into the parameter.
    m_updating = true;
    m_nameBox->setText(p.name);
    m_promptBox->setText(p.prompt);
    m_defaultBox->setText(p.value);
    // An unknown type code leaves the box at its previous choice.
    const int typeIndex = SQLParam::typeIndex(p.type);
    if (typeIndex >= 0)
        m_typeBox->setCurrentIndex(typeIndex);
    m_updating = false;
}

// Writes on every keystroke, into the parameter at the selected row, and only when the change came
// from the user.
void CustomQueryDialog::setParameterName()
{
    const int i = selectedParam();
    if (!m_updating && i >= 0)
        m_info->param(i).name = m_nameBox->text();
}

void CustomQueryDialog::setParameterPrompt()
{
    const int i = selectedParam();
    if (!m_updating && i >= 0)
        m_info->param(i).prompt = m_promptBox->text();
}

void CustomQueryDialog::setParameterDefault()
{
    const int i = selectedParam();
    if (!m_updating && i >= 0)
        m_info->param(i).value = m_defaultBox->text();
}

void CustomQueryDialog::setParameterType()
{
    const int i = selectedParam();
    // Index -1 (no type chosen) leaves the parameter's type as it is.
    if (!m_updating && i >= 0 && m_typeBox->currentIndex() >= 0)
        m_info->param(i).type = SQLParam::typeCode(m_typeBox->currentIndex());
}

void CustomQueryDialog::takeStatement()
{
    m_info->setStatementText(m_custSQL->toPlainText());
}

void CustomQueryDialog::save()
{
    // The statement is stored before accept, so whoever handles the close reads the memo's text
    // from the SQLInfo.
    takeStatement();
    accept();
}

void CustomQueryDialog::findParameters()
{
    // Scans the memo's current text, not the stored statement, with the connection's backslash
    // rule. On failure the message is shown and the list keeps its old parameters.
    if (const Status found = m_info->getParams(m_custSQL->toPlainText(), m_backslashEscapes); !found) {
        UserDialogs::instance()->message(found.errorString(), UserDialogs::Error, this);
        return;
    }
    // The rebuilt list starts with no parameter selected.
    fillParamList();
}

void CustomQueryDialog::runSql()
{
    // Stored first so the owner, reacting to the signal, runs the text that is in the memo.
    takeStatement();
    emit runSqlRequested();
}

} // namespace Zemv
