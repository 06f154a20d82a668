/*
 * Implements the layout root. Pages are the Page-kind children of the report. Files load through
 * InheritedLayout and raw data through Fr3Reader, and LayoutNotices findings are added to the
 * warnings only when loading succeeds. Application data sets sit in a borrowing list, with adopted
 * ones also kept in an owning vector, and lookups fall back to the layout's component-to-alias
 * pairs. New names are the smallest free number after a base derived from the class name, counted
 * over the whole tree.
 */
#include "report.h"

#include "dataset.h"
#include "fr3format_p.h"
#include "inheritedlayout_p.h"
#include "layoutnotices_p.h"
#include "reportpage.h"
#include "reportscript.h"

#include <QFile>

#include "core/wholefile.h"
#include <QSet>

#include <functional>
#include <utility>

namespace Zemv {

Report::Report() : ReportComponent(ObjectKind::Report, QStringLiteral("TfrxReport"))
{
    // The report element carries no Left/Top/Width/Height of its own.
    setHasGeometry(false);
}

Report::~Report()
{
    // The script puts the layout back as it goes, so before the layout goes.
    m_startedScript.reset();
}

void Report::setStartedScript(std::shared_ptr<ReportScript> script) { m_startedScript = std::move(script); }

std::shared_ptr<ReportScript> Report::takeStartedScript() { return std::exchange(m_startedScript, nullptr); }

void Report::clear()
{
    // As in the destructor, the started script is released before deleteChildren removes the
    // pages.
    m_startedScript.reset();
    deleteChildren();
    foreignAttributes().clear();
    setElementText({});
    setClassName(QStringLiteral("TfrxReport"));
    setName({});
    m_reportName.clear();
    m_fileName.clear();
    m_author.clear();
    m_description.clear();
    m_layoutDataSets.clear();
    m_variables.clear();
    // Application data sets, run settings, events, format locale and the last error are left
    // untouched.
    m_warnings.clear();
}

QList<ReportPage *> Report::pages() const
{
    QList<ReportPage *> out;
    for (ReportComponent *c : children())
        if (c->kind() == ObjectKind::Page)
            out.append(static_cast<ReportPage *>(c));
    return out;
}

ReportPage *Report::page(int index) const
{
    // pages() builds a fresh list on every call, so page() and pageCount() each walk all children.
    const QList<ReportPage *> p = pages();
    return index >= 0 && index < p.size() ? p.at(index) : nullptr;
}

int Report::pageCount() const { return int(pages().size()); }

ReportPage *Report::addPage()
{
    auto *p = new ReportPage;
    p->applyDefaults();
    // The page joins the tree before naming; its own name is still empty then, so it does not
    // claim a number.
    insertChild(p);
    assignUniqueName(p);
    return p;
}

bool Report::load(const QString &path)
{
    m_error.clear();
    InheritedLayout loader;
    const bool ok = loader.load(path, this);
    // Warnings are taken from the loader even when loading fails.
    m_warnings = loader.warnings();
    if (!ok) {
        m_error = loader.errorString();
        return false;
    }
    m_fileName = path;
    m_warnings += LayoutNotices::collect(*this);
    return true;
}

bool Report::loadFromData(const QByteArray &data)
{
    m_error.clear();
    const QString parent = InheritedLayout::parentOf(data);
    // Data naming a parent layout is refused and the layout emptied, because the parent is only
    // found beside a file.
    if (!parent.isEmpty()) {
        clear();
        m_error = QStringLiteral("an inherited layout (parent %1) is only loaded from its file, beside its parent").arg(parent);
        return false;
    }
    QStringList warnings;
    const Status read = Fr3Reader::read(data, this, &warnings);
    const bool ok = read.ok();
    m_error = read.errorString();
    m_warnings = warnings;
    if (ok)
        m_warnings += LayoutNotices::collect(*this);
    return ok;
}

bool Report::save(const QString &path)
{
    m_error.clear();
    if (const Status written = writeWholeFile(path, saveToData()); !written) {
        m_error = written.errorString();
        return false;
    }
    // The file name changes only after the write succeeded.
    m_fileName = path;
    return true;
}

QByteArray Report::saveToData() const { return Fr3Writer::write(*this); }

void Report::addDataSet(DataSet *dataSet)
{
    // Null and already listed pointers are ignored; ownership is not taken here.
    if (dataSet && !m_dataSets.contains(dataSet))
        m_dataSets.append(dataSet);
}

void Report::adoptDataSet(std::unique_ptr<DataSet> dataSet)
{
    addDataSet(dataSet.get());
    m_ownedDataSets.push_back(std::move(dataSet));
}

void Report::removeDataSet(DataSet *dataSet)
{
    m_dataSets.removeAll(dataSet);
    // Erasing the owning entry destroys an adopted data set; a borrowed one is only unlisted.
    for (auto it = m_ownedDataSets.begin(); it != m_ownedDataSets.end(); ++it)
        if (it->get() == dataSet) {
            m_ownedDataSets.erase(it);
            break;
        }
}

void Report::clearDataSets()
{
    m_dataSets.clear();
    m_ownedDataSets.clear();
}

DataSet *Report::findDataSet(const QString &name) const
{
    if (name.isEmpty())
        return nullptr;
    for (DataSet *d : m_dataSets)
        if (d->name().compare(name, Qt::CaseInsensitive) == 0)
            return d;
    // A name that matches a layout component is redirected to its alias; e.g. component
    // frxDBDataset1 with alias Orders finds the data set named Orders. An alias equal to the name
    // is skipped so the lookup does not recurse on the same name.
    for (const DataSetRef &r : m_layoutDataSets)
        if (r.component.compare(name, Qt::CaseInsensitive) == 0 && !r.alias.isEmpty()
            && r.alias.compare(name, Qt::CaseInsensitive) != 0)
            return findDataSet(r.alias);
    return nullptr;
}

void Report::addLayoutDataSet(const QString &alias, const QString &component)
{
    // An alias already listed, in any case, keeps its first component; the new pair is dropped.
    for (const DataSetRef &r : m_layoutDataSets)
        if (r.alias.compare(alias, Qt::CaseInsensitive) == 0)
            return;
    m_layoutDataSets.append({component, alias});
}

void Report::setVariable(const QString &name, const QString &expression)
{
    // Matching ignores case and keeps the stored spelling of the name.
    for (Variable &v : m_variables)
        if (v.name.compare(name, Qt::CaseInsensitive) == 0) {
            v.value = expression;
            return;
        }
    m_variables.append({name, expression});
}

static QString baseNameOf(const QString &className)
{
    // E.g. TfrxMemoView gives MemoView, then Memo; TfrxReportPage gives ReportPage, then Page. The
    // size check leaves a bare View intact.
    QString b = className;
    if (b.startsWith(QLatin1String("Tfrx")))
        b = b.mid(4);
    else if (b.startsWith(QLatin1Char('T')))
        b = b.mid(1);
    if (b.endsWith(QLatin1String("View")) && b.size() > 4)
        b.chop(4);
    if (b == QLatin1String("ReportPage"))
        b = QStringLiteral("Page");
    return b;
}

QString Report::uniqueName(const ReportComponent *component) const
{
    return uniqueName(baseNameOf(component->className()));
}

QString Report::uniqueName(const QString &base) const
{
    // Collect the numbers in use for this base once, then take the smallest free one.
    QSet<int> used;
    std::function<void(const ReportComponent *)> walk = [&](const ReportComponent *c) {
        for (const ReportComponent *ch : c->children()) {
            const QString n = ch->name();
            // Only names longer than the base, with an integer after it, count: Memo12 adds 12,
            // while Memo and MemoA add nothing. Case is ignored, so memo3 counts.
            if (n.size() > base.size() && n.startsWith(base, Qt::CaseInsensitive)) {
                bool ok = false;
                const int k = QStringView(n).mid(base.size()).toInt(&ok);
                if (ok)
                    used.insert(k);
            }
            walk(ch);
        }
    };
    // The walk starts at the report's children; the report's own name is not checked.
    walk(this);
    // E.g. with Memo1 and Memo3 in use, k stops at 2.
    int k = 1;
    while (used.contains(k))
        ++k;
    return base + QString::number(k);
}

void Report::assignUniqueName(ReportComponent *component) const
{
    component->setName(uniqueName(component));
}

} // namespace Zemv
