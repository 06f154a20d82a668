/*
 * Implements the mail and outbox commands. runMail reads the message fields, report name and
 * connection options, and checks recipients, header lines and the body file before any database is
 * opened. It then opens and loads the saved report, searches and prepares it only when something
 * is to be attached, and hands the message and prepared report to MailQueue, printing the new
 * message id. runOutbox works on a base folder's Outbox alone: it either retries or removes one
 * message, or prints the waiting lines followed by the failed ones. The declare functions give
 * each command its options and help notes.
 */
#include "mailcommands.h"

#include "clientcommands.h"
#include "clientoptions.h"
#include "command.h"

#include "client/answerprompter.h"
#include "client/reportclient.h"
#include "core/commandline.h"
#include "core/commatext.h"
#include "core/textdecoding.h"
#include "mail/mailqueue.h"
#include "mail/outbox.h"
#include "report/preparation/preparedreport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <memory>

namespace ZemvReportApp {

using namespace Zemv;

void declareMail(CommandLine &cl)
{
    cl.setDescription(QStringLiteral(
        "Runs a saved report and queues it in the outbox as the mail panel's Send does;\n"
        "prints the message id."));
    ClientOptions::declareConnection(cl);
    ClientOptions::declareAnswers(cl);
    cl.addOptions({
        {{"to"}, "ADDR", "Recipients; several go into one option as the mail sender reads\n"
                         "them (a@x; b@y). At least one of --to, --cc, --bcc."},
        {{"cc"}, "ADDR", "Copy recipients."},
        {{"bcc"}, "ADDR", "Blind copy recipients."},
        {{"from"}, "ADDR", "The sender (default: the mail account's)."},
        {{"subject"}, "TEXT", "The subject (default: \"ZemvReport: \" and the view name)."},
        {{"body-file"}, "FILE", "The message text; - reads standard input."},
        {{"attach"}, "pdf|html|pdf,html|none", "What the report is attached as (default pdf)."},
        // run's options, refused with a word on where mail writes.
        {{"o", "output"}, "FILE", {}, true},
        {{"format"}, "F", {}, true},
    });
    cl.setNotes(QStringLiteral(
        "A report that cannot be searched or prepared queues nothing (exit codes as for run);\n"
        "an attachment that fails to render is left out, with a warning and a note in the body.\n")
        + clientExitCodes());
}

void declareOutbox(CommandLine &cl)
{
    cl.addOptions({
        {{"base"}, "DIR", "The base folder whose EMail/Outbox is listed."},
        {{"retry"}, "ID", "Send a failed message again on the mail sender's next pass."},
        {{"remove"}, "ID", "Delete a waiting or failed message."},
    });
    cl.setNotes(QStringLiteral("Prints one line a message: \"Ready        \" or \"Not Complete \" and the message id,\n"
                               "then the messages the mail sender gave up on: \"Failed       \", the id and the reason.\n"
                               "Exit codes: 0 done, 2 usage, 6 a message could not be retried or removed,\n"
                               "9 no such base folder."));
}

namespace {

Status parseAttach(const QString &text, MailMessage *m)
{
    // Both flags are cleared before the text is read, so "none" leaves nothing attached, and
    // runMail then skips the search and preparation.
    m->pdf = m->html = false;
    if (text.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
        return {};
    // Each comma part is trimmed and lowercased, so " PDF , html" sets both flags. An empty part,
    // as in "pdf,", is no known word and fails, and so does "none" inside a list.
    for (const QString &part : text.split(QLatin1Char(','))) {
        const QString p = part.trimmed().toLower();
        if (p == QLatin1String("pdf"))
            m->pdf = true;
        else if (p == QLatin1String("html"))
            m->html = true;
        else
            return Failure(QStringLiteral("--attach wants pdf, html, pdf,html or none, not \"%1\"").arg(text));
    }
    return {};
}

// The message fields of the command line into *m.
Status readMessage(const CommandLine &cl, MailMessage *m)
{
    // runs[0] tells the two names apart: "output" is reported as -o and "format" as --format.
    for (const char *runs : {"output", "format"}) {
        if (cl.isSet(QLatin1String(runs)))
            return Failure(QStringLiteral("%1 belongs to run; mail writes into the outbox")
                               .arg(QLatin1String(runs[0] == 'o' ? "-o" : "--format")));
    }
    m->to = cl.value(QStringLiteral("to"));
    m->cc = cl.value(QStringLiteral("cc"));
    m->bcc = cl.value(QStringLiteral("bcc"));
    m->sender = cl.value(QStringLiteral("from"));
    m->subject = cl.value(QStringLiteral("subject"));
    // Without --attach the message carries a PDF only.
    m->pdf = true;
    m->html = false;
    if (cl.isSet(QStringLiteral("attach")))
        return parseAttach(cl.value(QStringLiteral("attach")), m);
    return {};
}

Status readBody(const QString &file, QStringList *lines)
{
    QByteArray bytes;
    // "-" reads the body from standard input rather than from a file named "-".
    if (file == QLatin1String("-")) {
        QFile in;
        if (!in.open(stdin, QIODevice::ReadOnly))
            return Failure(QStringLiteral("cannot read the body from standard input"));
        bytes = in.readAll();
    } else {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            return Failure(QStringLiteral("cannot read the body file %1: %2").arg(file, in.errorString()));
        bytes = in.readAll();
    }
    *lines = MailMessage::linesOf(decodeText(bytes));
    return {};
}

// The report's definition must exist: a window would open a missing one
// empty, and mailing an empty report to the crew helps nobody.
std::unique_ptr<ReportClient> openReport(DSN *dsn, const QString &baseFolder, const QString &reportName, int *code)
{
    Session session(baseFolder);
    session.setDataSource(dsn);
    // The .rpt extension is added here, so callers pass the bare report name.
    auto client = std::make_unique<ReportClient>(session, reportName + QStringLiteral(".rpt"));
    const Result<QString> path = client->definitionPath();
    *code = ReportNotFound;
    if (!path) {
        printError(QStringLiteral("invalid report name \"%1\": %2").arg(reportName, path.errorString()));
        return nullptr;
    }
    // A path that resolves but names no regular file counts as a missing report.
    if (!QFileInfo(path.value()).isFile()) {
        printError(QStringLiteral("report \"%1\" not found (no file %2)").arg(reportName, path.value()));
        return nullptr;
    }
    if (const Status loaded = client->load(); !loaded) {
        printError(loaded.errorString());
        return nullptr;
    }
    if (client->definition().viewName().isEmpty()) {
        printError(QStringLiteral("the report \"%1\" has no view").arg(reportName));
        *code = LayoutError;
        return nullptr;
    }
    *code = Ok;
    return client;
}

// Searches with the host parameters, loads the view and prepares it. A
// report that cannot be run queues nothing: the exit code says why.
int prepareReport(ReportClient &client, const ClientOptions &o, PreparedReport *prepared)
{
    // The prompter gets both lists, so a -p entry answers a prompt as well as being a host
    // parameter, while -a entries only answer prompts.
    AnswerPrompter prompter(o.params + o.answers);
    client.setHostParams(CommaText::join(o.params));
    client.search().setPrompter(&prompter);
    // Each search outcome maps to its exit code. A cancelled search is reported as an unanswered
    // prompt, naming the first prompt the prompter could not answer when there is one.
    switch (client.runSearch()) {
    case ReportSearch::Done:
        break;
    case ReportSearch::NoTable:
        printError(QStringLiteral("the report selects no source table"));
        return DataError;
    case ReportSearch::Cancelled:
        if (!prompter.unanswered().isEmpty())
            printError(QStringLiteral("no answer for the prompt \"%1\": give it with -p or -a \"%1=VALUE\"")
                           .arg(prompter.unanswered().first()));
        else
            printError(QStringLiteral("the search was cancelled"));
        return PromptUnanswered;
    case ReportSearch::Failed:
        printError(QStringLiteral("Unable to open table: ") + client.search().errorString());
        return DataError;
    }
    ReportRender &render = client.render();
    const QString viewName = client.definition().viewName();
    if (const Status loaded = render.loadView(viewName); !loaded) {
        printError(QStringLiteral("Unable to load report: %1 (%2)").arg(viewName, loaded.errorString()));
        return LayoutError;
    }
    // This call comes before allDataSets is taken, so the list handed to the render reflects it.
    client.search().ensureFixedDataSets();
    render.setDataSets(client.search().allDataSets());
    if (const Status ready = render.prepare(prepared); !ready) {
        printError(ready.errorString());
        return PrepareError;
    }
    // Ok is 0, so the if on the returned code in runMail goes on only after success.
    return Ok;
}

} // namespace

int runOutbox(const CommandLine &cl, const QStringList &words)
{
    if (!words.isEmpty())
        return cl.refuse(QStringLiteral("unexpected argument %1").arg(words.first()));
    const QString base = cl.value(QStringLiteral("base"));
    if (base.isEmpty())
        return cl.refuse(QStringLiteral("outbox needs --base DIR"));
    const QString retryId = cl.value(QStringLiteral("retry"));
    const QString removeId = cl.value(QStringLiteral("remove"));
    // isSet decides the conflict, not the value, so --retry and --remove together are refused even
    // with an empty value.
    if (cl.isSet(QStringLiteral("retry")) && cl.isSet(QStringLiteral("remove")))
        return cl.refuse(QStringLiteral("outbox takes --retry or --remove, not both"));
    if (!QFileInfo(base).isDir()) {
        printError(QStringLiteral("the base folder %1 does not exist").arg(base));
        return StartupError;
    }
    // The outbox is opened on the cleaned absolute path, so a relative --base such as "./base/"
    // names the same folder as its absolute form.
    Outbox outbox(QDir::cleanPath(QFileInfo(base).absoluteFilePath()));
    if (!retryId.isEmpty() || !removeId.isEmpty()) {
        // retry is taken when its id is non-empty, otherwise remove; a failure of either exits
        // with OutputError (6).
        const Status done = retryId.isEmpty() ? outbox.remove(removeId) : outbox.retry(retryId);
        if (!done) {
            printError(done.errorString());
            return OutputError;
        }
        return Ok;
    }
    // Waiting messages come first, then the failed ones, one line each on stdout.
    for (const QString &line : outbox.lines() + outbox.failedLines())
        std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    return Ok;
}

int runMail(const CommandLine &cl, const QStringList &words)
{
    MailMessage message;
    ClientOptions o;
    // The report half of the command line is the one of sql: a report name,
    // -p and -a, the base folder and the database.
    Status read = readMessage(cl, &message);
    if (read)
        read = o.readReportName(QStringLiteral("mail"), words);
    if (read)
        read = o.read(cl);
    if (!read)
        return cl.refuse(read.errorString());
    // The checks come before the database is opened.
    if (!message.hasRecipient()) {
        printError(MailQueue::noRecipientMessage() + QStringLiteral(" (--to, --cc or --bcc)"));
        return Usage;
    }
    if (const QString field = message.fieldWithLineBreak(); !field.isEmpty()) {
        printError(QStringLiteral("the %1 must be a single line").arg(field));
        return Usage;
    }
    // The body is optional: without --body-file, bodyLines stays as MailMessage was constructed.
    if (const QString bodyFile = cl.value(QStringLiteral("body-file")); !bodyFile.isEmpty()) {
        if (const Status read = readBody(bodyFile, &message.bodyLines); !read) {
            printError(read.errorString());
            return Usage;
        }
    }

    EngineSession session(o);
    DSN *dsn = session.dataSource();
    // When no data source can be had, the session supplies the exit code to return.
    if (!dsn)
        return session.exitCode();
    const QString baseFolder = session.baseFolder();
    int code = Ok;
    std::unique_ptr<ReportClient> client = openReport(dsn, baseFolder, o.reportName, &code);
    if (!client)
        return code;
    PreparedReport prepared;
    // With nothing to attach, the report is only opened, not searched or prepared, and a null
    // prepared report goes to the queue.
    const bool attach = message.pdf || message.html;
    if (attach) {
        if (const int rc = prepareReport(*client, o, &prepared))
            return rc;
    }
    // isSet decides here, not emptiness: an explicit empty --subject is kept empty, while an
    // absent one becomes the default built from the view name.
    if (!cl.isSet(QStringLiteral("subject")))
        message.subject = ReportDefinition::mailSubject(client->definition().viewName());
    message.attachmentName = MailMessage::attachmentNameFor(client->definition().viewName());

    MailQueue queue(baseFolder);
    const MailQueue::Status status = queue.queue(message, attach ? &prepared : nullptr);
    // Attachment warnings are printed whether or not the message was queued.
    for (const QString &warning : queue.attachmentErrors())
        printError(QStringLiteral("warning: ") + warning);
    if (status != MailQueue::Queued) {
        printError(queue.errorString());
        // A write failure exits with 6; any other refusal from the queue counts as a usage error
        // (2).
        return status == MailQueue::WriteFailed ? OutputError : Usage;
    }
    std::fprintf(stdout, "%s\n", queue.messageId().toUtf8().constData());
    return Ok;
}

} // namespace ZemvReportApp
