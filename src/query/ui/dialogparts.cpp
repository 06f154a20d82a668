/*
 * Shared construction helpers for the query windows: push buttons that never take the default role
 * by focus, and the common body-above-button-row layout.
 */
#include "dialogparts.h"

#include <QBoxLayout>
#include <QPushButton>

namespace Zemv::DialogParts {

QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QString &hint)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // With autoDefault off, Enter goes to the button given setDefault, not to whichever button has
    // focus.
    b->setAutoDefault(false);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

void arrange(QWidget *window, QLayout *body, QWidget *first, QWidget *cancel, QWidget *save)
{
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(first);
    bottom->addStretch(1);
    bottom->addWidget(cancel);
    bottom->addWidget(save);

    auto *layout = new QVBoxLayout(window);
    // The body gets all spare height; the button row keeps its natural height.
    layout->addLayout(body, 1);
    layout->addLayout(bottom);
}

} // namespace Zemv::DialogParts
