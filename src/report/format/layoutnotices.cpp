/*
 * Builds the list of notices that tell what a loaded layout holds that the engine will not honour.
 * collect() walks the whole object tree once from the report. During the walk it gathers event
 * handlers, dialog pages and pages of unknown kinds, and it adds per-object lines for unapplied
 * properties and undrawn foreign objects. After the walk it decides from the script text, read
 * through ScriptOutline when the language is PascalScript, whether the unrun script loses
 * anything. All report-wide findings are then put into one line at the top of the list.
 */
#include "layoutnotices_p.h"

#include "report/model/report.h"
#include "report/model/reportcomponent.h"
#include "report/script/reportscript.h"
#include "scriptoutline_p.h"

#include <QRegularExpression>

#include <functional>

namespace Zemv {

namespace {

// The report's name for notices is its object name, then its ReportName, then the fixed word
// "Report" when both are empty.
QString reportNameOf(const Report &r)
{
    if (!r.name().isEmpty())
        return r.name();
    if (!r.reportName().isEmpty())
        return r.reportName();
    return QStringLiteral("Report");
}

// The report goes through reportNameOf. An unnamed object is shown by its class name instead, for
// example "TfrxMemoView".
QString nameOf(const ReportComponent *c)
{
    if (c->kind() == ObjectKind::Report)
        return reportNameOf(*static_cast<const Report *>(c));
    return c->name().isEmpty() ? c->className() : c->name();
}

// The script every new layout starts with does nothing.
bool isEmptyScript(const QString &script)
{
    // Whitespace is removed first, so "begin\n  end." and "BEGIN END." both count as empty, and so
    // does a script of blanks only.
    QString s = script;
    s.remove(QRegularExpression(QStringLiteral("\\s+")));
    return s.isEmpty() || s.compare(QLatin1String("beginend."), Qt::CaseInsensitive) == 0;
}

int lineCount(const QString &text)
{
    // Counts newlines plus one, so "a\nb" gives 2 and an empty text gives 1.
    int lines = 1;
    for (QChar c : text)
        if (c == QLatin1Char('\n'))
            ++lines;
    return lines;
}

bool isDialogPage(const ReportComponent *c) { return c->className() == QLatin1String("TfrxDialogPage"); }
bool isDataPage(const ReportComponent *c) { return c->className() == QLatin1String("TfrxDataPage"); }

// Objects whose output another part of the engine reports on.
bool reportedElsewhere(const ReportComponent *c)
{
    static const QStringList classes = {QStringLiteral("TfrxChartView"), QStringLiteral("TfrxTableObject")};
    return classes.contains(c->className());
}

int descendantCount(const ReportComponent *c)
{
    int n = 0;
    for (const ReportComponent *ch : c->children())
        n += 1 + descendantCount(ch);
    return n;
}

// Properties that change the printout and are not applied, with the values
// that change nothing (those stay silent).
struct Unapplied {
    const char *name;
    QStringList neutral;
};

// FlowTo has no neutral value, so any non-blank FlowTo is reported.
const std::vector<Unapplied> &unappliedProperties()
{
    static const std::vector<Unapplied> list = {
        {"Columns", {QStringLiteral("0"), QStringLiteral("1")}},
        {"AllowSplit", {QStringLiteral("False")}},
        {"FooterAfterEach", {QStringLiteral("False")}},
        {"SuppressRepeated", {QStringLiteral("False")}},
        {"Duplicates", {QStringLiteral("dmShow")}},
        {"CharSpacing", {QStringLiteral("0")}},
        {"Underlines", {QStringLiteral("False")}},
        {"FlowTo", {}},
        {"Frame.DropShadow", {QStringLiteral("False")}},
        {"Frame.LeftLine.Style", {QStringLiteral("fsSolid")}},
        {"Frame.RightLine.Style", {QStringLiteral("fsSolid")}},
        {"Frame.TopLine.Style", {QStringLiteral("fsSolid")}},
        {"Frame.BottomLine.Style", {QStringLiteral("fsSolid")}},
        {"ParagraphGap", {QStringLiteral("0")}},
        {"FirstParagraphOffset", {QStringLiteral("0")}},
        {"Mirror", {QStringLiteral("False")}},
        {"MirrorMargins", {QStringLiteral("False")}},
    };
    return list;
}

bool isNeutral(const Unapplied &u, const QString &value)
{
    // A missing or blank attribute is neutral, which keeps absent properties silent.
    if (value.trimmed().isEmpty())
        return true;
    for (const QString &n : u.neutral) {
        if (n.compare(value, Qt::CaseInsensitive) == 0)
            return true;
        double a = 0, b = 0;
        bool okA = false, okB = false;
        // A decimal comma becomes a point before the numeric compare, so Columns="1,0" matches
        // neutral "1" and stays silent. Text values such as "False" fail to parse and match only
        // by the case-insensitive compare above.
        a = QString(value).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&okA);
        b = n.toDouble(&okB);
        if (okA && okB && a == b)
            return true;
    }
    return false;
}

} // namespace

QStringList LayoutNotices::collect(const Report &report)
{
    QStringList out;
    QStringList dialogs, skippedPages;
    // Event handler -> the script procedure it names.
    QList<QPair<QString, QString>> handlers;
    // Event handlers are names of script procedures: with the script not
    // run, none of them is called.
    std::function<void(const ReportComponent *)> walk = [&](const ReportComponent *c) {
        // An attribute named "On" plus a capital letter, with a non-blank value, is a handler. For
        // example, OnBeforePrint="MasterData1OnBeforePrint" on MasterData1 becomes
        // ("MasterData1.OnBeforePrint", "MasterData1OnBeforePrint").
        for (const auto &a : c->foreignAttributes())
            if (a.first.size() > 2 && a.first.startsWith(QLatin1String("On")) && a.first.at(2).isUpper()
                && !a.second.trimmed().isEmpty())
                handlers.append({QStringLiteral("%1.%2").arg(nameOf(c), a.first), a.second});
        // Report and foreign objects skip the property check. Any other object gets at most one
        // line listing all its non-neutral values, for example "Memo1: not applied: Columns=2,
        // Mirror=True".
        if (c->kind() != ObjectKind::Report && c->kind() != ObjectKind::Foreign) {
            QStringList skipped;
            for (const Unapplied &u : unappliedProperties()) {
                const QString v = c->foreignAttribute(QLatin1String(u.name));
                if (!isNeutral(u, v))
                    skipped.append(QStringLiteral("%1=%2").arg(QLatin1String(u.name), v));
            }
            if (!skipped.isEmpty())
                out.append(QStringLiteral("%1: not applied: %2").arg(nameOf(c), skipped.join(QLatin1String(", "))));
        }
        if (c->kind() == ObjectKind::Foreign && c->parent()) {
            const ObjectKind pk = c->parent()->kind();
            // A dialog page is summarised with its descendant count and not walked further, so its
            // controls give no notices of their own.
            if (isDialogPage(c)) {
                dialogs.append(QStringLiteral("%1 (%2 controls)").arg(nameOf(c)).arg(descendantCount(c)));
                return;
            }
            // Each direct child of a data page gets its own line. The walk stops there, so deeper
            // objects are not visited.
            if (isDataPage(c)) {
                for (const ReportComponent *q : c->children())
                    out.append(QStringLiteral("%1: %2 is not opened; its data comes from the application")
                                   .arg(nameOf(q), q->className()));
                return;
            }
            // A foreign object on a page or band with positive width and height is said to leave
            // an empty frame; any other is said not to be printed. Its children are still walked
            // below.
            if ((pk == ObjectKind::Page || pk == ObjectKind::Band) && !reportedElsewhere(c)) {
                out.append(c->hasGeometry() && c->width() > 0 && c->height() > 0
                               ? QStringLiteral("%1: %2 is not drawn; an empty frame stands in its place").arg(nameOf(c), c->className())
                               : QStringLiteral("%1: %2 is not printed").arg(nameOf(c), c->className()));
            } else if (pk == ObjectKind::Report) {
                // A foreign object directly under the report goes into the report-wide "pages not
                // printed" list, and its children are not walked.
                skippedPages.append(QStringLiteral("%1 (%2)").arg(nameOf(c), c->className()));
                return;
            }
        }
        for (const ReportComponent *ch : c->children())
            walk(ch);
    };
    walk(&report);

    const QString script = report.foreignAttribute(QStringLiteral("ScriptText.Text"));
    const QString language = report.foreignAttribute(QStringLiteral("ScriptLanguage"));
    QStringList parts;
    // A PascalScript script runs, its handlers are called and its dialog
    // pages give their values: nothing to say. Otherwise only what the script
    // would do is worth a word: a main block without statements (the
    // "begin end." every new layout has) and handlers whose procedures do
    // nothing lose nothing by not being run.
    const bool runs = report.runsScripts() && ReportScript::isRunnableLanguage(language);
    // A running script shows its dialog pages, so they drop out of the summary.
    if (runs)
        dialogs.clear();
    // An empty ScriptLanguage is taken as PascalScript.
    const bool pascal = language.isEmpty() || language.compare(QLatin1String("PascalScript"), Qt::CaseInsensitive) == 0;
    QStringList called;
    bool scriptRuns = false;
    // Nothing is said when the script runs or is empty. For PascalScript the outline decides which
    // handlers name procedures with statements. For any other language, the main block and every
    // handler are assumed to do something.
    if (!runs && !isEmptyScript(script)) {
        if (pascal) {
            const ScriptOutline outline(script);
            scriptRuns = outline.mainRuns();
            for (const auto &h : handlers)
                if (outline.runs(h.second))
                    called.append(h.first);
        } else {
            scriptRuns = true;
            for (const auto &h : handlers)
                called.append(h.first);
        }
    }
    // The script part is added when either the main block or a called handler does something. It
    // reads "(PascalScript, 12 lines)", or "(12 lines)" when no language is set.
    if (scriptRuns || !called.isEmpty())
        parts.append(QStringLiteral("its script (%1%2 lines) is not run")
                         .arg(language.isEmpty() ? QString() : language + QStringLiteral(", "))
                         .arg(lineCount(script.trimmed())));
    if (!called.isEmpty())
        parts.append(QStringLiteral("event handlers not called: %1").arg(called.join(QLatin1String(", "))));
    if (!dialogs.isEmpty())
        parts.append(QStringLiteral("dialog pages not shown: %1").arg(dialogs.join(QLatin1String(", "))));
    if (!skippedPages.isEmpty())
        parts.append(QStringLiteral("pages not printed: %1").arg(skippedPages.join(QLatin1String(", "))));
    // Report-wide parts are joined with "; " into one line, for example "Report1: event handlers
    // not called: Memo1.OnBeforePrint; pages not printed: Page2 (TfrxDataPage)". That line is put
    // before every per-object line.
    if (!parts.isEmpty())
        out.prepend(QStringLiteral("%1: %2").arg(reportNameOf(report), parts.join(QLatin1String("; "))));
    return out;
}

} // namespace Zemv
