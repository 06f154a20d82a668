/*
 * A form that collects what a run to file needs: report name, host parameters, an output format
 * from a fixed list, and the target file. The file field is filled with a proposal built from the
 * report name, the chosen format and the folder given at construction. Typing in the report field
 * or picking another format overwrites that proposal, while Browse replaces it with the user's own
 * choice. The getters read the widgets' current text, trimming everything but the format.
 */
#include "runtofiledialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

// The format list starts on its first entry, pdf. Both the report field and the format box lead to
// proposeFile, so a file name typed by hand is lost whenever either of them changes.
RunToFileDialog::RunToFileDialog(const QString &reportName, const QString &hostParams, const QString &folder,
                                 QWidget *parent)
    : QDialog(parent), m_folder(folder)
{
    setWindowTitle(QStringLiteral("Run Report to File"));
    m_report = new QLineEdit(reportName, this);
    m_params = new QLineEdit(hostParams, this);
    m_params->setPlaceholderText(QStringLiteral("Name=Value,Name=Value"));
    m_format = new QComboBox(this);
    m_format->addItems({QStringLiteral("pdf"), QStringLiteral("html"), QStringLiteral("csv"), QStringLiteral("txt"),
                        QStringLiteral("rtf"), QStringLiteral("xml"), QStringLiteral("png"), QStringLiteral("jpg")});
    m_file = new QLineEdit(this);
    m_file->setMinimumWidth(380);
    auto *browseBtn = new QPushButton(QStringLiteral("Browse..."), this);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(browseBtn);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Report:"), m_report);
    form->addRow(QStringLiteral("Host parameters:"), m_params);
    form->addRow(QStringLiteral("Format:"), m_format);
    form->addRow(QStringLiteral("File:"), fileRow);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(browseBtn, &QPushButton::clicked, this, &RunToFileDialog::browse);
    connect(m_format, &QComboBox::currentTextChanged, this, &RunToFileDialog::proposeFile);
    connect(m_report, &QLineEdit::textChanged, this, &RunToFileDialog::proposeFile);
    // The signals fire only on later changes, so this call fills the file field for the initial
    // report and format.
    proposeFile();
}

void RunToFileDialog::proposeFile()
{
    // The base name is the part after the last backslash of the report name, so "Sales\Monthly"
    // gives "Monthly" and a name without a backslash is taken whole; with folder "/tmp" and format
    // pdf the proposal is "/tmp/Monthly.pdf".
    QString base = m_report->text().section(QLatin1Char('\\'), -1);
    if (base.isEmpty())
        base = QStringLiteral("report");
    m_file->setText(QDir(m_folder).filePath(base + QLatin1Char('.') + format()));
}

void RunToFileDialog::browse()
{
    // The save dialog opens on the current proposal and filters by the chosen format's extension;
    // a cancel returns an empty string, which leaves the field unchanged.
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Write the report to"), m_file->text(),
                                                      QStringLiteral("*.") + format());
    if (!file.isEmpty())
        m_file->setText(file);
}

// Report, parameters and file are trimmed of outer blanks; the format needs no trimming because it
// comes straight from the fixed list.
QString RunToFileDialog::reportName() const { return m_report->text().trimmed(); }
QString RunToFileDialog::hostParams() const { return m_params->text().trimmed(); }
QString RunToFileDialog::format() const { return m_format->currentText(); }
QString RunToFileDialog::fileName() const { return m_file->text().trimmed(); }
