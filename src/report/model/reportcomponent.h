#pragma once

#include "reporttypes.h"

#include <QList>
#include <QPair>
#include <QRectF>
#include <QString>

namespace Zemv {

class Report;
class ReportPage;
class Band;

// Base of every element of a layout: the report, its pages, bands, objects and
// the elements the engine does not understand (ObjectKind::Foreign), which are
// kept with their attributes, text and children and written back on save.
//
// A component owns its children (deleted with it). Positions are layout units
// (1/96 inch): for bands, Top orders the bands on the page; for objects, Left
// and Top are relative to the band. Every setter bumps revision(), so code that
// caches derived data (the preparer, the designer) can see that an event
// handler changed the object.
class ReportComponent
{
public:
    using Attributes = QList<QPair<QString, QString>>;

    ReportComponent(ObjectKind kind, const QString &className);
    virtual ~ReportComponent();
    ReportComponent(const ReportComponent &) = delete;
    ReportComponent &operator=(const ReportComponent &) = delete;

    ObjectKind kind() const { return m_kind; }
    // Element name in .fr3 ("TfrxMemoView"); for Foreign components whatever the file had.
    QString className() const { return m_className; }
    void setClassName(const QString &name) { m_className = name; }

    QString name() const { return m_name; }
    void setName(const QString &name);

    double left() const { return m_left; }
    double top() const { return m_top; }
    double width() const { return m_width; }
    double height() const { return m_height; }
    QRectF rect() const { return QRectF(m_left, m_top, m_width, m_height); }
    void setLeft(double v);
    void setTop(double v);
    void setWidth(double v);
    void setHeight(double v);
    void setBounds(double left, double top, double width, double height);
    // True when the element had (or was given) Left/Top/Width/Height; Foreign
    // elements without geometry (data pages, queries) keep none.
    bool hasGeometry() const { return m_hasGeometry; }
    void setHasGeometry(bool on) { m_hasGeometry = on; }

    bool isVisible() const { return m_visible; }
    void setVisible(bool on);

    ReportComponent *parent() const { return m_parent; }
    const QList<ReportComponent *> &children() const { return m_children; }
    // Takes ownership; returns the child. index -1 appends.
    ReportComponent *insertChild(ReportComponent *child, int index = -1);
    template<class T> T *addChild(T *child) { insertChild(child); return child; }
    // Removes without deleting; the caller owns the result.
    ReportComponent *takeChild(ReportComponent *child);
    void deleteChildren();

    // Depth-first search below this component (names compare without regard to case).
    ReportComponent *findObject(const QString &name) const;
    // The report, page and band this component sits in (itself included); null when none.
    Report *report() const;
    ReportPage *page() const;
    Band *band() const;

    // Attributes the engine does not understand, in file order; written back after
    // the known ones. The reader also keeps here a known attribute whose value it
    // could not read, so that nothing is lost.
    const Attributes &foreignAttributes() const { return m_foreign; }
    Attributes &foreignAttributes() { return m_foreign; }
    QString foreignAttribute(const QString &name) const;
    void setForeignAttribute(const QString &name, const QString &value);
    // Character data of the element (kept for Foreign elements).
    QString elementText() const { return m_text; }
    void setElementText(const QString &text) { m_text = text; }

    quint32 revision() const { return m_revision; }

protected:
    void changed() { ++m_revision; }

private:
    ObjectKind m_kind;
    QString m_className;
    QString m_name;
    double m_left = 0, m_top = 0, m_width = 0, m_height = 0;
    bool m_hasGeometry = true;
    bool m_visible = true;
    quint32 m_revision = 0;
    ReportComponent *m_parent = nullptr;
    QList<ReportComponent *> m_children;
    Attributes m_foreign;
    QString m_text;
};

} // namespace Zemv
