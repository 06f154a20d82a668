#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace Zemv {

class ReportComponent;

// The editable properties of layout components, by name, as QVariants: what
// the designer's property panel lists and what its undo commands set.
//
// Values: String/Text/Expression QString, Bool bool, Number double, Integer
// int, Color QColor (invalid = none), Font QFont, Enum int (index into
// `choices`), FrameLines int (FrameLine bits), Picture QByteArray (the
// embedded stream as the layout file keeps it).
//
// snapshot() and restore() capture every listed property of a component in an
// order that restores it exactly (a page's paper code before its own size).
class ComponentProperties
{
public:
    enum Type { String, Text, Expression, Bool, Number, Integer, Color, Font, Enum, FrameLines, Picture };

    struct Property {
        QString name;  // key ("Text", "Font", "DataSetName")
        QString label; // shown in the panel
        Type type = String;
        QStringList choices; // Enum
        QString group;       // panel section ("Text", "Frame", "Band", "Position")
    };

    static QList<Property> properties(const ReportComponent *component);
    static bool hasProperty(const ReportComponent *component, const QString &name);
    static QVariant value(const ReportComponent *component, const QString &name);
    // False when the component has no such property or the value does not fit.
    static bool setValue(ReportComponent *component, const QString &name, const QVariant &value);

    using Snapshot = QList<QPair<QString, QVariant>>;
    static Snapshot snapshot(const ReportComponent *component);
    static void restore(ReportComponent *component, const Snapshot &snapshot);

    // Names shown for kinds, for captions and the panel's title.
    static QString kindName(const ReportComponent *component);
};

} // namespace Zemv
