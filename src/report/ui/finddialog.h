#pragma once

#include "reportfinder.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace Zemv {

// The preview's find dialog: the text, case, whole words and direction.
// It stays open while the user steps through the hits; each "Find Next"
// asks for the next one (findRequested).
class FindDialog : public QDialog
{
    Q_OBJECT
public:
    explicit FindDialog(QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    FindOptions options() const;
    void setOptions(const FindOptions &options);

Q_SIGNALS:
    void findRequested(const QString &text, const Zemv::FindOptions &options);

private:
    void updateButtons();
    QLineEdit *m_text;
    QCheckBox *m_case;
    QCheckBox *m_whole;
    QRadioButton *m_forward;
    QRadioButton *m_backward;
    QPushButton *m_find;
};

} // namespace Zemv
