#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace Zemv {

class ReportClient;

// The report window's Export: searches when needed, loads the view, makes
// sure the exports folder exists, asks which formats to write (several may
// be marked) and writes each in list order: PDF and HTML after the window's
// save dialog (Cancel there ends the whole export), the other formats
// through their own options dialog. A format that fails says so and the
// next one still runs.
class ReportExportFlow
{
public:
    // search: makes sure the grid's data set is open (searching when it is
    // not); false when the search did not produce one.
    ReportExportFlow(ReportClient &client, QWidget *parent, std::function<bool()> search);

    // True when the report is to be shown again afterwards (something was
    // marked and the save dialogs were not cancelled).
    bool run();
    // The files the last run wrote, in the order written.
    QStringList writtenFiles() const { return m_written; }

    static QString caption() { return QStringLiteral("Export Type"); }
    static QString prompt()
    {
        return QStringLiteral("Select Export Type. You can use the control key to select multiple formats");
    }

private:
    ReportClient &m_client;
    QWidget *m_parent;
    std::function<bool()> m_search;
    QStringList m_written;
};

} // namespace Zemv
