/*
 * Builds the preview's find dialog: a text field, case and whole-word boxes, and a forward or
 * backward choice. Find Next emits findRequested with the current text and the options read from
 * the widgets, and leaves the dialog open. Close rejects the dialog. setText and setOptions
 * prefill the widgets, and options() reads them back into a FindOptions.
 */
#include "finddialog.h"

#include "core/helptopics.h"
#include "core/ui/helpviewer.h"
#include "core/ui/windowplacement.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace Zemv {

FindDialog::FindDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FindDialog"));
    WindowPlacement::manage(this);
    HelpViewer::installF1(this, HelpTopics::pageForName(QStringLiteral("FindDialog")));
    setWindowTitle(tr("Find Text"));

    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("FindText"));
    m_text->setMinimumWidth(260);
    m_text->setClearButtonEnabled(true);
    auto *label = new QLabel(tr("&Text to find:"), this);
    label->setBuddy(m_text);

    m_case = new QCheckBox(tr("&Case sensitive"), this);
    m_case->setObjectName(QStringLiteral("CaseSensitive"));
    m_whole = new QCheckBox(tr("&Whole words only"), this);
    m_whole->setObjectName(QStringLiteral("WholeWord"));

    auto *direction = new QGroupBox(tr("Direction"), this);
    m_forward = new QRadioButton(tr("&Forward"), direction);
    m_forward->setObjectName(QStringLiteral("Forward"));
    m_backward = new QRadioButton(tr("&Backward"), direction);
    m_backward->setObjectName(QStringLiteral("Backward"));
    // Forward starts checked so a direction is always chosen. Both radio buttons sit in the same
    // group box, which makes them exclusive.
    m_forward->setChecked(true);
    auto *dirLayout = new QVBoxLayout(direction);
    dirLayout->addWidget(m_forward);
    dirLayout->addWidget(m_backward);

    auto *optionsLayout = new QVBoxLayout;
    optionsLayout->addWidget(m_case);
    optionsLayout->addWidget(m_whole);
    optionsLayout->addStretch();

    auto *row = new QHBoxLayout;
    row->addLayout(optionsLayout);
    row->addWidget(direction);

    auto *buttons = new QDialogButtonBox(this);
    // The accept role plus setDefault makes Enter trigger Find Next. The box's accepted signal is
    // not connected to accept, so pressing it never closes the dialog; the clicked handler below
    // does the work.
    m_find = buttons->addButton(tr("Find &Next"), QDialogButtonBox::AcceptRole);
    m_find->setObjectName(QStringLiteral("FindNextButton"));
    m_find->setDefault(true);
    QPushButton *close = buttons->addButton(QDialogButtonBox::Close);
    close->setObjectName(QStringLiteral("CloseButton"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_text);
    layout->addLayout(row);
    layout->addWidget(buttons);

    // Find Next does not close the dialog: the user steps through the hits.
    connect(m_find, &QPushButton::clicked, this, [this] {
        // The empty-text check repeats what updateButtons enforces, so a click can never emit a
        // request for empty text.
        if (!text().isEmpty())
            Q_EMIT findRequested(text(), options());
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_text, &QLineEdit::textChanged, this, &FindDialog::updateButtons);
    // Called once here so Find Next starts disabled for the empty field; after that it runs on
    // every edit.
    updateButtons();
}

QString FindDialog::text() const
{
    return m_text->text();
}

void FindDialog::setText(const QString &text)
{
    m_text->setText(text);
    // Selecting the prefilled text lets the user type over it at once.
    m_text->selectAll();
}

FindOptions FindDialog::options() const
{
    FindOptions o;
    o.caseSensitive = m_case->isChecked();
    o.wholeWord = m_whole->isChecked();
    o.backward = m_backward->isChecked();
    return o;
}

void FindDialog::setOptions(const FindOptions &options)
{
    m_case->setChecked(options.caseSensitive);
    m_whole->setChecked(options.wholeWord);
    (options.backward ? m_backward : m_forward)->setChecked(true);
}

void FindDialog::updateButtons()
{
    m_find->setEnabled(!m_text->text().isEmpty());
}

} // namespace Zemv
