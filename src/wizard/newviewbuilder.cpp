/*
 * Runs New View without a window, from definition file to written layout. create() clears its
 * results, loads the report, settles the view path, runs the search, checks the requested fields,
 * builds the layout, keeps any old view, writes the new one and points the definition at it. Each
 * failing step returns through fail(), so the getters describe only the last call, up to the step
 * that stopped. checkFields() also stores the requested detail lists in the search's slots, which
 * LayoutSources::fromClient() reads afterwards, so it must run first.
 */
#include "newviewbuilder.h"

#include "layoutgenerator.h"
#include "layoutsources.h"

#include "client/reportclient.h"
#include "client/rowsetdataset.h"
#include "core/layoutbackup.h"
#include "data/tablelist.h"
#include "report/model/report.h"

#include <QDir>
#include <QFileInfo>

namespace Zemv {

NewViewBuilder::NewViewBuilder(const Session &session)
    : m_session(session)
{
}

// Only the message is recorded; results set by earlier steps, such as m_viewName, stay set.
NewViewBuilder::BuildOutcome NewViewBuilder::fail(BuildOutcome outcome, const QString &error)
{
    m_error = error;
    return outcome;
}

QString NewViewBuilder::proposedViewName(const QString &currentViewName, const QString &reportFileName)
{
    QString name = currentViewName.isEmpty() ? ReportDefinition::defaultViewName(reportFileName) : currentViewName;
    // Every leading backslash goes, so "\\Sched\Daily.fr3" becomes "Sched\Daily.fr3".
    while (name.startsWith(QLatin1Char('\\')))
        name.remove(0, 1);
    return name;
}

QString NewViewBuilder::defaultTitle(const QString &layoutPath)
{
    QString file = layoutPath;
    // After this QFileInfo splits on either separator. "C:\Views\Daily.v2.fr3" gives "Daily.v2
    // Report", because only the last extension is dropped.
    file.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QFileInfo(file).completeBaseName() + QStringLiteral(" Report");
}

bool NewViewBuilder::isLayoutName(const QString &viewName)
{
    // The size test rejects ".fr3" on its own, which has no file name before the extension.
    return viewName.endsWith(QLatin1String(".fr3"), Qt::CaseInsensitive) && viewName.size() > 4;
}

namespace {

QString fieldNames(const DataSet &set)
{
    QStringList names;
    for (int i = 0; i < set.fieldCount(); ++i)
        names.append(set.field(i).name);
    return names.join(QStringLiteral(", "));
}

// The first entry whose plain name the data set lacks; empty when all are there.
QString missingField(const QStringList &entries, const DataSet &set)
{
    for (const QString &e : entries) {
        const QString name = LayoutGenerator::plainName(e);
        // "*" is accepted without a lookup. Other entries are matched by the text after their
        // first full stop, so "Sched.ItemID" must have ItemID in the data set.
        if (name != QLatin1String("*") && set.fieldIndex(name) < 0)
            return e;
    }
    return {};
}

} // namespace

NewViewBuilder::BuildOutcome NewViewBuilder::checkFields(ReportClient &client, const Request &request)
{
    // Not null here: create() calls this only after checking that the main data set exists and has
    // data.
    const DataSet *master = client.search().mainDataSet();
    for (const QStringList &list : {request.choices.fields, request.choices.groupFields}) {
        const QString missing = missingField(list, *master);
        if (!missing.isEmpty())
            return fail(BadRequest, QStringLiteral("The field %1 is not in the data set %2 (its fields: %3).")
                                        .arg(missing, master->name(), fieldNames(*master)));
    }
    const JoinedTables &links = client.definition().links();
    for (const auto &[table, fields] : request.detailFields) {
        const JoinedTable *link = nullptr;
        // The first link whose table matches, in any letter case, is used.
        for (int i = 0; i < links.count() && !link; ++i)
            if (links.at(i)->linkedTable().compare(table, Qt::CaseInsensitive) == 0)
                link = links.at(i);
        if (!link)
            return fail(BadRequest, QStringLiteral("%1 is not a linked table of the report.").arg(table));
        const int number = link->tableNumber();
        if (number < 0 || number >= TableList::MaxTables)
            return fail(BadRequest, QStringLiteral("The linked table %1 is not in the table list: "
                                                   "it has no place for detail fields.")
                                        .arg(table));
        FrxTableInfo &slot = client.search().slot(number);
        const RowSetDataSet *set = slot.reportDataSet();
        // This is the same test fromClient() applies, so a table accepted here also gets its data
        // set in the layout sources.
        if (!set || !set->hasData() || !client.search().dataSets().contains(slot.reportDataSet()))
            return fail(BadRequest, QStringLiteral("The linked table %1 was not opened by the search "
                                                   "(it is not linked to the report's main table).")
                                        .arg(table));
        const QString missing = missingField(fields, *set);
        if (!missing.isEmpty())
            return fail(BadRequest, QStringLiteral("The field %1 is not in the linked table %2 (its fields: %3).")
                                        .arg(missing, table, fieldNames(*set)));
        // The slot's list is replaced with the request's. Tables the request does not name keep
        // theirs.
        slot.setFieldList(fields);
    }
    return Ok;
}

NewViewBuilder::BuildOutcome NewViewBuilder::create(const Request &request)
{
    // Reset so that nothing from an earlier call is reported with this one.
    m_error.clear();
    m_warnings.clear();
    m_viewName.clear();
    m_written.clear();
    m_backup.clear();
    m_definitionUpdated = false;

    ReportClient client(m_session, request.reportName + QStringLiteral(".rpt"));
    const Zemv::Result<QString> definitionPath = client.definitionPath();
    if (!definitionPath)
        return fail(ReportNotFound, QStringLiteral("Invalid report name \"%1\": %2")
                                        .arg(request.reportName, definitionPath.errorString()));
    if (!QFileInfo(definitionPath.value()).isFile())
        return fail(ReportNotFound, QStringLiteral("Report \"%1\" not found (no file %2)")
                                        .arg(request.reportName, definitionPath.value()));
    if (const Status loaded = client.load(); !loaded)
        return fail(ReportNotFound, loaded.errorString());
    if (!client.hasSelection())
        return fail(SearchFailed, QStringLiteral("The report selects no source table."));

    // The view: where it goes and whether it may be written there.
    QString viewName = request.viewName;
    // View names use backslashes, as in Sched\Daily.fr3.
    viewName.replace(QLatin1Char('/'), QLatin1Char('\\'));
    viewName = proposedViewName(viewName.isEmpty() ? client.definition().viewName() : viewName,
                                client.reportFileName());
    if (!isLayoutName(viewName))
        return fail(BadRequest, QStringLiteral("The view name \"%1\" does not end in .fr3.").arg(viewName));
    const Zemv::Result<QString> resolvedView = client.render().viewPath(viewName);
    if (!resolvedView)
        return fail(BadRequest, QStringLiteral("Invalid view name \"%1\": %2").arg(viewName, resolvedView.errorString()));
    const QString path = resolvedView.value();
    // This is checked before the search, so a refused replacement costs no search or prompts.
    if (QFileInfo::exists(path) && !request.replace)
        return fail(Exists, QStringLiteral("The view %1 already exists (%2); give --force to replace it.")
                                .arg(viewName, path));
    // A folder at the path is refused even when replacing is allowed.
    if (QFileInfo(path).isDir())
        return fail(BadRequest, QStringLiteral("The view name \"%1\" names a folder.").arg(viewName));
    // Set before the search, so a later failure still reports which view was meant.
    m_viewName = viewName;

    // The search gives the data sets whose fields the layout shows.
    client.setHostParams(request.hostParams);
    client.search().setPrompter(m_prompter);
    // A cancelled search maps to Cancelled; any other outcome but Done maps to SearchFailed, with
    // the search's own reason.
    if (const ReportSearch::SearchOutcome searched = client.runSearch(); searched != ReportSearch::Done)
        return fail(searched == ReportSearch::Cancelled ? Cancelled : SearchFailed,
                    client.search().stopReason(searched, QStringLiteral("Unable to open table: ")));
    if (!client.search().mainDataSet() || !client.search().mainDataSet()->hasData())
        return fail(SearchFailed, QStringLiteral("The search opened no data set."));
    if (const BuildOutcome s = checkFields(client, request); s != Ok)
        return s;

    LayoutChoices choices = request.choices;
    // Taken from the resolved path: ".../Daily.fr3" gives "Daily Report".
    if (choices.title.isEmpty())
        choices.title = defaultTitle(path);
    LayoutGenerator generator;
    generator.setBaseFolder(m_session.baseFolder());
    Report report;
    const bool built = generator.build(choices, LayoutSources::fromClient(client), &report);
    // Warnings are kept even when the build fails.
    m_warnings = generator.warnings();
    if (!built)
        return fail(BuildFailed, generator.errorString());

    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return fail(WriteFailed, QStringLiteral("Unable to create the folder %1.").arg(folder));
    // --force replaces the view, but the view it replaces stays readable beside it.
    const bool replacing = QFileInfo::exists(path);
    if (const Zemv::Status kept = LayoutBackup::keep(path); !kept)
        return fail(WriteFailed, kept.errorString());
    if (replacing)
        m_backup = LayoutBackup::backupPath(path);
    if (!report.save(path))
        return fail(WriteFailed, QStringLiteral("Unable to write the view %1: %2").arg(path, report.errorString()));
    m_written = path;

    // The report shows the new view from now on.
    if (client.definition().viewName().compare(viewName, Qt::CaseInsensitive) != 0
        && client.definition().viewName().compare(QLatin1Char('\\') + viewName, Qt::CaseInsensitive) != 0) {
        client.definition().setViewName(viewName);
        // m_written is already set here, so a caller told WriteFailed can still see that the view
        // file was written.
        if (const Status saved = client.definition().save(definitionPath.value()); !saved)
            return fail(WriteFailed, QStringLiteral("The view %1 was written, but the report could not be "
                                                    "given its name: %2")
                                         .arg(path, saved.errorString()));
        m_definitionUpdated = true;
    }
    return Ok;
}

} // namespace Zemv
