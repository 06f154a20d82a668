#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "core/session.h"

namespace Zemv {

class ReportClient;
class ReportPrompter;
struct PdfStreamProgress;

// Runs a saved report without a window: loads its definition, searches with
// the host parameters, loads its view and writes it in one format to a file.
// Serves the command line and hosts that render on a server. Prompts go to
// the prompter (none: every prompt cancels the run).
//
// Unlike a window, an unattended run refuses what it cannot do faithfully: a
// report that does not exist, a report without a view or with a view that
// does not load, an unknown format.
//
// run() is the one place that checks what it is asked (the name, the output,
// the format) and decides where the file goes; callers map its outcome.
class ReportRunner
{
public:
    enum RunOutcome {
        Ok = 0,
        InvalidName,    // no name, or one the reports folder refuses
        ReportNotFound, // no definition file of that name
        Cancelled,      // a prompt was cancelled or had no answer
        SearchFailed,   // no table selected, or the main table did not open
        LayoutFailed,   // no view, or the view does not load
        PrepareFailed,
        InvalidOutput,  // no output file, or a format nobody knows
        OutputFailed,   // the file could not be written where it was to go
    };

    // Runs over the session's data source, in its reports folder; relative
    // output names go under its base folder's exports folder.
    explicit ReportRunner(const Session &session);

    void setPrompter(ReportPrompter *prompter) { m_prompter = prompter; }
    // Progress lines ("searching Sched...", "42 pages"), for stderr.
    void setProgress(std::function<void(const QString &)> progress) { m_progress = std::move(progress); }
    // Rows read and pages prepared and written while a PDF is made (with the
    // main table's row count), for a live progress display.
    void setPageProgress(std::function<void(const PdfStreamProgress &, qint64 totalRows)> progress)
    {
        m_pageProgress = std::move(progress);
    }

    // Values for the controls of the view's dialog pages ("CONTROL=VALUE");
    // the others keep their designed values. No dialog is ever shown.
    void setDialogValues(const QStringList &values) { m_dialogValues = values; }

    // formatName: "PDF", "HTML", "CSV", "Txt", "RTF", "XML" (any letter case)
    // or a file extension ("pdf", "png"); empty takes the format from the
    // output file's extension (see ExportFormat).
    // A relative output name lies under the exports folder and cannot leave
    // it; an absolute one is taken as it is.
    RunOutcome run(const QString &reportName, const QString &hostParams, const QString &formatName,
                   const QString &outputFile);
    // The statements the search would open, main table first, without
    // running them (prompts are still asked).
    RunOutcome statements(const QString &reportName, const QString &hostParams, QStringList *out);

    QString errorString() const { return m_error; }
    int pageCount() const { return m_pageCount; }
    QString writtenFile() const { return m_writtenFile; }

private:
    RunOutcome fail(RunOutcome outcome, const QString &error);
    // The loaded client of a report that must exist, given the host's
    // parameters and the prompter; without one, the outcome says why.
    struct OpenedReport {
        RunOutcome outcome;
        std::unique_ptr<ReportClient> client;
    };
    OpenedReport openReport(const QString &reportName, const QString &hostParams);
    void progress(const QString &text) const;

    Session m_session;
    ReportPrompter *m_prompter = nullptr;
    std::function<void(const QString &)> m_progress;
    std::function<void(const PdfStreamProgress &, qint64)> m_pageProgress;
    QString m_error;
    int m_pageCount = 0;
    QString m_writtenFile;
    QStringList m_dialogValues;
};

} // namespace Zemv
