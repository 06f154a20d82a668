#pragma once

#include "zemvora.h"

#include <QDialog>

class QDoubleSpinBox;
class QLineEdit;

// Edits the library's shared defaults block (e-mail texts, DC page margins
// and scale) in place: the block is the library's, reached through
// Zemv_GetDefaults; OK writes the fields back into it.
class DefaultsDialog : public QDialog
{
    Q_OBJECT
public:
    DefaultsDialog(ZemvDefaults *block, QWidget *parent = nullptr);
    void accept() override;

private:
    ZemvDefaults *m_block;
    QLineEdit *m_texts[5];
    QDoubleSpinBox *m_numbers[5];
};

// Copies UTF-8 text into a fixed host field, cut to fit with its zero.
void copyToField(char *field, int size, const QString &text);
QString fieldToText(const char *field, int size);
