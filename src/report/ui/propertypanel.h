#pragma once

#include "report/model/componentproperties.h"

#include <QHash>
#include <QWidget>

class QFormLayout;
class QLabel;
class QScrollArea;

namespace Zemv {

class DesignerDocument;
class ReportComponent;

// The designer's property panel: the properties of the selected components
// (those they all have), each with an editor of its type. A change becomes
// one undoable document edit for every selected component; undo and redo
// refresh the editors.
class PropertyPanel : public QWidget
{
    Q_OBJECT
public:
    explicit PropertyPanel(DesignerDocument *doc, QWidget *parent = nullptr);

    // The editor of a property (tests and the window's focus), or null.
    QWidget *editor(const QString &property) const { return m_editors.value(property); }
    QStringList shownProperties() const;

Q_SIGNALS:
    // The "..." of a text or expression asks for the expression editor.
    void expressionEditRequested(const QString &property);
    // The picture's "Load..." asks for a picture file.
    void pictureLoadRequested();

private:
    void rebuild();
    void refresh();
    QWidget *makeEditor(const ComponentProperties::Property &p);
    void commit(const QString &property, const QVariant &value);
    void setEditorValue(QWidget *editor, const ComponentProperties::Property &p, const QVariant &value);
    static QString fontText(const QFont &f);

    DesignerDocument *m_doc;
    QLabel *m_title;
    QScrollArea *m_scroll;
    QWidget *m_body = nullptr;
    QList<ComponentProperties::Property> m_props;
    QHash<QString, QWidget *> m_editors;
    bool m_refreshing = false;
};

} // namespace Zemv
