/*
 * Binds a layout's script to report preparation. compile parses the script text, binds every
 * component's On... attribute to a procedure index in a table for its event, and creates the
 * interpreter. events wraps the report's event sink in ScriptEvents, which forwards each
 * preparation event and then runs the matching handler. The first handler error is kept in
 * Private::error; it stops later handlers and makes stopRequested and progress end preparation.
 * startDialogs and runDialogEvent serve the dialog stage, and handOver gives the started script to
 * the report.
 */
#include "reportscript.h"

#include "scriptcontext_p.h"
#include "scriptinterpreter_p.h"
#include "scriptlimits_p.h"
#include "scriptparser_p.h"

#include "report.h"
#include "reportcomponent.h"
#include "reportevents.h"

#include <QRegularExpression>

#include <algorithm>
#include <functional>

namespace Zemv {

namespace {

// These values index both eventNames and Private::handlers, so the two orders must agree.
enum Event { BeforePrint, AfterPrint, AfterData, StartReport, StopReport, Show, Click, EventCount };
const char *const eventNames[EventCount] = {"OnBeforePrint", "OnAfterPrint", "OnAfterData", "OnStartReport",
                                            "OnStopReport", "OnShow", "OnClick"};

// Whitespace is removed first, so "begin end." in any case and spacing also counts as empty.
bool isEmptyScript(const QString &script)
{
    QString s = script;
    s.remove(QRegularExpression(QStringLiteral("\\s+")));
    return s.isEmpty() || s.compare(QLatin1String("beginend."), Qt::CaseInsensitive) == 0;
}

QString componentName(const ReportComponent *c)
{
    return c->name().isEmpty() ? c->className() : c->name();
}

// The handlers bound to one event. A layout binds a few; the table is
// asked about every object printed, most of which have none, so it is a
// sorted array searched by address rather than a hash of them.
class HandlerTable
{
public:
    struct Handler {
        ReportComponent *component = nullptr;
        int procedure = -1;
        // The component as the handler's Sender, made when it first runs:
        // the wrapper is looked up once, not on every row.
        SValue sender;
    };

    // Binding a component again replaces its procedure in place, keeping the array sorted by
    // address.
    void insert(ReportComponent *c, int procedure)
    {
        const auto at = lowerBound(c);
        if (at != m_handlers.end() && at->component == c)
            at->procedure = procedure;
        else
            m_handlers.insert(at, Handler{c, procedure, {}});
    }
    Handler *find(const ReportComponent *c)
    {
        if (m_handlers.empty())
            return nullptr;
        const auto at = lowerBound(c);
        return at != m_handlers.end() && at->component == c ? &*at : nullptr;
    }

private:
    std::vector<Handler>::iterator lowerBound(const ReportComponent *c)
    {
        return std::lower_bound(m_handlers.begin(), m_handlers.end(), c, [](const Handler &h, const ReportComponent *k) {
            // std::less gives a total order on pointers, which plain < does not guarantee for
            // unrelated objects.
            return std::less<const ReportComponent *>()(h.component, k);
        });
    }
    std::vector<Handler> m_handlers;
};

} // namespace

// Runs the handlers for preparation's events; everything is passed on.
class ScriptEvents : public ForwardingEvents
{
public:
    ScriptEvents(ReportEvents *inner, ReportScript::Private *d) : ForwardingEvents(inner), d(d) {}

    void preparationStarted(PreparationControl *control) override;
    void preparationFinished() override;
    void pageStarted(ReportComponent *page) override
    {
        ForwardingEvents::pageStarted(page);
        run(page, BeforePrint);
    }
    void bandBeforePrint(ReportComponent *band) override
    {
        ForwardingEvents::bandBeforePrint(band);
        run(band, BeforePrint);
    }
    void bandAfterPrint(ReportComponent *band) override
    {
        ForwardingEvents::bandAfterPrint(band);
        run(band, AfterPrint);
    }
    void afterData(ReportComponent *band) override
    {
        ForwardingEvents::afterData(band);
        run(band, AfterData);
    }
    void beforePrint(ReportComponent *object) override
    {
        ForwardingEvents::beforePrint(object);
        run(object, BeforePrint);
    }
    void afterPrint(ReportComponent *object) override
    {
        ForwardingEvents::afterPrint(object);
        run(object, AfterPrint);
    }
    bool unknownVariable(const QString &name, QVariant *value) override;
    bool progress(int pages, int rows) override { return !stopRequested() && ForwardingEvents::progress(pages, rows); }
    bool stopRequested() const override;

private:
    void run(ReportComponent *c, Event e);
    ReportScript::Private *d;
};

// Shared by ReportScript and its ScriptEvents, which holds a raw pointer to it.
struct ReportScript::Private {
    explicit Private(Report *r) : report(r), context(r) {}

    Report *report;
    ScriptContext context;
    std::shared_ptr<ScriptProgram> program;
    std::unique_ptr<ScriptInterpreter> interpreter;
    HandlerTable handlers[EventCount];
    std::unique_ptr<ScriptEvents> events;
    QString error;
    QStringList messages;
    // The dialog stage ran: passes start from what it left, not afresh.
    bool dialogsRan = false;
    bool baselineMarked = false;

    // A component with no handler for the event succeeds without running anything.
    Status runEvent(ReportComponent *c, Event e)
    {
        HandlerTable::Handler *h = handlers[e].find(c);
        return h ? runHandler(*h, e) : Status();
    }

    Status runHandler(HandlerTable::Handler &h, Event e)
    {
        ReportComponent *const c = h.component;
        if (!h.sender.obj)
            h.sender = SValue::object(context.componentObject(c));
        // The event's name is only made for an error: handlers run once per row.
        const auto event = [c, e] { return QStringLiteral("%1.%2").arg(componentName(c), QLatin1String(eventNames[e])); };
        return interpreter->runHandler(h.procedure, h.sender, event);
    }

    void fail(const QString &message)
    {
        // Only the first error is kept; later ones would describe its consequences.
        if (error.isEmpty())
            error = QStringLiteral("Script error in %1").arg(message);
    }
};

// When an error is already stored, nothing runs. With dialogs, the first pass saves the state they
// left as a baseline and later passes restore it. Otherwise every pass resets the layout and
// reruns the main block.
void ScriptEvents::preparationStarted(PreparationControl *control)
{
    ForwardingEvents::preparationStarted(control);
    if (!d->error.isEmpty())
        return;
    d->messages.clear();
    if (d->dialogsRan) {
        // The main block ran before the dialogs: each pass starts from what
        // they left.
        if (!d->baselineMarked) {
            d->context.markBaseline();
            d->interpreter->saveGlobals();
            d->baselineMarked = true;
        } else {
            d->context.restoreBaseline();
            d->interpreter->restoreGlobals();
        }
        d->context.setPreparation(control);
    } else {
        // Each pass starts from the designed layout and the script's declared values.
        d->context.restoreLayout();
        d->context.setPreparation(control);
        // A failing main block stores the error and skips OnStartReport.
        if (const Status started = d->interpreter->start(); !started) {
            d->fail(started.errorString());
            return;
        }
    }
    run(d->report, StartReport);
}

void ScriptEvents::preparationFinished()
{
    run(d->report, StopReport);
    // Messages are taken before the state is restored, so they survive the pass.
    d->messages = d->context.messages();
    if (d->dialogsRan)
        d->context.restoreBaseline();
    else
        d->context.restoreLayout();
    d->context.setPreparation(nullptr);
    ForwardingEvents::preparationFinished();
}

bool ScriptEvents::unknownVariable(const QString &name, QVariant *value)
{
    Value v;
    // Script variables are asked before the wrapped handler.
    if (d->context.variable(name, &v)) {
        *value = v.toVariant();
        return true;
    }
    return ForwardingEvents::unknownVariable(name, value);
}

bool ScriptEvents::stopRequested() const { return !d->error.isEmpty() || ForwardingEvents::stopRequested(); }

// Errors end up in d->fail; no handler runs once one is stored.
void ScriptEvents::run(ReportComponent *c, Event e)
{
    // Most objects printed have no handler: that is settled first.
    HandlerTable::Handler *h = d->handlers[e].find(c);
    if (!h || !d->error.isEmpty())
        return;
    if (const Status ran = d->runHandler(*h, e); !ran)
        d->fail(ran.errorString());
}

ReportScript::ReportScript(Report *report) : d(std::make_unique<Private>(report)) {}

// Also undoes what the dialogs' handlers changed.
ReportScript::~ReportScript()
{
    // What the dialogs' handlers changed lasts for the run, not beyond it.
    d->context.restoreLayout();
}

// An empty language counts as runnable.
bool ReportScript::isRunnableLanguage(const QString &language)
{
    const QString l = language.trimmed();
    return l.isEmpty() || l.compare(QLatin1String("PascalScript"), Qt::CaseInsensitive) == 0;
}

// Requires that the report runs scripts and that the language is runnable. Then it is active with
// a non-empty script, or when any component names a handler in an event attribute.
bool ReportScript::isActive() const
{
    if (!d->report->runsScripts())
        return false;
    if (!isRunnableLanguage(d->report->foreignAttribute(QStringLiteral("ScriptLanguage"))))
        return false;
    const QString script = d->report->foreignAttribute(QStringLiteral("ScriptText.Text"));
    if (!isEmptyScript(script))
        return true;
    // Handlers without a script: their procedures are missing, which compile() says.
    bool any = false;
    std::function<void(const ReportComponent *)> walk = [&](const ReportComponent *c) {
        for (const auto &a : c->foreignAttributes())
            for (const char *name : eventNames)
                if (a.first == QLatin1String(name) && !a.second.trimmed().isEmpty())
                    any = true;
        for (const ReportComponent *ch : c->children())
            walk(ch);
    };
    walk(d->report);
    return any;
}

// Procedure names are matched upper-cased. Only the first missing procedure is reported, and the
// interpreter is created only when none is missing.
Status ReportScript::compile()
{
    const QString script = d->report->foreignAttribute(QStringLiteral("ScriptText.Text"));
    if (script.size() > ScriptLimits::MaxScriptSize)
        return Failure(QStringLiteral("Script of %1 characters is larger than layouts' scripts may be").arg(script.size()));
    // The parser asks the context whether a name is known.
    ScriptParser parser(script, [this](const QString &name) { return d->context.knows(name); });
    Result<std::shared_ptr<ScriptProgram>> parsed = parser.parse();
    if (!parsed)
        return Failure(QStringLiteral("Script %1").arg(parsed.errorString()));
    d->program = parsed.value();
    QString missing;
    std::function<void(ReportComponent *)> bind = [&](ReportComponent *c) {
        for (const auto &a : c->foreignAttributes()) {
            for (int e = 0; e < EventCount; ++e) {
                if (a.first != QLatin1String(eventNames[e]) || a.second.trimmed().isEmpty())
                    continue;
                const int proc = d->program->procedureIndex.value(a.second.trimmed().toUpper(), -1);
                if (proc < 0 && missing.isEmpty())
                    missing = QStringLiteral("Script: %1.%2 names %3, which the script does not declare")
                                  .arg(componentName(c), a.first, a.second.trimmed());
                else if (proc >= 0)
                    d->handlers[e].insert(c, proc);
            }
        }
        for (ReportComponent *ch : c->children())
            bind(ch);
    };
    bind(d->report);
    if (!missing.isEmpty())
        return Failure(missing);
    d->interpreter = std::make_unique<ScriptInterpreter>(d->program, d->context);
    return {};
}

// Without a compiled script the inner sink is returned unchanged. Calling again replaces the
// earlier ScriptEvents.
ReportEvents *ReportScript::events(ReportEvents *inner)
{
    if (!d->interpreter)
        return inner;
    d->events = std::make_unique<ScriptEvents>(inner, d.get());
    return d->events.get();
}

// Resets the layout, then runs the main block once. dialogsRan makes later preparation passes
// start from the baseline instead of starting afresh.
Status ReportScript::startDialogs()
{
    if (!d->interpreter)
        return {};
    d->context.restoreLayout();
    if (const Status started = d->interpreter->start(); !started)
        return Failure(QStringLiteral("Script error in %1").arg(started.errorString()));
    d->dialogsRan = true;
    return {};
}

// Does nothing before startDialogs has succeeded.
Status ReportScript::runDialogEvent(ReportComponent *component, DialogEvent event)
{
    if (!d->interpreter || !d->dialogsRan)
        return {};
    if (const Status ran = d->runEvent(component, event == DialogEvent::Show ? Show : Click); !ran)
        return Failure(QStringLiteral("Script error in %1").arg(ran.errorString()));
    return {};
}

void ReportScript::handOver(std::shared_ptr<ReportScript> script)
{
    Report *report = script->d->report;
    report->setStartedScript(std::move(script));
}

QString ReportScript::errorString() const { return d->error; }
QStringList ReportScript::messages() const { return d->messages; }

} // namespace Zemv
