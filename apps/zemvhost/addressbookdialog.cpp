/*
 * Shows the AddrBook rows of the host's SQLite file in a multi-select list and keeps the address
 * line below it in step with the marked rows. The constructor builds the widgets, connects
 * selection changes to updateText and then calls load, which fills the list once through a private
 * read-only connection. Each change of selection rebuilds the address text from the marked rows'
 * e-mail column, so text the user typed is replaced by the next selection. addresses() returns
 * that text, trimmed, once the dialog has closed.
 */
#include "addressbookdialog.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QUuid>
#include <QVBoxLayout>

namespace {
const char *const fieldNames[] = {"To", "CC", "BCC"};
}

AddressBookDialog::AddressBookDialog(const QString &databaseFile, int which, const QString &current, QWidget *parent)
    : QDialog(parent)
{
    // which is clamped to 0..2 for the caption only, so a value of 5 shows BCC.
    setWindowTitle(QStringLiteral("Address Book - %1").arg(QLatin1String(fieldNames[qBound(0, which, 2)])));
    resize(560, 380);
    m_list = new QTreeWidget(this);
    m_list->setHeaderLabels({QStringLiteral("Customer"), QStringLiteral("Contact"), QStringLiteral("E-mail"),
                             QStringLiteral("City")});
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setAlternatingRowColors(true);
    m_text = new QLineEdit(current, this);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Mark the customers to write to (Ctrl+click for several):"), this));
    layout->addWidget(m_list, 1);
    layout->addWidget(new QLabel(QStringLiteral("Addresses:"), this));
    layout->addWidget(m_text);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &AddressBookDialog::updateText);
    // A double-click accepts at once, with whatever the address line then holds.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
    load(databaseFile);
}

void AddressBookDialog::load(const QString &databaseFile)
{
    // A missing or empty path leaves one disabled placeholder row, so nothing can be marked.
    if (databaseFile.isEmpty() || !QFileInfo::exists(databaseFile)) {
        m_list->addTopLevelItem(new QTreeWidgetItem({QStringLiteral("(no address book: the database is not a local file)")}));
        m_list->setEnabled(false);
        return;
    }
    // A connection of our own, read-only, closed again when done.
    const QString name = QStringLiteral("zemvhost-addrbook-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        // The UUID makes the connection name unique, so several open dialogs never share or
        // replace a connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(databaseFile);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SELECT Name, Contact, EMail, City FROM AddrBook ORDER BY Name"))) {
                while (q.next()) {
                    m_list->addTopLevelItem(new QTreeWidgetItem({q.value(0).toString(), q.value(1).toString(),
                                                                 q.value(2).toString(), q.value(3).toString()}));
                }
            } else {
                // A failed query, for example on a database without an AddrBook table, shows its
                // error text as the only row.
                m_list->addTopLevelItem(new QTreeWidgetItem({q.lastError().text()}));
            }
            db.close();
        } else {
            m_list->addTopLevelItem(new QTreeWidgetItem({db.lastError().text()}));
        }
    }
    // The handle lives in the inner block so it is destroyed before removeDatabase; Qt warns when
    // a handle to the removed connection still exists.
    QSqlDatabase::removeDatabase(name);
    m_list->header()->resizeSections(QHeaderView::ResizeToContents);
}

void AddressBookDialog::updateText()
{
    QStringList mails;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_list->topLevelItem(i);
        // Only marked rows with a non-empty E-mail column count; two such rows give "a@x; b@y".
        if (item->isSelected() && !item->text(2).isEmpty())
            mails.append(item->text(2));
    }
    m_text->setText(mails.join(QStringLiteral("; ")));
}

QString AddressBookDialog::addresses() const
{
    return m_text->text().trimmed();
}
