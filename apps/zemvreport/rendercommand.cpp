/*
 * Implements the render command. declareRender registers its options. runRender reads them into an
 * Options record and picks a writer by the output file's suffix. It then loads the layout with its
 * locale, script setting and dialog values, and adds SQLite data sets. PDF goes to a streamed
 * writer with an optional progress line, and the text formats go to an exporter from the export
 * registry. Images are prepared in full and then written one file per page. Warnings from each
 * stage are printed and counted in a file-level counter, which finalCode turns into the strict
 * exit code.
 */
#include "rendercommand.h"

#include "command.h"
#include "progressline.h"
#include "sqlitedataset.h"

#include <core/commandline.h>
#include <report/model/report.h>
#include <report/script/dialogpages.h>
#include <report/preparation/reportpreparer.h>
#include <report/paint/reportwriters.h>
#include <report/paint/outputtarget.h>
#include <report/export/exportregistry.h>
#include <report/export/streamedpdf.h>

#include <core/formatlocale.h>

#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QFileInfo>

#include <cstdio>
#include <memory>

namespace ZemvReportApp {

using namespace Zemv;

void declareRender(CommandLine &cl)
{
    cl.addOptions({
        {{"o", "output"}, "OUTPUT", "The file to write: .pdf, .png, .jpg, .html, .csv, .txt, .rtf or .xml."},
        {{"sqlite"}, "DB", "Every table of the SQLite database is a data set of its name."},
        {{"dataset"}, "NAME=SELECT", "A data set from a query on the --sqlite database; repeatable."},
        {{"dpi"}, "N", "Resolution of page images (default 96)."},
        {{"outline"}, {}, "Write the report outline as PDF bookmarks."},
        {{"title"}, "TEXT", "PDF title (default: the report name)."},
        {{"locale"}, "NAME", "Dates and numbers as NAME writes them (pt_BR, de_DE);\n"
                             "default: LC_ALL, LC_TIME or LANG, else C."},
        {{"no-scripts"}, {}, "Do not run the layout's script (warned about instead)."},
        {{"dialog"}, "CONTROL=VALUE", "A dialog page's control takes this value; repeatable.\n"
                                      "Others keep their designed values."},
        {{"strict"}, {}, "Any warning (an object or property the engine skips, a script or\n"
                         "dialog page not run) fails with exit code 10; the output is still written."},
    });
    cl.setNotes(QStringLiteral(
        "Page images go to one file per page: OUT-1.png, OUT-2.png, ...\n"
        "Warnings go to stderr as \"warning: <object>: <what was skipped>\".\n"
        "A layout's script (PascalScript) runs in a sandbox; a script that does not compile or\n"
        "fails while running stops the run with exit code 5 and writes nothing.\n"
        "Exit codes: 0 done, 2 usage, 3 layout, 4 data, 5 preparation, 6 output, 10 warnings (--strict)."));
}

namespace {

// ZEMV_TIMING=1 prints the time of each step to stderr.
void step(const char *what)
{
    // Both are function statics. The environment is read once, and the clock starts at the first
    // step printed, so every time is relative to that first call.
    static const bool on = qEnvironmentVariableIsSet("ZEMV_TIMING");
    static QElapsedTimer t;
    if (!on)
        return;
    if (!t.isValid())
        t.start();
    std::fprintf(stderr, "[%6lld ms] %s\n", t.elapsed(), what);
}

// The parsed command line. dataSets keep the NAME and SELECT pairs in the order given, and dpi is
// used only for image output.
struct Options {
    QString layout, output, sqlite, title, locale;
    QList<QPair<QString, QString>> dataSets;
    double dpi = 96;
    bool outline = false;
    bool strict = false;
    bool noScripts = false;
    QStringList dialogValues; // CONTROL=VALUE
};

// Every warning goes to stderr; the count decides the exit code under --strict.
int warningsShown = 0;

void printWarnings(const QStringList &warnings)
{
    for (const QString &w : warnings)
        printError(QStringLiteral("warning: %1").arg(w));
    // The count adds up over every call, so it covers the layout, the preparation and the writer
    // together.
    warningsShown += int(warnings.size());
}

// Only an Ok result becomes WarningsUnderStrict. For example, with --strict and 2 warnings, Ok
// turns into WarningsUnderStrict, but PrepareError stays PrepareError.
int finalCode(int code, const Options &o)
{
    return code == Ok && o.strict && warningsShown > 0 ? WarningsUnderStrict : code;
}

Status read(const CommandLine &cl, const QStringList &words, Options *o)
{
    // words holds the positional arguments, and only the layout is expected. With none, value(0)
    // gives an empty string, which the check further down refuses.
    if (words.size() > 1)
        return Failure(QStringLiteral("unexpected argument %1").arg(words.at(1)));
    o->layout = words.value(0);
    o->output = cl.value(QStringLiteral("output"));
    o->sqlite = cl.value(QStringLiteral("sqlite"));
    o->title = cl.value(QStringLiteral("title"));
    o->locale = cl.value(QStringLiteral("locale"));
    o->outline = cl.isSet(QStringLiteral("outline"));
    o->strict = cl.isSet(QStringLiteral("strict"));
    o->noScripts = cl.isSet(QStringLiteral("no-scripts"));
    for (const QString &v : cl.values(QStringLiteral("dialog"))) {
        // A result of 0 or less refuses both a missing '=' (-1) and an empty control name such as
        // "=x" (0). An empty value after '=' is allowed.
        if (v.indexOf(QLatin1Char('=')) <= 0)
            return Failure(QStringLiteral("--dialog wants CONTROL=VALUE"));
        o->dialogValues.append(v);
    }
    if (cl.isSet(QStringLiteral("dpi"))) {
        bool ok = false;
        o->dpi = cl.value(QStringLiteral("dpi")).toDouble(&ok);
        // Both bounds are inclusive. A text that is not a number, or a value such as 5 or 2000, is
        // refused.
        if (!ok || o->dpi < 10 || o->dpi > 1200)
            return Failure(QStringLiteral("--dpi wants a number from 10 to 1200"));
    }
    for (const QString &v : cl.values(QStringLiteral("dataset"))) {
        const int eq = int(v.indexOf(QLatin1Char('=')));
        if (eq <= 0)
            return Failure(QStringLiteral("--dataset wants NAME=SELECT..."));
        // The text is split at the first '=', so the query may itself contain '='. Only the name
        // is trimmed. For example, "orders = SELECT * FROM t WHERE a=1" gives the name "orders"
        // and the query " SELECT * FROM t WHERE a=1".
        o->dataSets.append({v.left(eq).trimmed(), v.mid(eq + 1)});
    }
    // This check runs after the option loops, so a malformed option is reported before a missing
    // layout or output.
    if (o->layout.isEmpty() || o->output.isEmpty())
        return Failure(QStringLiteral("a layout and -o OUTPUT are needed"));
    if (!o->dataSets.isEmpty() && o->sqlite.isEmpty())
        return Failure(QStringLiteral("--dataset needs --sqlite DB"));
    return {};
}

// Preparation runs in a worker thread; this thread writes each finished page
// to the PDF as soon as it is done and frees it, so memory stays flat.
// ZEMV_NO_PIPELINE=1 prepares and writes in one thread.
int writePdfStreaming(Report &report, const Options &o)
{
    PdfOptions po;
    // The report's name is used only when --title is empty.
    po.title = o.title.isEmpty() ? report.reportName() : o.title;
    po.author = report.author();
    po.subject = report.description();
    po.outline = o.outline;
    StreamedPdf pdf(po);
    pdf.setThreaded(!qEnvironmentVariableIsSet("ZEMV_NO_PIPELINE"));
    ProgressLine line;
    // The callback is registered only when stderr is a terminal. It holds line by reference, and
    // line lives until after write returns.
    if (line.enabled())
        pdf.setProgress([&line](const PdfStreamProgress &p) { line.update(p.rows, p.pagesPrepared, p.pagesWritten); });
    const bool ok = pdf.write(report, o.output);
    // Cleared before any warning or summary is printed, so they do not land on the progress line.
    line.clear();
    step("pdf finished");
    // Warnings are printed even when writing failed, ahead of the error itself.
    printWarnings(pdf.warnings());
    if (!ok) {
        printError(pdf.errorString());
        // A preparation failure and a writing failure give different exit codes.
        return pdf.preparationFailed() ? PrepareError : OutputError;
    }
    std::fprintf(stdout, "%s: %d pages\n", o.output.toLocal8Bit().constData(), pdf.pageCount());
    return finalCode(Ok, o);
}

} // namespace

int runRender(const CommandLine &cl, const QStringList &words)
{
    Options o;
    // A bad option takes the command line's usage refusal rather than printError.
    if (const Status parsed = read(cl, words, &o); !parsed)
        return cl.refuse(parsed.errorString());
    // The suffix is lowercased, so OUT.PDF counts as PDF. Only the text after the last dot is
    // used, so a.tar.pdf is PDF too.
    const QString suffix = QFileInfo(o.output).suffix().toLower();
    const bool pdf = suffix == QLatin1String("pdf");
    const bool image = suffix == QLatin1String("png") || suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg");
    // The text formats come from the export filters, with their defaults.
    std::unique_ptr<ReportExporter> exporter = pdf || image ? nullptr : ExportRegistry::createForFile(o.output);
    // No exporter exists for an unknown suffix, so such an output is a usage error before any file
    // is read.
    if (!pdf && !image && !exporter) {
        printError(QStringLiteral("output must end in .pdf, .png, .jpg, .html, .csv, .txt, .rtf or .xml: %1").arg(o.output));
        return Usage;
    }

    // An empty --locale falls back to the environment, as the option's help says. A name that
    // cannot be resolved is a usage error.
    const Result<QLocale> locale = FormatLocale::resolve(o.locale, {}, QProcessEnvironment::systemEnvironment());
    if (!locale) {
        printError(locale.errorString());
        return Usage;
    }

    step("start");
    // The layout and the database this run reads are no output for it.
    OutputTarget::protectFile(QFileInfo(o.layout).absoluteFilePath());
    if (!o.sqlite.isEmpty())
        OutputTarget::protectFile(QFileInfo(o.sqlite).absoluteFilePath());
    Report report;
    report.setFormatLocale(locale.value());
    report.setRunsScripts(!o.noScripts);
    if (!report.load(o.layout)) {
        printError(report.errorString());
        return LayoutError;
    }
    // Dialog values are applied after the layout is loaded, since they name its controls. A
    // refused value counts as a layout error.
    if (const Status given = DialogPages::setValues(report, o.dialogValues); !given) {
        printError(given.errorString());
        return LayoutError;
    }
    // The counter is reset here, so it starts with the layout's own warnings.
    warningsShown = 0;
    printWarnings(report.warnings());

    // Every SqliteDataSet created below keeps a pointer to db.
    SqliteFile db;
    if (!o.sqlite.isEmpty()) {
        if (const Status opened = db.open(o.sqlite); !opened) {
            printError(opened.errorString());
            return DataError;
        }
        const Result<QStringList> tables = db.tables();
        if (!tables) {
            printError(tables.errorString());
            return DataError;
        }
        // Query data sets come first so that a query may take a table's name.
        for (const auto &ds : o.dataSets) {
            auto set = std::make_unique<SqliteDataSet>(&db, ds.first);
            if (const Status prepared = set->setQuery(ds.second); !prepared) {
                printError(prepared.errorString());
                return DataError;
            }
            report.adoptDataSet(std::move(set));
        }
        for (const QString &t : tables.value()) {
            // A --dataset named like a table already sits in the report, so that table is skipped
            // and the query stands in its place.
            if (report.findDataSet(t))
                continue;
            auto set = std::make_unique<SqliteDataSet>(&db, t);
            QString quoted = t;
            // Embedded quotes are doubled for a quoted SQL identifier. For example, a table named
            // my"t becomes "my""t".
            quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
            if (const Status prepared = set->setQuery(QStringLiteral("SELECT * FROM \"%1\"").arg(quoted)); !prepared) {
                printError(prepared.errorString());
                return DataError;
            }
            report.adoptDataSet(std::move(set));
        }
    }

    step("layout and data sets ready");
    // PDF returns here. The export filters come next, and images are the remaining case.
    if (pdf)
        return writePdfStreaming(report, o);

    if (exporter) {
        // Prepared straight into the file, page by page, like the PDF.
        exporter->setDocumentTitle(o.title);
        exporter->setThreaded(!qEnvironmentVariableIsSet("ZEMV_NO_PIPELINE"));
        const bool ok = exporter->exportStreamed(report, QFileInfo(o.output).absoluteFilePath());
        printWarnings(exporter->warnings());
        if (!ok) {
            printError(exporter->errorString());
            return exporter->preparationFailed() ? PrepareError : OutputError;
        }
        std::fprintf(stdout, "%s\n", exporter->writtenFiles().join(QLatin1Char('\n')).toLocal8Bit().constData());
        return finalCode(Ok, o);
    }
    // The image path holds the whole prepared report in memory before writing, unlike the streamed
    // PDF and export paths.
    PreparedReport prepared;
    ReportPreparer preparer(&report);
    const bool ok = preparer.prepare(&prepared);
    printWarnings(preparer.warnings());
    if (!ok) {
        printError(preparer.errorString());
        return PrepareError;
    }
    // dpi sets the size of each page image, and each page goes to its own numbered file.
    const Result<QStringList> written = ReportWriters::writeImages(prepared, o.output, o.dpi);
    if (!written) {
        printError(written.errorString());
        return OutputError;
    }
    // The written files are printed one per line.
    std::fprintf(stdout, "%s\n", written.value().join(QLatin1Char('\n')).toLocal8Bit().constData());
    return finalCode(Ok, o);
}

} // namespace ZemvReportApp
