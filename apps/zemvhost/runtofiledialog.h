#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;

// Asks for what Zemv_RunReportToFile needs: report, host parameters, format
// and the file to write.
class RunToFileDialog : public QDialog
{
    Q_OBJECT
public:
    RunToFileDialog(const QString &reportName, const QString &hostParams, const QString &folder,
                    QWidget *parent = nullptr);

    QString reportName() const;
    QString hostParams() const;
    QString format() const;
    QString fileName() const;

private:
    void proposeFile();
    void browse();

    QString m_folder;
    QLineEdit *m_report;
    QLineEdit *m_params;
    QComboBox *m_format;
    QLineEdit *m_file;
};
