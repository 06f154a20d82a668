/*
 * Implements the new-view command. It reads the report name, the layout choices and the connection
 * options, opens the database through EngineSession, and lets NewViewBuilder search the saved
 * report and write a fresh view layout. Prompts of that search go to SavedValuePrompter, which
 * answers from -p and -a and otherwise keeps the saved values, so a missing answer never cancels
 * the search. The builder's outcome is mapped to an exit code. Its warnings and notes go to
 * stderr, and the written file's path goes to stdout.
 */
#include "newviewcommand.h"

#include "clientcommands.h"
#include "clientoptions.h"
#include "command.h"

#include "client/answerprompter.h"
#include "core/commandline.h"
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
    // The base prompter's result is ignored and true is returned, so the search is always told to
    // go on after a condition prompt.
    bool promptCondition(Condition *condition) override
    {
        AnswerPrompter::promptCondition(condition);
        return true;
    }
    bool promptParameter(const SQLParam &param, QString *value) override
    {
        // When the base prompter finds no -p or -a answer, the parameter keeps the value saved
        // with it.
        if (!AnswerPrompter::promptParameter(param, value))
            *value = param.value;
        return true;
    }
};

// Accepts only whole numbers within low..high, both ends included. On failure *out is left
// untouched, so the default choice stays. With 1 and 39, "39" passes while "40" and "9.5" fail.
bool number(const QString &text, int low, int high, int *out)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < low || v > high)
        return false;
    *out = v;
    return true;
}

// The layout choices of the command line into *request.
Status readChoices(const CommandLine &cl, NewViewBuilder::Request *request)
{
    LayoutChoices &c = request->choices;
    const auto set = [&cl](const char *name) { return cl.isSet(QLatin1String(name)); };
    const auto value = [&cl](const char *name) { return cl.value(QLatin1String(name)); };
    // A title given as an empty text is refused rather than taken to mean the default.
    if (set("title")) {
        c.title = value("title");
        if (c.title.isEmpty())
            return Failure(QStringLiteral("--title wants a text"));
    }
    if (set("form"))
        c.reportType = LayoutChoices::Form;
    if (set("landscape"))
        c.orientation = ReportPage::Landscape;
    if (set("paper") && !number(value("paper"), 1, 39, &c.paperCode))
        return Failure(QStringLiteral("--paper wants a paper code from 1 to 39 (1 Letter, 5 Legal, 8 A3, 9 A4, 11 A5)"));
    if (set("font-size")
        && !number(value("font-size"), LayoutChoices::minFontSize, LayoutChoices::maxFontSize, &c.fontSize))
        return Failure(QStringLiteral("--font-size wants points from %1 to %2")
                           .arg(LayoutChoices::minFontSize)
                           .arg(LayoutChoices::maxFontSize));
    // --fields may repeat; each value is split on commas and appended, so "--fields A.x,A.y
    // --fields B.z" gives three fields in that order.
    for (const QString &v : cl.values(QStringLiteral("fields")))
        c.fields += CommaText::split(v);
    c.groupFields += cl.values(QStringLiteral("group"));
    // The no- switches can only turn a default off and the others can only turn one on; none can
    // undo a default in the other direction.
    c.newPagePerGroup = c.newPagePerGroup || set("new-page-per-group");
    c.printDate = c.printDate && !set("no-date");
    c.printTime = c.printTime && !set("no-time");
    c.pageNumber = c.pageNumber && !set("no-page-number");
    c.logo = c.logo || set("logo");
    // Units are read before --margins, because the margins are parsed in them.
    if (set("units")) {
        const QString v = value("units");
        if (v == QLatin1String("in") || v == QLatin1String("inches"))
            c.units = LayoutChoices::Inches;
        else if (v == QLatin1String("mm") || v == QLatin1String("cm"))
            c.units = LayoutChoices::Millimetres; // the wizard's "cm" item has always meant millimetres
        else
            return Failure(QStringLiteral("--units wants in or mm"));
    }
    // Each --detail names a table and its fields, and a field without a dot gets the table put in
    // front: "Items=Qty,Parts.Code" gives Items.Qty and Parts.Code. A missing or empty table name
    // (eq of -1 or 0) is refused.
    for (const QString &v : cl.values(QStringLiteral("detail"))) {
        const int eq = int(v.indexOf(QLatin1Char('=')));
        if (eq <= 0)
            return Failure(QStringLiteral("--detail wants TABLE=FIELD,..., not \"%1\"").arg(v));
        const QString table = v.left(eq).trimmed();
        QStringList fields;
        for (const QString &f : CommaText::split(v.mid(eq + 1)))
            fields.append(f.contains(QLatin1Char('.')) ? f : table + QLatin1Char('.') + f);
        request->detailFields.append({table, fields});
    }
    request->viewName = value("view");
    request->replace = set("force");
    if (set("margins")) {
        const QStringList marginTexts = value("margins").split(QLatin1Char(','));
        // Exactly four parts are needed; "1,1,1" or "1,1,1,1,1" is refused before any number is
        // parsed.
        if (marginTexts.size() != 4)
            return Failure(QStringLiteral("--margins wants four numbers: TOP,BOTTOM,LEFT,RIGHT"));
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
    // BadRequest and BuildFailed both count as a bad command line, and Exists and WriteFailed both
    // as output errors. A value outside the switch falls back to DataError.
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

void declareNewView(CommandLine &cl)
{
    cl.setDescription(QStringLiteral(
        "Builds a new view layout for the saved report NAME from its search and saves it,\n"
        "ready to refine in the designer. The report is given the view when it had another."));
    ClientOptions::declareConnection(cl);
    ClientOptions::declareAnswers(cl);
    cl.addOptions({
        {{"view"}, "FILE.fr3", "The view to write (default: the report's view, else NAME.fr3)."},
        {{"force"}, {}, "Replace an existing view file (kept as FILE.fr3.bak)."},
        {{"title"}, "T", "The title (default: the view file's name + \" Report\")."},
        {{"form"}, {}, "One page per record with labels (default: tabular)."},
        {{"landscape"}, {}, "Landscape paper."},
        {{"paper"}, "CODE", "Paper code 1-39 (1 Letter, 5 Legal, 8 A3, 9 A4, 11 A5)."},
        {{"font-size"}, "N", "Points, 1-100 (default 8)."},
        {{"fields"}, "T.F,...", "Master fields in order (default: the 3rd to 8th column)."},
        {{"group"}, "T.F", "A group level, outermost first; repeatable."},
        {{"new-page-per-group"}, {}, "Each group starts a new page."},
        {{"no-date"}, {}, "Leave out the print date."},
        {{"no-time"}, {}, "Leave out the print time."},
        {{"no-page-number"}, {}, "Leave out the page number."},
        {{"logo"}, {}, "CompanyLogo.jpg of the base folder in the title."},
        {{"margins"}, "T,B,L,R", "Page margins (default 0.5 inch each)."},
        {{"units"}, "in|mm", "Unit of --margins (default in)."},
        {{"detail"}, "TABLE=F,...", "Detail fields of a linked table; repeatable."},
    });
    cl.setNotes(QStringLiteral(
        "A prompt of the search without an answer from -p or -a keeps the value saved with the report.\n"
        "Exit codes: 0 written, 2 bad choices, 4 data, 6 view exists or not writable,\n"
        "7 report not found, 9 start-up failed."));
}

int runNewView(const CommandLine &cl, const QStringList &words)
{
    ClientOptions client;
    NewViewBuilder::Request request;
    // The readers run in order and stop at the first failure, which is refused as usage before the
    // database is opened.
    Status read = client.readReportName(QStringLiteral("new-view"), words);
    if (read)
        read = readChoices(cl, &request);
    if (read)
        read = client.read(cl);
    if (!read)
        return cl.refuse(read.errorString());
    request.reportName = client.reportName;
    EngineSession session(client);
    if (!session.dataSource())
        return session.exitCode();

    // As with mail, -p entries both answer prompts and become the host parameters, while -a
    // entries only answer prompts.
    SavedValuePrompter prompter(client.params + client.answers);
    request.hostParams = CommaText::join(client.params);
    NewViewBuilder builder(session.session());
    builder.setPrompter(&prompter);
    const NewViewBuilder::BuildOutcome status = builder.create(request);
    // Warnings are printed even when the build fails, ahead of its error.
    for (const QString &w : builder.warnings())
        printError(QStringLiteral("warning: ") + w);
    if (status != NewViewBuilder::Ok) {
        printError(builder.errorString());
        return exitCode(status);
    }
    // Notes about a backup or a changed report definition go to stderr, so stdout holds only the
    // written file's path.
    if (!builder.backupFile().isEmpty())
        printError(QStringLiteral("the view it replaced is kept as %1").arg(builder.backupFile()));
    if (builder.definitionUpdated())
        printError(QStringLiteral("the report %1 now shows the view %2").arg(request.reportName, builder.viewName()));
    std::fprintf(stdout, "%s\n", builder.writtenFile().toLocal8Bit().constData());
    return Ok;
}

} // namespace ZemvReportApp
