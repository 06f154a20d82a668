/*
 * Edits five text fields and five numbers of the library's defaults block through a form, with two
 * helpers that move text between QString and the block's fixed, zero-terminated UTF-8 fields. The
 * constructor reads the block into the widgets; accept writes every widget back before closing, so
 * Cancel leaves the block untouched.
 */
#include "defaultsdialog.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLineEdit>

#include <cstring>

void copyToField(char *field, int size, const QString &text)
{
    QByteArray utf8 = text.toUtf8();
    // Never cut inside a UTF-8 sequence.
    int n = int(qMin<qsizetype>(utf8.size(), size - 1));
    // With size 4, "abé" is 61 62 C3 A9: n starts at 3, byte 3 is a continuation byte, so n drops
    // to 2 and only "ab" is copied.
    while (n > 0 && n < utf8.size() && (uchar(utf8.at(n)) & 0xC0) == 0x80)
        --n;
    // The whole field is zeroed, so the copy is terminated and no older text remains behind it.
    std::memset(field, 0, size_t(size));
    std::memcpy(field, utf8.constData(), size_t(n));
}

QString fieldToText(const char *field, int size)
{
    const void *end = std::memchr(field, 0, size_t(size));
    // Reads up to the first zero byte, or all size bytes when the field holds none.
    return QString::fromUtf8(field, end ? int(static_cast<const char *>(end) - field) : size);
}

DefaultsDialog::DefaultsDialog(ZemvDefaults *block, QWidget *parent)
    : QDialog(parent), m_block(block)
{
    setWindowTitle(QStringLiteral("Shared Defaults"));
    auto *form = new QFormLayout;
    char *fields[5] = {block->mailFrom, block->mailTo, block->mailCC, block->mailBCC, block->mailSubject};
    const char *labels[5] = {"Sender:", "To:", "CC:", "BCC:", "Subject:"};
    for (int i = 0; i < 5; ++i) {
        m_texts[i] = new QLineEdit(fieldToText(fields[i], 512), this);
        m_texts[i]->setMinimumWidth(360);
        form->addRow(QString::fromLatin1(labels[i]), m_texts[i]);
    }
    const double values[5] = {block->marginLeft, block->marginRight, block->marginTop, block->marginBottom,
                              block->scale};
    const char *numberLabels[5] = {"Left margin (mm):", "Right margin (mm):", "Top margin (mm):",
                                   "Bottom margin (mm):", "Page scale:"};
    for (int i = 0; i < 5; ++i) {
        m_numbers[i] = new QDoubleSpinBox(this);
        // Index 4 is the page scale, kept to 0.1..10; the four margins take 0..100 mm.
        m_numbers[i]->setRange(i == 4 ? 0.1 : 0.0, i == 4 ? 10.0 : 100.0);
        m_numbers[i]->setDecimals(2);
        m_numbers[i]->setValue(values[i]);
        form->addRow(QString::fromLatin1(numberLabels[i]), m_numbers[i]);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    setLayout(form);
}

void DefaultsDialog::accept()
{
    char *fields[5] = {m_block->mailFrom, m_block->mailTo, m_block->mailCC, m_block->mailBCC, m_block->mailSubject};
    for (int i = 0; i < 5; ++i)
        copyToField(fields[i], 512, m_texts[i]->text());
    m_block->marginLeft = m_numbers[0]->value();
    m_block->marginRight = m_numbers[1]->value();
    m_block->marginTop = m_numbers[2]->value();
    m_block->marginBottom = m_numbers[3]->value();
    m_block->scale = m_numbers[4]->value();
    QDialog::accept();
}
