/*
 * Builds the shared frame for the format dialogs: a form that subclasses fill through form() and
 * the add helpers, a file-name row with a browse button, and OK and Cancel. The file name starts
 * as the exporter's target path for its stored name, or as the stored name when that path is
 * empty. accept() checks the name, hands it to the exporter, then calls the subclass's
 * applyOptions before closing, so nothing is stored on Cancel. The combo helpers keep each enum
 * value as its integer in the item data, and the static readers cast it back.
 */
#include "exportoptionsdialog.h"

#include "core/helptopics.h"
#include "core/ui/helpviewer.h"
#include "core/ui/windowplacement.h"

#include "core/userdialogs.h"
#include "report/export/reportexporter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Zemv {

ExportOptionsDialog::ExportOptionsDialog(ReportExporter *exporter, const QString &title, QWidget *parent)
    : QDialog(parent)
    , m_exporter(exporter)
{
    setWindowTitle(title);
    setObjectName(QStringLiteral("ExportOptionsDialog"));
    WindowPlacement::manage(this);
    // The help page is looked up from objectName() when F1 is pressed, so a subclass that renames
    // itself, as CsvExportDialog does, opens its own page.
    HelpViewer::installF1(this, [this] { HelpViewer::showPage(HelpTopics::pageForName(objectName()), this); });
    auto *layout = new QVBoxLayout(this);
    m_form = new QFormLayout;
    layout->addLayout(m_form);

    auto *fileRow = new QHBoxLayout;
    m_fileName = new QLineEdit(this);
    m_fileName->setObjectName(QStringLiteral("FileNameEdit"));
    m_fileName->setMinimumWidth(320);
    auto *browse = new QPushButton(QStringLiteral("..."), this);
    browse->setObjectName(QStringLiteral("BrowseBtn"));
    fileRow->addWidget(m_fileName);
    fileRow->addWidget(browse);
    m_form->addRow(QStringLiteral("File name:"), fileRow);
    connect(browse, &QPushButton::clicked, this, &ExportOptionsDialog::browse);

    // When targetPath yields nothing, the empty default makes the field fall back to the stored
    // name as it is.
    const QString path = exporter->targetPath(exporter->fileName()).valueOr({});
    setFileName(path.isEmpty() ? exporter->fileName() : path);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("ButtonBox"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &ExportOptionsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ExportOptionsDialog::reject);
}

QString ExportOptionsDialog::fileName() const
{
    return m_fileName->text().trimmed();
}

void ExportOptionsDialog::setFileName(const QString &path)
{
    m_fileName->setText(path);
}

void ExportOptionsDialog::browse()
{
    const QString ext = m_exporter->fileExtension();
    const QString chosen = UserDialogs::instance()->getSaveFileName(
        windowTitle(), fileName(), QStringLiteral("%1 (*.%2)").arg(m_exporter->description(), ext), this);
    // Cancelling the save dialog returns an empty name and leaves the field unchanged.
    if (!chosen.isEmpty())
        setFileName(chosen);
}

void ExportOptionsDialog::accept()
{
    // fileName() is trimmed, so a name of blanks counts as empty. The dialog stays open after the
    // warning.
    if (fileName().isEmpty()) {
        UserDialogs::instance()->message(QStringLiteral("Please enter a file name."), UserDialogs::Warning, this);
        return;
    }
    // The file name is stored first and the format's options after it; both happen only once the
    // name has passed the check.
    m_exporter->setFileName(fileName());
    applyOptions();
    QDialog::accept();
}

QComboBox *ExportOptionsDialog::addHeaderFooterCombo(HeaderFooterMode mode)
{
    auto *combo = new QComboBox(this);
    combo->setObjectName(QStringLiteral("HeaderFooterCombo"));
    combo->addItem(QStringLiteral("On every page"), int(HeaderFooterMode::EveryPage));
    combo->addItem(QStringLiteral("Only once"), int(HeaderFooterMode::Once));
    combo->addItem(QStringLiteral("None"), int(HeaderFooterMode::None));
    // The current item is the one whose data equals the mode's integer.
    combo->setCurrentIndex(combo->findData(int(mode)));
    m_form->addRow(QStringLiteral("Page headers and footers:"), combo);
    return combo;
}

HeaderFooterMode ExportOptionsDialog::headerFooterMode(const QComboBox *combo)
{
    // Reads back the integer stored by addHeaderFooterCombo and casts it to the enum.
    return HeaderFooterMode(combo->currentData().toInt());
}

QCheckBox *ExportOptionsDialog::addCheckBox(const QString &name, const QString &text, bool checked)
{
    auto *box = new QCheckBox(text, this);
    box->setObjectName(name);
    box->setChecked(checked);
    // An empty label puts the box in the field column, under the other fields.
    m_form->addRow(QString(), box);
    return box;
}

QComboBox *ExportOptionsDialog::addEncodingCombo(TextEncoding encoding)
{
    auto *combo = new QComboBox(this);
    combo->setObjectName(QStringLiteral("EncodingCombo"));
    combo->addItem(QStringLiteral("UTF-8"), int(TextEncoding::Utf8));
    combo->addItem(QStringLiteral("UTF-8 with byte-order mark"), int(TextEncoding::Utf8WithBom));
    combo->addItem(QStringLiteral("Windows-1252"), int(TextEncoding::Windows1252));
    combo->setCurrentIndex(combo->findData(int(encoding)));
    m_form->addRow(QStringLiteral("Encoding:"), combo);
    return combo;
}

TextEncoding ExportOptionsDialog::encoding(const QComboBox *combo)
{
    // Reads back the integer stored by addEncodingCombo and casts it to the enum.
    return TextEncoding(combo->currentData().toInt());
}

} // namespace Zemv
