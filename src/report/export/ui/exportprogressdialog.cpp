/*
 * Wraps a window-modal QProgressDialog that appears only after 500 ms and neither closes nor
 * resets at its maximum. It hands exporters a callback that moves the bar and reports whether
 * Cancel was pressed.
 */
#include "exportprogressdialog.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace Zemv {

ExportProgressDialog::ExportProgressDialog(const QString &label, QWidget *parent)
    : m_dialog(new QProgressDialog(label, QStringLiteral("Cancel"), 0, 0, parent))
{
    m_dialog->setObjectName(QStringLiteral("ExportProgress"));
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(500);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
}

ExportProgressDialog::~ExportProgressDialog()
{
    // If the dialog is already gone, for example deleted by its parent, data() is null and the
    // delete does nothing.
    delete m_dialog.data();
}

ReportExporter::ProgressCallback ExportProgressDialog::callback()
{
    // A QPointer capture lets the callback detect a destroyed dialog and answer true (go on)
    // instead of touching it.
    QPointer<QProgressDialog> dialog = m_dialog;
    return [dialog](int done, int total) {
        if (!dialog)
            return true;
        dialog->setMaximum(total);
        dialog->setValue(done); // lets the window paint and the Cancel button work
        QCoreApplication::processEvents();
        // False tells the exporter to stop; the text exporter then returns false from write.
        return !dialog->wasCanceled();
    };
}

} // namespace Zemv
