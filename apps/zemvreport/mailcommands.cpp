#include "mailcommands.h"

#include "clientcommands.h"
#include "clientoptions.h"
#include "argumentreader.h"
#include "command.h"

#include "client/answerprompter.h"
#include "client/reportclient.h"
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

void mailUsage()
{
    std::fprintf(stderr,
                 "usage: zemvreport --base DIR --alias NAME [--kind K] [--user U] [--password-file F] COMMAND\n"
                 "  mail NAME [-p Name=Value]... [-a Prompt=Value]... --to ADDR [--cc ADDR] [--bcc ADDR]\n"
                 "       [--from ADDR] [--subject TEXT] [--body-file FILE|-] [--attach pdf|html|pdf,html|none]\n"
                 "      run a report and queue it in the outbox as the mail panel's Send does;\n"
                 "      prints the message id. At least one of --to, --cc, --bcc; several\n"
                 "      addresses go into one option as the mail sender reads them (a@x; b@y).\n"
                 "      --attach defaults to pdf; --subject to \"ZemvReport: \" and the view name;\n"
                 "      --body-file - reads the body from standard input.\n"
                 "  outbox                        the outbox lines (\"Ready        \" or \"Not Complete \"\n"
                 "                                and the message id), then the messages the mail sender\n"
                 "                                gave up on (\"Failed       \", the id and the reason);\n"
                 "                                needs only --base DIR\n"
                 "  outbox --retry ID             send a failed message again on the sender's next pass\n"
                 "  outbox --remove ID            delete a waiting or failed message\n"
                 "A report that cannot be searched or prepared queues nothing (exit codes as for run);\n"
                 "an attachment that fails to render is left out, with a warning and a note in the body.\n");
}

namespace {

struct MailOptions {
    QString to, cc, bcc, from, subject, bodyFile;
    bool subjectGiven = false;
    bool pdf = true;
    bool html = false;
    QStringList rest; // the report options: base, alias, name, -p, -a
};

// Value options of the shared report command line, so that the command word
// is found after them.
const QStringList valueOptions{"--base",  "--alias", "--kind", "--user", "--password-file", "-p", "--param",
                               "-a",      "--answer", "-o",    "--format", "--to", "--cc", "--bcc",
                               "--from",  "--subject", "--body-file", "--attach", "--retry", "--remove"};

Status parseAttach(const QString &text, MailOptions *o)
{
    o->pdf = o->html = false;
    if (text.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
        return {};
    for (const QString &part : text.split(QLatin1Char(','))) {
        const QString p = part.trimmed().toLower();
        if (p == QLatin1String("pdf"))
            o->pdf = true;
        else if (p == QLatin1String("html"))
            o->html = true;
        else
            return Failure(QStringLiteral("--attach wants pdf, html, pdf,html or none, not \"%1\"").arg(text));
    }
    return {};
}

Status parseMail(const QStringList &args, MailOptions *o)
{
    for (ArgumentReader r(args); r.next();) {
        const QString &a = r.word();
        QString v;
        if (a == QLatin1String("--to")) {
            if (!r.value(&o->to)) return r.failure();
        } else if (a == QLatin1String("--cc")) {
            if (!r.value(&o->cc)) return r.failure();
        } else if (a == QLatin1String("--bcc")) {
            if (!r.value(&o->bcc)) return r.failure();
        } else if (a == QLatin1String("--from")) {
            if (!r.value(&o->from)) return r.failure();
        } else if (a == QLatin1String("--subject")) {
            if (!r.value(&o->subject)) return r.failure();
            o->subjectGiven = true;
        } else if (a == QLatin1String("--body-file")) {
            if (!r.value(&o->bodyFile)) return r.failure();
        } else if (a == QLatin1String("--attach")) {
            if (!r.value(&v))
                return r.failure();
            if (Status attach = parseAttach(v, o); !attach)
                return attach;
        } else if (a == QLatin1String("-o") || a == QLatin1String("--output") || a == QLatin1String("--format")) {
            return Failure(QStringLiteral("%1 belongs to run; mail writes into the outbox").arg(a));
        } else {
            o->rest.append(a);
        }
    }
    return {};
}

Status readBody(const QString &file, QStringList *lines)
{
    QByteArray bytes;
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
    auto client = std::make_unique<ReportClient>(session, reportName + QStringLiteral(".rpt"));
    const Result<QString> path = client->definitionPath();
    *code = ReportNotFound;
    if (!path) {
        printError(QStringLiteral("invalid report name \"%1\": %2").arg(reportName, path.errorString()));
        return nullptr;
    }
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
    AnswerPrompter prompter(o.params + o.answers);
    client.setHostParams(CommaText::join(o.params));
    client.search().setPrompter(&prompter);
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
    client.search().ensureFixedDataSets();
    render.setDataSets(client.search().allDataSets());
    if (const Status ready = render.prepare(prepared); !ready) {
        printError(ready.errorString());
        return PrepareError;
    }
    return Ok;
}

} // namespace

int mailCommandPosition(const QStringList &args)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (valueOptions.contains(a)) {
            ++i;
            continue;
        }
        if (a.startsWith(QLatin1Char('-')))
            continue;
        return a == QLatin1String("mail") || a == QLatin1String("outbox") ? i : -1;
    }
    return -1;
}

int runOutbox(const QStringList &args)
{
    QString base;
    QString retryId;
    QString removeId;
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--base") && i + 1 < args.size()) {
            base = args.at(++i);
        } else if (args.at(i) == QLatin1String("--retry") && i + 1 < args.size()) {
            retryId = args.at(++i);
        } else if (args.at(i) == QLatin1String("--remove") && i + 1 < args.size()) {
            removeId = args.at(++i);
        } else {
            printError(QStringLiteral("outbox takes --base DIR and --retry ID or --remove ID, not %1").arg(args.at(i)));
            return Usage;
        }
    }
    if (!retryId.isEmpty() && !removeId.isEmpty()) {
        printError(QStringLiteral("outbox takes --retry or --remove, not both"));
        return Usage;
    }
    if (base.isEmpty()) {
        printError(QStringLiteral("outbox needs --base DIR"));
        return Usage;
    }
    if (!QFileInfo(base).isDir()) {
        printError(QStringLiteral("the base folder %1 does not exist").arg(base));
        return StartupError;
    }
    Outbox outbox(QDir::cleanPath(QFileInfo(base).absoluteFilePath()));
    if (!retryId.isEmpty() || !removeId.isEmpty()) {
        const Status done = retryId.isEmpty() ? outbox.remove(removeId) : outbox.retry(retryId);
        if (!done) {
            printError(done.errorString());
            return OutputError;
        }
        return Ok;
    }
    for (const QString &line : outbox.lines() + outbox.failedLines())
        std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    return Ok;
}

int runMail(const QStringList &args)
{
    MailOptions mail;
    if (const Status parsed = parseMail(args, &mail); !parsed) {
        printError(parsed.errorString());
        mailUsage();
        return Usage;
    }
    ClientOptions o;
    // The report half of the command line is the one of sql: a report name,
    // -p and -a, the base folder and the database.
    if (const Status parsed = o.parse(QStringList{QStringLiteral("sql")} + mail.rest); !parsed) {
        printError(parsed.errorString().replace(QLatin1String("sql"), QLatin1String("mail")));
        mailUsage();
        return Usage;
    }
    MailMessage message;
    message.to = mail.to;
    message.cc = mail.cc;
    message.bcc = mail.bcc;
    message.sender = mail.from;
    message.subject = mail.subject;
    message.pdf = mail.pdf;
    message.html = mail.html;
    // The checks come before the database is opened.
    if (!message.hasRecipient()) {
        printError(MailQueue::noRecipientMessage() + QStringLiteral(" (--to, --cc or --bcc)"));
        return Usage;
    }
    if (const QString field = message.fieldWithLineBreak(); !field.isEmpty()) {
        printError(QStringLiteral("the %1 must be a single line").arg(field));
        return Usage;
    }
    if (!mail.bodyFile.isEmpty()) {
        if (const Status read = readBody(mail.bodyFile, &message.bodyLines); !read) {
            printError(read.errorString());
            return Usage;
        }
    }

    EngineSession session(o);
    DSN *dsn = session.dataSource();
    if (!dsn)
        return session.exitCode();
    const QString baseFolder = session.baseFolder();
    int code = Ok;
    std::unique_ptr<ReportClient> client = openReport(dsn, baseFolder, o.reportName, &code);
    if (!client)
        return code;
    PreparedReport prepared;
    const bool attach = message.pdf || message.html;
    if (attach) {
        if (const int rc = prepareReport(*client, o, &prepared))
            return rc;
    }
    if (!mail.subjectGiven)
        message.subject = ReportDefinition::mailSubject(client->definition().viewName());
    message.attachmentName = MailMessage::attachmentNameFor(client->definition().viewName());

    MailQueue queue(baseFolder);
    const MailQueue::Status status = queue.queue(message, attach ? &prepared : nullptr);
    for (const QString &warning : queue.attachmentErrors())
        printError(QStringLiteral("warning: ") + warning);
    if (status != MailQueue::Queued) {
        printError(queue.errorString());
        return status == MailQueue::WriteFailed ? OutputError : Usage;
    }
    std::fprintf(stdout, "%s\n", queue.messageId().toUtf8().constData());
    return Ok;
}

} // namespace ZemvReportApp
