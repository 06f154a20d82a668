#pragma once

#include "query/linkeditor.h"

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

namespace Zemv {

class DSN;
class JoinedTables;

// "Table Link Expert": which tables are linked to each report table, under
// which alias and by which field pairs. The logic lives in LinkEditor; the
// window mirrors it. One window serves every report window.
class TableLinkDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TableLinkDialog(QWidget *parent = nullptr);

    // EditLinks: loads the links of the definition file at path, shows the
    // window modally and, after Save, writes them to that file and hands
    // them to `links`. True when saved. On Cancel, or when the file cannot be
    // read (a message is shown), `links` and the file stay as they were.
    bool editLinks(JoinedTables &links, DSN *dataSource, const QString &path);

    // The steps of editLinks before the window is shown, for callers (and
    // tests) that show it themselves. False when it must not be shown.
    bool prepare(DSN *dataSource, const QString &path);
    // Replaces the list selection window (tests answer the questions).
    void setSelector(const LinkEditor::Selector &selector) { m_selector = selector; }

    LinkEditor &editor() { return m_editor; }

    static constexpr int helpTopic = 130;

signals:
    void helpRequested(int topic);

private slots:
    void save();

private:
    void showEditor();
    bool ask(const QString &caption, const QString &prompt, QStringList &list);
    void report(bool ok);

    LinkEditor m_editor;
    LinkEditor::Selector m_selector;
    QString m_path;
    bool m_updating = false;

    QListWidget *m_tableList;
    QListWidget *m_linkedList;
    QListWidget *m_fieldLinks;
    QLineEdit *m_aliasBox;
    QPushButton *m_addBtn;
    QPushButton *m_rmvBtn;
    QToolButton *m_upBtn;
    QToolButton *m_downBtn;
    QPushButton *m_newLinkBtn;
    QPushButton *m_removeLinkBtn;
};

} // namespace Zemv
