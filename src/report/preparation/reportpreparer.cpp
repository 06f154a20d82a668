#include "reportpreparer.h"

#include "bandprinter_p.h"
#include "bandtree_p.h"
#include "dialogstage.h"
#include "evaluationscope_p.h"
#include "pagecursor_p.h"
#include "preparationaccess_p.h"
#include "report.h"
#include "reportevents.h"
#include "reportscript.h"
#include "reportwriters.h"
#include "textobject.h"

#include <QDateTime>

namespace Zemv {

// The preparation of one report: the band tree of the layout page being
// printed, the scope its expressions evaluate in, the cursor on the paper and
// the printer that moves it; passes and results here.
struct ReportPreparer::Private {
    explicit Private(Report *r)
        : report(r), scope(r, warnings), tree(r, scope, warnings), printer(r, tree, scope, cursor),
          access(printer, tree, scope, cursor)
    {
        scope.attach(&tree, &cursor);
        printer.warnings = &warnings;
    }

    Report *report;
    PreparedReport *out = nullptr;
    QString error;
    QStringList warnings;
    int passes = 1;
    EvaluationScope scope;
    BandTree tree;
    PageCursor cursor;
    BandPrinter printer;
    PreparationAccess access; // what the layout's script may ask of this preparation

    // One pass, with the script's handlers (and any other) told where it starts and ends.
    void runPass()
    {
        if (ReportEvents *ev = report->events())
            ev->preparationStarted(&access);
        printer.runPass();
        if (ReportEvents *ev = report->events())
            ev->preparationFinished();
    }

    // TOTALPAGES# anywhere in the layout's texts or tags needs a counting pass.
    static bool mentionsTotalPages(const ReportComponent *c)
    {
        if (c->kind() == ObjectKind::Text || c->kind() == ObjectKind::Picture || c->kind() == ObjectKind::Line
            || c->kind() == ObjectKind::Shape) {
            const auto *v = static_cast<const ReportView *>(c);
            if (v->tagText().contains(QLatin1String("TOTALPAGES"), Qt::CaseInsensitive))
                return true;
            if (c->kind() == ObjectKind::Text
                && static_cast<const TextObject *>(c)->text().contains(QLatin1String("TOTALPAGES"), Qt::CaseInsensitive))
                return true;
        }
        for (const ReportComponent *ch : c->children())
            if (mentionsTotalPages(ch))
                return true;
        return false;
    }
};

ReportPreparer::ReportPreparer(Report *report) : d(std::make_unique<Private>(report)) {}
ReportPreparer::~ReportPreparer() = default;

void ReportPreparer::setPageFinished(std::function<void(PreparedPage *, int)> callback)
{
    d->printer.pageFinished = std::move(callback);
}

QString ReportPreparer::errorString() const { return d->error; }
QStringList ReportPreparer::warnings() const { return d->warnings; }
int ReportPreparer::passes() const { return d->passes; }

bool ReportPreparer::prepare(PreparedReport *out)
{
    d->out = out;
    d->tree.setOutput(out);
    d->printer.setOutput(out);
    d->error.clear();
    d->warnings.clear();
    const QDateTime now = QDateTime::currentDateTime();
    d->scope.now = daysFromDateTime(now);
    d->scope.today = daysFromDate(now.date());
    d->scope.timeNow = daysFromTime(now.time());
    d->scope.locale = d->report->formatLocale();
    out->setTitle(d->report->reportName());
    out->setAuthor(d->report->author());
    // The description becomes the document's subject, which readers show in
    // one line: a description of many pages is not carried along whole.
    const QString description = d->report->description();
    out->setSubject(description.left(PdfOptions::maxSubject));
    d->passes = Private::mentionsTotalPages(d->report) ? 2 : 1;
    auto preparationNotices = [&] {
        if (description.size() > PdfOptions::maxSubject)
            d->warnings.append(QStringLiteral("%1: description of %2 characters cut to %3 for the document subject")
                                   .arg(d->report->name().isEmpty() ? QStringLiteral("Report") : d->report->name())
                                   .arg(description.size()).arg(PdfOptions::maxSubject));
    };
    preparationNotices();
    d->printer.finalPass = d->passes == 1;
    d->scope.totalPages = 0;
    // The layout's script: one that does not compile stops the run before a page exists.
    // A script whose dialog pages were asked goes on; otherwise it starts here.
    std::shared_ptr<ReportScript> started = d->report->takeStartedScript();
    if (!started) {
        // Nobody asked the dialog pages (a run without a window): they are
        // accepted with the values they have, their handlers run.
        DialogStage stage(*d->report);
        if (const Status asked = stage.runUnattended(); !asked) {
            d->error = asked.errorString();
            return false;
        }
        started = d->report->takeStartedScript();
    }
    const bool handedOver = started != nullptr;
    if (!handedOver)
        started = std::make_shared<ReportScript>(d->report);
    ReportScript &script = *started;
    ReportEvents *const hostEvents = d->report->events();
    if (handedOver) {
        d->report->setEvents(script.events(hostEvents));
    } else if (script.isActive()) {
        if (const Status compiled = script.compile(); !compiled) {
            d->error = compiled.errorString();
            return false;
        }
        d->report->setEvents(script.events(hostEvents));
    }
    if (d->passes == 1) {
        d->runPass();
    } else {
        // TOTALPAGES#: count the pages first, then prepare for real.
        d->runPass();
        d->scope.totalPages = out->pageCount();
        d->printer.finalPass = true;
        d->warnings.clear();
        preparationNotices();
        d->runPass();
    }
    d->report->setEvents(hostEvents);
    d->tree.clear();
    d->scope.aggs.clear();
    for (const QString &m : script.messages())
        d->warnings.append(QStringLiteral("%1: script message: %2")
                               .arg(d->report->name().isEmpty() ? QStringLiteral("Report") : d->report->name(), m));
    if (!script.errorString().isEmpty()) {
        d->error = script.errorString();
        return false;
    }
    if (d->printer.cancelled) {
        d->error = QStringLiteral("Preparation cancelled");
        return false;
    }
    return true;
}

} // namespace Zemv
