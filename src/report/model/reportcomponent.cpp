/*
 * Implements the component tree. Each component holds a parent pointer and an owned child list,
 * and changed() bumps the revision on every name, geometry, visibility or child change.
 * insertChild detaches a child from its old parent first, so a child sits in one list at a time.
 * Lookups go down the children depth first or up the parent chain.
 */
#include "reportcomponent.h"

#include "band.h"
#include "report.h"
#include "reportpage.h"

namespace Zemv {

ReportComponent::ReportComponent(ObjectKind kind, const QString &className)
    : m_kind(kind), m_className(className)
{
}

ReportComponent::~ReportComponent()
{
    // Each child's destructor deletes its own children in turn.
    qDeleteAll(m_children);
}

void ReportComponent::setName(const QString &name) { m_name = name; changed(); }
void ReportComponent::setLeft(double v) { m_left = v; changed(); }
void ReportComponent::setTop(double v) { m_top = v; changed(); }
void ReportComponent::setWidth(double v) { m_width = v; changed(); }
void ReportComponent::setHeight(double v) { m_height = v; changed(); }
void ReportComponent::setVisible(bool on) { m_visible = on; changed(); }

void ReportComponent::setBounds(double left, double top, double width, double height)
{
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
    // The four values cost a single revision bump.
    changed();
}

ReportComponent *ReportComponent::insertChild(ReportComponent *child, int index)
{
    if (!child)
        return nullptr;
    // Detaching bumps the old parent's revision. A child already under this component is removed
    // and re-inserted, so index counts the list without it.
    if (child->m_parent)
        child->m_parent->takeChild(child);
    child->m_parent = this;
    // Any out-of-range index, including -1, appends.
    if (index < 0 || index > m_children.size())
        m_children.append(child);
    else
        m_children.insert(index, child);
    changed();
    return child;
}

ReportComponent *ReportComponent::takeChild(ReportComponent *child)
{
    // A child not in this list is left alone and null returned.
    if (m_children.removeOne(child)) {
        child->m_parent = nullptr;
        changed();
        return child;
    }
    return nullptr;
}

void ReportComponent::deleteChildren()
{
    qDeleteAll(m_children);
    m_children.clear();
    changed();
}

ReportComponent *ReportComponent::findObject(const QString &name) const
{
    // Each child is compared before its subtree is searched, so the first pre-order match wins;
    // this component itself is never compared.
    for (ReportComponent *c : m_children) {
        if (c->m_name.compare(name, Qt::CaseInsensitive) == 0)
            return c;
        if (ReportComponent *f = c->findObject(name))
            return f;
    }
    return nullptr;
}

Report *ReportComponent::report() const
{
    const ReportComponent *c = this;
    while (c->m_parent)
        c = c->m_parent;
    // A component whose topmost ancestor is not a report, such as one detached by takeChild, gets
    // null.
    return c->m_kind == ObjectKind::Report ? static_cast<Report *>(const_cast<ReportComponent *>(c)) : nullptr;
}

ReportPage *ReportComponent::page() const
{
    for (const ReportComponent *c = this; c; c = c->m_parent)
        if (c->m_kind == ObjectKind::Page)
            return static_cast<ReportPage *>(const_cast<ReportComponent *>(c));
    return nullptr;
}

Band *ReportComponent::band() const
{
    for (const ReportComponent *c = this; c; c = c->m_parent)
        if (c->m_kind == ObjectKind::Band)
            return static_cast<Band *>(const_cast<ReportComponent *>(c));
    return nullptr;
}

QString ReportComponent::foreignAttribute(const QString &name) const
{
    for (const auto &a : m_foreign)
        if (a.first.compare(name, Qt::CaseInsensitive) == 0)
            return a.second;
    return {};
}

// An existing name keeps its first spelling and file position; a new name goes to the end.
void ReportComponent::setForeignAttribute(const QString &name, const QString &value)
{
    for (auto &a : m_foreign)
        if (a.first.compare(name, Qt::CaseInsensitive) == 0) {
            a.second = value;
            return;
        }
    m_foreign.append({name, value});
}

} // namespace Zemv
