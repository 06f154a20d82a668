#pragma once

#include "report/model/componentproperties.h"

#include <QList>
#include <QRectF>
#include <QUndoCommand>

// The undo commands of the designer. Each works on the layout model directly
// and tells the document afterwards (so selection and views follow). A
// component taken out of the layout by a command is owned by that command
// until it is put back; components stay the same objects across undo and
// redo, so other commands may keep pointers to them.

namespace Zemv {

class DesignerDocument;
class ReportComponent;

// Puts a component into a parent (an object into a band, a band onto a page).
class InsertComponentCommand : public QUndoCommand
{
public:
    InsertComponentCommand(DesignerDocument *doc, ReportComponent *parent, ReportComponent *child,
                           int index = -1, QUndoCommand *parentCommand = nullptr);
    ~InsertComponentCommand() override;
    void redo() override;
    void undo() override;
    ReportComponent *component() const { return m_child; }

private:
    DesignerDocument *m_doc;
    ReportComponent *m_parent;
    ReportComponent *m_child;
    int m_index;
    bool m_owned = true;
};

// Takes a component (and everything in it) out of the layout.
class RemoveComponentCommand : public QUndoCommand
{
public:
    RemoveComponentCommand(DesignerDocument *doc, ReportComponent *child, QUndoCommand *parentCommand = nullptr);
    ~RemoveComponentCommand() override;
    void redo() override;
    void undo() override;

private:
    DesignerDocument *m_doc;
    ReportComponent *m_parent;
    ReportComponent *m_child;
    int m_index = -1;
    bool m_owned = false;
};

// Sets the bounds of components. Consecutive nudges of the same components
// (arrow keys) merge into one step.
class GeometryCommand : public QUndoCommand
{
public:
    struct Change {
        ReportComponent *component;
        QRectF before;
        QRectF after;
    };
    enum { NudgeId = 0x5a01 };

    GeometryCommand(DesignerDocument *doc, const QList<Change> &changes, const QString &text, bool nudge = false,
                    QUndoCommand *parentCommand = nullptr);
    void redo() override;
    void undo() override;
    int id() const override { return m_nudge ? NudgeId : -1; }
    bool mergeWith(const QUndoCommand *other) override;

private:
    void apply(bool after);
    DesignerDocument *m_doc;
    QList<Change> m_changes;
    bool m_nudge;
};

// Sets one property on components; undo restores every property of each.
class PropertyCommand : public QUndoCommand
{
public:
    PropertyCommand(DesignerDocument *doc, const QList<ReportComponent *> &components, const QString &name,
                    const QVariant &value, QUndoCommand *parentCommand = nullptr);
    void redo() override;
    void undo() override;

private:
    struct State {
        ReportComponent *component;
        ComponentProperties::Snapshot before;
        ComponentProperties::Snapshot after;
    };
    DesignerDocument *m_doc;
    QList<State> m_states;
    QString m_name;
    QVariant m_value;
    bool m_done = false;
};

// Moves a component to another parent (an object dropped onto another band)
// and gives it new bounds there.
class ReparentCommand : public QUndoCommand
{
public:
    ReparentCommand(DesignerDocument *doc, ReportComponent *component, ReportComponent *newParent,
                    const QRectF &newRect, int newIndex = -1, QUndoCommand *parentCommand = nullptr);
    void redo() override;
    void undo() override;

private:
    DesignerDocument *m_doc;
    ReportComponent *m_component;
    ReportComponent *m_oldParent;
    ReportComponent *m_newParent;
    int m_oldIndex;
    int m_newIndex;
    QRectF m_oldRect;
    QRectF m_newRect;
};

// Replaces the layout's list of data sets (a data set used for the first time
// joins it, so the saved layout names it).
class LayoutDataSetsCommand : public QUndoCommand
{
public:
    LayoutDataSetsCommand(DesignerDocument *doc, const QList<QPair<QString, QString>> &after,
                          QUndoCommand *parentCommand = nullptr);
    void redo() override;
    void undo() override;

private:
    void apply(const QList<QPair<QString, QString>> &list);
    DesignerDocument *m_doc;
    QList<QPair<QString, QString>> m_before;
    QList<QPair<QString, QString>> m_after;
};

} // namespace Zemv
