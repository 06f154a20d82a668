#pragma once

#include <QDialog>

class QLineEdit;
class QTreeWidget;

// The host's own address book: the AddrBook table of its database. The user
// marks entries (or types addresses); the chosen addresses come back as one
// text separated by "; ", the form the mail fields use.
class AddressBookDialog : public QDialog
{
    Q_OBJECT
public:
    // `which`: 0 To, 1 CC, 2 BCC (shown in the caption); `current` is the
    // block's present text for that field.
    AddressBookDialog(const QString &databaseFile, int which, const QString &current, QWidget *parent = nullptr);

    QString addresses() const;

private:
    void load(const QString &databaseFile);
    void updateText();

    QTreeWidget *m_list;
    QLineEdit *m_text;
};
