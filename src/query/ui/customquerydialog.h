#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

namespace Zemv {

class SQLInfo;

// "Custom SQL Designer": edits a report's custom SQL statement and its
// parameters. Modeless; several may be open on the same SQLInfo. Parameter
// edits are written into the SQLInfo at once (Cancel does not undo them);
// the statement changes only with Save or Run SQL.
class CustomQueryDialog : public QDialog
{
    Q_OBJECT

public:
    // The SQLInfo is not owned and must outlive the window.
    explicit CustomQueryDialog(SQLInfo *info, QWidget *parent = nullptr);

    // Open: the memo gets the statement, the list the parameter names; no
    // parameter is selected.
    void bind();
    // Whether "\" escapes inside quoted text when parameters are searched
    // (the connection's rule: MySQL servers).
    void setBackslashEscapes(bool on) { m_backslashEscapes = on; }

signals:
    // Run SQL: the statement has been taken from the memo; the owner searches.
    void runSqlRequested();

private slots:
    void showParameter();
    void setParameterName();
    void setParameterPrompt();
    void setParameterDefault();
    void setParameterType();
    void save();
    void findParameters();
    void runSql();

private:
    void fillParamList();
    void takeStatement();
    int selectedParam() const;

    SQLInfo *m_info;
    QPlainTextEdit *m_custSQL;
    QListWidget *m_paramList;
    QComboBox *m_typeBox;
    QLineEdit *m_nameBox;
    QLineEdit *m_promptBox;
    QLineEdit *m_defaultBox;
    bool m_backslashEscapes = false;
    bool m_updating = false;
};

} // namespace Zemv
