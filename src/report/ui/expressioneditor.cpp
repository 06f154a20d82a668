/*
 * Builds the dialog that edits a text or an expression: a fixed-width text box beside a tree of
 * the report's data items and a Functions branch. A double click on a tree item asks DataTreePanel
 * for that item's expression and passes it to insertExpression. insertExpression drops the outer
 * square brackets when bare mode is on. setText loads the text before the dialog is shown, and
 * text() reads it back after the dialog is accepted.
 */
#include "expressioneditor.h"

#include "core/helptopics.h"
#include "core/ui/helpviewer.h"
#include "core/ui/windowplacement.h"

#include "datatreepanel.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace Zemv {

namespace {
// Functions offered for insertion, as written in a text.
const char *const functions[] = {
    "SUM(<DS.\"Field\">, MasterData)", "COUNT(MasterData)", "AVG(<DS.\"Field\">, MasterData)",
    "MIN(<DS.\"Field\">, MasterData)", "MAX(<DS.\"Field\">, MasterData)", "IIF(condition, yes, no)",
    "FormatFloat('#,##0.00', value)", "FormatDateTime('dd.mm.yyyy', value)", "UpperCase(text)",
    "LowerCase(text)", "Trim(text)", "Copy(text, from, count)", "IntToStr(value)", "Round(value)"};
}

ExpressionEditor::ExpressionEditor(const Report *report, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ExpressionEditor"));
    WindowPlacement::manage(this);
    HelpViewer::installF1(this, HelpTopics::pageForName(QStringLiteral("ExpressionEditor")));
    setWindowTitle(tr("Text and Expressions"));
    m_edit = new QPlainTextEdit(this);
    m_edit->setObjectName(QStringLiteral("ExpressionText"));
    m_edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_items = new QTreeWidget(this);
    m_items->setObjectName(QStringLiteral("ExpressionItems"));
    m_items->setHeaderHidden(true);
    DataTreePanel::fill(m_items, report);
    auto *fn = new QTreeWidgetItem(m_items, {tr("Functions")});
    fn->setFlags(Qt::ItemIsEnabled);
    for (const char *f : functions) {
        auto *item = new QTreeWidgetItem(fn, {QString::fromLatin1(f)});
        // Each function item keeps its bracketed form, for example "[Round(value)]", as item data
        // beside its plain label. The Functions parent is only enabled, not selectable, so it
        // stays a heading.
        item->setData(0, Qt::UserRole + 1, QStringLiteral("[%1]").arg(QString::fromLatin1(f)));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
    connect(m_items, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        const QString e = DataTreePanel::expressionOf(item);
        // An empty expression ends the double click without inserting anything.
        if (!e.isEmpty())
            insertExpression(e);
    });

    auto *hint = new QLabel(tr("Text prints as written; what stands in [square brackets] is worked out "
                               "for every record. Double-click an item on the right to insert it."),
                            this);
    hint->setWordWrap(true);

    auto *split = new QSplitter(this);
    split->addWidget(m_edit);
    split->addWidget(m_items);
    // Stretch factors 3 and 2 give the text box three fifths of any extra width when the splitter
    // grows.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addWidget(split, 1);
    layout->addWidget(buttons);
    resize(720, 420);
}

void ExpressionEditor::setText(const QString &text)
{
    m_edit->setPlainText(text);
    // The cursor goes to the end so a double-clicked item lands after the existing text rather
    // than before it.
    m_edit->moveCursor(QTextCursor::End);
}

QString ExpressionEditor::text() const
{
    return m_edit->toPlainText();
}

void ExpressionEditor::insertExpression(const QString &bracketed)
{
    QString e = bracketed;
    // Only one pair of outer brackets is stripped, and only when both ends are present:
    // "[Round(value)]" becomes "Round(value)", while text without a leading bracket goes in
    // unchanged.
    if (m_bare && e.startsWith(QLatin1Char('[')) && e.endsWith(QLatin1Char(']')))
        e = e.mid(1, e.size() - 2);
    m_edit->insertPlainText(e);
    // Focus returns to the editor so typing continues at the inserted item rather than in the
    // tree.
    m_edit->setFocus();
}

} // namespace Zemv
