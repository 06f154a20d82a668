#pragma once

#include <QDialog>

class QPlainTextEdit;
class QTreeWidget;

namespace Zemv {

class Report;

// Edits the text of a text object (literal text with [expressions]) or an
// expression property (tag, outline text, group condition), with the report's
// data fields, variables, system variables and functions at hand: a double
// click inserts one at the cursor. For a bare expression (a group condition)
// items are inserted without their square brackets.
class ExpressionEditor : public QDialog
{
    Q_OBJECT
public:
    explicit ExpressionEditor(const Report *report, QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const;
    // Bare expressions: fields go in as DS."Field", not [DS."Field"].
    void setBareExpression(bool on) { m_bare = on; }
    void insertExpression(const QString &bracketed);

    QPlainTextEdit *editor() const { return m_edit; }
    QTreeWidget *items() const { return m_items; }

private:
    QPlainTextEdit *m_edit;
    QTreeWidget *m_items;
    bool m_bare = false;
};

} // namespace Zemv
