#include "newviewcommand.h"

#include "clientcommands.h"
#include "clientoptions.h"
#include "argumentreader.h"
#include "command.h"

#include "client/answerprompter.h"
#include "core/commatext.h"
#include "core/userdialogs.h"
#include "query/condition.h"
#include "query/sqlparam.h"
#include "wizard/layoutmargins.h"
#include "wizard/newviewbuilder.h"

#include <cstdio>

namespace ZemvReportApp {

using namespace Zemv;

namespace {

// A layout needs the search's columns, not particular rows: a prompt the
// command line does not answer keeps the value saved with the report.
class SavedValuePrompter : public AnswerPrompter
{
public:
    using AnswerPrompter::AnswerPrompter;
    bool promptCondition(Condition *condition) override
    {
        AnswerPrompter::promptCondition(condition);
        return true;
    }
    bool promptParameter(const SQLParam &param, QString *value) override
    {
        if (!AnswerPrompter::promptParameter(param, value))
            *value = param.value;
        return true;
    }
};

struct NewViewOptions {
    QStringList clientArgs; // --base, --alias, ... and -p/-a, for ClientOptions
    NewViewBuilder::Request request;
};

bool number(const QString &text, int low, int high, int *out)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < low || v > high)
        return false;
    *out = v;
    return true;
}

Status parse(const QStringList &args, NewViewOptions *o)
{
    LayoutChoices &c = o->request.choices;
    QStringList marginTexts;
    QStringList words;
    for (ArgumentReader r(args); r.next();) {
        const QString &a = r.word();
        QString v;
        if (a == QLatin1String("--base") || a == QLatin1String("--alias") || a == QLatin1String("--kind")
            || a == QLatin1String("--user") || a == QLatin1String("--password-file") || a == QLatin1String("-p")
            || a == QLatin1String("--param") || a == QLatin1String("-a") || a == QLatin1String("--answer")) {
            if (!r.value(&v))
                return r.failure();
            o->clientArgs << a << v;
        } else if (a == QLatin1String("--password") || a.startsWith(QLatin1String("--password="))) {
            o->clientArgs << a; // ClientOptions explains where a password comes from
        } else if (a == QLatin1String("--title")) {
            if (!r.value(&c.title)) return r.failure();
            if (c.title.isEmpty())
                return Failure(QStringLiteral("--title wants a text"));
        } else if (a == QLatin1String("--form")) {
            c.reportType = LayoutChoices::Form;
        } else if (a == QLatin1String("--landscape")) {
            c.orientation = ReportPage::Landscape;
        } else if (a == QLatin1String("--paper")) {
            if (!r.value(&v)) return r.failure();
            if (!number(v, 1, 39, &c.paperCode))
                return Failure(QStringLiteral("--paper wants a paper code from 1 to 39 (1 Letter, 5 Legal, 8 A3, 9 A4, 11 A5)"));
        } else if (a == QLatin1String("--font-size")) {
            if (!r.value(&v)) return r.failure();
            if (!number(v, LayoutChoices::minFontSize, LayoutChoices::maxFontSize, &c.fontSize))
                return Failure(QStringLiteral("--font-size wants points from %1 to %2")
                             .arg(LayoutChoices::minFontSize)
                             .arg(LayoutChoices::maxFontSize));
        } else if (a == QLatin1String("--fields")) {
            if (!r.value(&v)) return r.failure();
            c.fields += CommaText::split(v);
        } else if (a == QLatin1String("--group")) {
            if (!r.value(&v)) return r.failure();
            c.groupFields.append(v);
        } else if (a == QLatin1String("--new-page-per-group")) {
            c.newPagePerGroup = true;
        } else if (a == QLatin1String("--no-date")) {
            c.printDate = false;
        } else if (a == QLatin1String("--no-time")) {
            c.printTime = false;
        } else if (a == QLatin1String("--no-page-number")) {
            c.pageNumber = false;
        } else if (a == QLatin1String("--logo")) {
            c.logo = true;
        } else if (a == QLatin1String("--margins")) {
            if (!r.value(&v)) return r.failure();
            marginTexts = v.split(QLatin1Char(','));
            if (marginTexts.size() != 4)
                return Failure(QStringLiteral("--margins wants four numbers: TOP,BOTTOM,LEFT,RIGHT"));
        } else if (a == QLatin1String("--units")) {
            if (!r.value(&v)) return r.failure();
            if (v == QLatin1String("in") || v == QLatin1String("inches"))
                c.units = LayoutChoices::Inches;
            else if (v == QLatin1String("mm") || v == QLatin1String("cm"))
                c.units = LayoutChoices::Millimetres; // the wizard's "cm" item has always meant millimetres
            else
                return Failure(QStringLiteral("--units wants in or mm"));
        } else if (a == QLatin1String("--detail")) {
            if (!r.value(&v)) return r.failure();
            const int eq = int(v.indexOf(QLatin1Char('=')));
            if (eq <= 0)
                return Failure(QStringLiteral("--detail wants TABLE=FIELD,..., not \"%1\"").arg(v));
            const QString table = v.left(eq).trimmed();
            QStringList fields;
            for (const QString &f : CommaText::split(v.mid(eq + 1)))
                fields.append(f.contains(QLatin1Char('.')) ? f : table + QLatin1Char('.') + f);
            o->request.detailFields.append({table, fields});
        } else if (a == QLatin1String("--view")) {
            if (!r.value(&o->request.viewName)) return r.failure();
        } else if (a == QLatin1String("--force")) {
            o->request.replace = true;
        } else if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            return Failure(QStringLiteral("unknown option %1").arg(a));
        } else {
            words.append(a);
        }
    }
    if (words.size() != 1)
        return Failure(words.isEmpty() ? QStringLiteral("new-view needs a report name")
                                 : QStringLiteral("unexpected argument %1").arg(words.at(1)));
    o->request.reportName = words.first();
    if (!marginTexts.isEmpty()) {
        // The command line writes numbers with a decimal point, whatever the locale.
        const Result<QMarginsF> margins = LayoutMargins(QLocale::c()).parse(marginTexts, c.units);
        if (!margins)
            return Failure(QStringLiteral("--margins: ") + margins.errorString());
        c.margins = margins.value();
    } else if (c.units == LayoutChoices::Millimetres) {
        c.margins = QMarginsF(12.7, 12.7, 12.7, 12.7);
    }
    return {};
}

int exitCode(NewViewBuilder::BuildOutcome status)
{
    switch (status) {
    case NewViewBuilder::Ok: return Ok;
    case NewViewBuilder::ReportNotFound: return ReportNotFound;
    case NewViewBuilder::BadRequest:
    case NewViewBuilder::BuildFailed: return Usage;
    case NewViewBuilder::Cancelled: return PromptUnanswered;
    case NewViewBuilder::SearchFailed: return DataError;
    case NewViewBuilder::Exists:
    case NewViewBuilder::WriteFailed: return OutputError;
    }
    return DataError;
}

} // namespace

void newViewUsage()
{
    std::fprintf(stderr,
                 "usage: zemvreport --base DIR --alias NAME new-view NAME [OPTIONS]\n"
                 "Builds a new view layout for the saved report NAME from its search and saves it,\n"
                 "ready to refine in the designer. The report is given the view when it had another.\n"
                 "  --view FILE.fr3          the view to write (default: the report's view, else NAME.fr3)\n"
                 "  --force                  replace an existing view file (kept as FILE.fr3.bak)\n"
                 "  --title T                the title (default: the view file's name + \" Report\")\n"
                 "  --form                   one page per record with labels (default: tabular)\n"
                 "  --landscape              landscape paper\n"
                 "  --paper CODE             paper code 1-39 (1 Letter, 5 Legal, 8 A3, 9 A4, 11 A5)\n"
                 "  --font-size N            points, 1-100 (default 8)\n"
                 "  --fields T.F,...         master fields in order (default: the 3rd to 8th column)\n"
                 "  --group T.F              a group level, outermost first; repeatable\n"
                 "  --new-page-per-group     each group starts a new page\n"
                 "  --no-date --no-time --no-page-number   leave out the print date, time, page number\n"
                 "  --logo                   CompanyLogo.jpg of the base folder in the title\n"
                 "  --margins T,B,L,R        page margins (default 0.5 inch each)\n"
                 "  --units in|mm            unit of --margins (default in)\n"
                 "  --detail TABLE=F,...     detail fields of a linked table; repeatable\n"
                 "  -p Name=Value, -a Prompt=Value   answers for the search's prompts; a prompt\n"
                 "                           without an answer keeps the value saved with the report\n"
                 "Exit codes: 0 written, 2 bad choices, 4 data, 6 view exists or not writable,\n"
                 "7 report not found, 9 start-up failed.\n");
}

int runNewView(const QStringList &args)
{
    NewViewOptions o;
    if (const Status parsed = parse(args, &o); !parsed) {
        printError(parsed.errorString());
        newViewUsage();
        return Usage;
    }
    ClientOptions client;
    if (const Status parsed = client.parse(o.clientArgs + QStringList{QStringLiteral("sql"), o.request.reportName});
        !parsed) {
        printError(parsed.errorString());
        newViewUsage();
        return Usage;
    }
    EngineSession session(client);
    if (!session.dataSource())
        return session.exitCode();

    SavedValuePrompter prompter(client.params + client.answers);
    o.request.hostParams = CommaText::join(client.params);
    NewViewBuilder builder(session.session());
    builder.setPrompter(&prompter);
    const NewViewBuilder::BuildOutcome status = builder.create(o.request);
    for (const QString &w : builder.warnings())
        printError(QStringLiteral("warning: ") + w);
    if (status != NewViewBuilder::Ok) {
        printError(builder.errorString());
        return exitCode(status);
    }
    if (!builder.backupFile().isEmpty())
        printError(QStringLiteral("the view it replaced is kept as %1").arg(builder.backupFile()));
    if (builder.definitionUpdated())
        printError(QStringLiteral("the report %1 now shows the view %2").arg(o.request.reportName, builder.viewName()));
    std::fprintf(stdout, "%s\n", builder.writtenFile().toLocal8Bit().constData());
    return Ok;
}

} // namespace ZemvReportApp
