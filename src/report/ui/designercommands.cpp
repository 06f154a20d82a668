/*
 * Implements the designer's undo commands. Each redo and undo edits the layout model directly and
 * then calls the document's layoutChanged, which rebuilds the page layout and drops selected
 * components no longer in the report. The insert and remove commands use m_owned to record whether
 * they currently hold a component that is out of the layout, and delete it on destruction only in
 * that case. The geometry, property and reparent commands keep the same component objects
 * throughout, so pointers held by other commands stay valid across undo and redo.
 */
#include "designercommands.h"

#include "designerdocument.h"

#include "report/model/report.h"

namespace Zemv {

// --- Insert ------------------------------------------------------------------

InsertComponentCommand::InsertComponentCommand(DesignerDocument *doc, ReportComponent *parent,
                                               ReportComponent *child, int index, QUndoCommand *parentCommand)
    : QUndoCommand(parentCommand), m_doc(doc), m_parent(parent), m_child(child), m_index(index)
{
}

// m_owned starts true, so a command that was never redone, or whose insert was undone, deletes the
// child it holds.
InsertComponentCommand::~InsertComponentCommand()
{
    if (m_owned)
        delete m_child;
}

void InsertComponentCommand::redo()
{
    m_parent->insertChild(m_child, m_index);
    // From here the parent holds the child, so destroying the command must not delete it.
    m_owned = false;
    m_doc->layoutChanged();
}

void InsertComponentCommand::undo()
{
    m_parent->takeChild(m_child);
    // The child is out of the layout again and belongs to this command until the next redo.
    m_owned = true;
    m_doc->layoutChanged();
}

// --- Remove ------------------------------------------------------------------

RemoveComponentCommand::RemoveComponentCommand(DesignerDocument *doc, ReportComponent *child,
                                               QUndoCommand *parentCommand)
    : QUndoCommand(parentCommand), m_doc(doc), m_parent(child->parent()), m_child(child)
{
}

RemoveComponentCommand::~RemoveComponentCommand()
{
    // Only a component taken out by redo belongs to the command; after undo it is back in its
    // parent.
    if (m_owned)
        delete m_child;
}

void RemoveComponentCommand::redo()
{
    // The index is read on every redo rather than in the constructor, so undo puts the child back
    // where it stood at the moment of removal.
    m_index = int(m_parent->children().indexOf(m_child));
    m_parent->takeChild(m_child);
    m_owned = true;
    m_doc->layoutChanged();
}

void RemoveComponentCommand::undo()
{
    m_parent->insertChild(m_child, m_index);
    m_owned = false;
    m_doc->layoutChanged();
}

// --- Geometry ----------------------------------------------------------------

GeometryCommand::GeometryCommand(DesignerDocument *doc, const QList<Change> &changes, const QString &text,
                                 bool nudge, QUndoCommand *parentCommand)
    : QUndoCommand(text, parentCommand), m_doc(doc), m_changes(changes), m_nudge(nudge)
{
}

void GeometryCommand::apply(bool after)
{
    for (const Change &c : m_changes) {
        const QRectF &r = after ? c.after : c.before;
        // Bounds are set from stored rects, not by adding offsets, so repeated undo and redo
        // always land on the same values.
        c.component->setBounds(r.x(), r.y(), r.width(), r.height());
    }
    m_doc->layoutChanged();
}

void GeometryCommand::redo() { apply(true); }
void GeometryCommand::undo() { apply(false); }

bool GeometryCommand::mergeWith(const QUndoCommand *other)
{
    // QUndoStack merges only commands with equal ids, and id() is NudgeId only for nudges, so the
    // other command is a GeometryCommand here.
    const auto *o = static_cast<const GeometryCommand *>(other);
    // Merging needs both commands to be nudges of the same components in the same order.
    if (!m_nudge || !o->m_nudge || o->m_changes.size() != m_changes.size())
        return false;
    for (int i = 0; i < m_changes.size(); ++i)
        if (m_changes[i].component != o->m_changes[i].component)
            return false;
    // This command keeps its before rects and takes the newer after rects: three arrow presses
    // moving a box from x 10 to 11, 12 and 13 become one step from 10 to 13.
    for (int i = 0; i < m_changes.size(); ++i)
        m_changes[i].after = o->m_changes[i].after;
    return true;
}

// --- Property ----------------------------------------------------------------

PropertyCommand::PropertyCommand(DesignerDocument *doc, const QList<ReportComponent *> &components,
                                 const QString &name, const QVariant &value, QUndoCommand *parentCommand)
    : QUndoCommand(parentCommand), m_doc(doc), m_name(name), m_value(value)
{
    // Full snapshots are taken when the command is built, before any redo changes a value.
    for (ReportComponent *c : components)
        m_states.append({c, ComponentProperties::snapshot(c), {}});
}

void PropertyCommand::redo()
{
    for (State &s : m_states) {
        // The first redo sets the value and records the resulting state; later redos restore that
        // state, replaying exactly whatever setValue changed.
        if (!m_done) {
            ComponentProperties::setValue(s.component, m_name, m_value);
            s.after = ComponentProperties::snapshot(s.component);
        } else {
            ComponentProperties::restore(s.component, s.after);
        }
    }
    m_done = true;
    m_doc->layoutChanged();
}

void PropertyCommand::undo()
{
    // Undo restores every property captured at construction, not just the one that was set.
    for (State &s : m_states)
        ComponentProperties::restore(s.component, s.before);
    m_doc->layoutChanged();
}

// --- Reparent ----------------------------------------------------------------

ReparentCommand::ReparentCommand(DesignerDocument *doc, ReportComponent *component, ReportComponent *newParent,
                                 const QRectF &newRect, int newIndex, QUndoCommand *parentCommand)
    : QUndoCommand(parentCommand), m_doc(doc), m_component(component), m_oldParent(component->parent()),
      m_newParent(newParent), m_oldIndex(int(component->parent()->children().indexOf(component))),
      m_newIndex(newIndex), m_oldRect(component->rect()), m_newRect(newRect)
{
}

void ReparentCommand::redo()
{
    m_newParent->insertChild(m_component, m_newIndex); // takes it from the old parent
    // Bounds are applied after the move because the new rect is given in the new parent's
    // coordinates.
    m_component->setBounds(m_newRect.x(), m_newRect.y(), m_newRect.width(), m_newRect.height());
    m_doc->layoutChanged();
}

void ReparentCommand::undo()
{
    // The old parent and index were captured at construction.
    m_oldParent->insertChild(m_component, m_oldIndex);
    m_component->setBounds(m_oldRect.x(), m_oldRect.y(), m_oldRect.width(), m_oldRect.height());
    m_doc->layoutChanged();
}

// --- Layout data sets --------------------------------------------------------

LayoutDataSetsCommand::LayoutDataSetsCommand(DesignerDocument *doc, const QList<QPair<QString, QString>> &after,
                                             QUndoCommand *parentCommand)
    : QUndoCommand(parentCommand), m_doc(doc), m_after(after)
{
    // The before list is read at construction, so the command must be built before anything else
    // changes the layout's data sets.
    for (const Report::DataSetRef &r : doc->report()->layoutDataSets())
        m_before.append({r.component, r.alias});
}

void LayoutDataSetsCommand::apply(const QList<QPair<QString, QString>> &list)
{
    // Pairs are (component, alias), matching the order the constructor reads them from DataSetRef.
    QList<Report::DataSetRef> refs;
    for (const auto &p : list)
        refs.append({p.first, p.second});
    m_doc->report()->setLayoutDataSets(refs);
    m_doc->layoutChanged();
}

void LayoutDataSetsCommand::redo() { apply(m_after); }
void LayoutDataSetsCommand::undo() { apply(m_before); }

} // namespace Zemv
