#pragma once

#include <QMainWindow>
#include <QPointer>

class QAction;
class QComboBox;
class QEventLoop;
class QLabel;
class QScrollArea;
class QTabBar;

namespace Zemv {

class DataTreePanel;
class DesignerCanvas;
class DesignerDocument;
class PreviewWindow;
class PropertyPanel;
class Report;
class TextObject;

// The report designer: a modal window that edits a layout in place. The page
// with its bands and objects in the middle, the data tree on the left (drag
// fields onto bands), the properties on the right; insert tools, alignment,
// clipboard, undo and redo, a preview over the report's current data, Save
// and Save As, and the question about unsaved changes when it closes.
//
// The caller's report is edited: after exec() returns, report->fileName()
// (and fileName()) tell where the layout was saved last; changes the user did
// not save are thrown away, so the report matches its file.
class Designer : public QMainWindow
{
    Q_OBJECT
public:
    explicit Designer(Report *report, QWidget *parent = nullptr);
    ~Designer() override;

    // Shows the window modally and returns when it is closed.
    int exec();
    QString fileName() const;

    DesignerDocument *document() const { return m_doc; }
    DesignerCanvas *canvas() const { return m_canvas; }
    PropertyPanel *propertyPanel() const { return m_properties; }
    DataTreePanel *dataTree() const { return m_dataTree; }
    PreviewWindow *previewWindow() const { return m_previewWindow; }
    QAction *action(const QString &objectName) const;

public Q_SLOTS:
    bool save();
    bool saveAs();
    void preview();
    // The expression editor for a text object's text, or for an expression
    // property of the selection.
    void editText(Zemv::TextObject *text);
    void editProperty(const QString &property);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QAction *makeAction(const QString &name, const QString &text, const QKeySequence &key = {},
                        const QIcon &icon = {});
    void buildActions();
    void buildMenusAndToolBars();
    void updateActions();
    void updateTitle();
    void updateStatus();
    void copy();
    void cut();
    void paste();
    void refreshPages();

    Report *m_report;
    DesignerDocument *m_doc;
    DesignerCanvas *m_canvas;
    QScrollArea *m_scroll;
    PropertyPanel *m_properties;
    DataTreePanel *m_dataTree;
    QTabBar *m_pages;
    QComboBox *m_zoom = nullptr;
    QLabel *m_statusText;
    QPointer<PreviewWindow> m_previewWindow;
    QEventLoop *m_loop = nullptr;
};

} // namespace Zemv
