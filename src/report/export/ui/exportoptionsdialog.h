#pragma once

#include "report/export/exportoptions.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLineEdit;

namespace Zemv {

class ReportExporter;

// Common frame of the export filters' own dialogs: the file to write (with a
// browse button through UserDialogs), a form the format fills with its
// options, OK and Cancel. Accepting stores the file name in the exporter;
// each format's dialog stores its options in applyOptions().
class ExportOptionsDialog : public QDialog
{
    Q_OBJECT
public:
    ExportOptionsDialog(ReportExporter *exporter, const QString &title, QWidget *parent = nullptr);

    QString fileName() const;
    void setFileName(const QString &path);

    void accept() override;

protected:
    virtual void applyOptions() = 0;
    QFormLayout *form() const { return m_form; }
    // The page header/footer choice most formats share.
    QComboBox *addHeaderFooterCombo(HeaderFooterMode mode);
    static HeaderFooterMode headerFooterMode(const QComboBox *combo);
    // A check box on a row of its own, named for tests.
    QCheckBox *addCheckBox(const QString &name, const QString &text, bool checked);
    // The text encodings of CSV and plain text.
    QComboBox *addEncodingCombo(TextEncoding encoding);
    static TextEncoding encoding(const QComboBox *combo);

private:
    void browse();
    ReportExporter *m_exporter;
    QLineEdit *m_fileName;
    QFormLayout *m_form;
};

} // namespace Zemv
