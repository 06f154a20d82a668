#pragma once

#include <QMainWindow>

#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QSpinBox;

namespace Zemv {

class PreviewWidget;
class Report;

// The engine's own preview window, used when no preview is embedded (and by
// the layout wizard's and the designer's Preview): the preview widget under a
// tool bar with page turning, zoom, find, outline, print, export and close,
// and a status line with the page position.
class PreviewWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit PreviewWindow(QWidget *parent = nullptr);
    ~PreviewWindow() override;

    PreviewWidget *preview() const { return m_preview; }

    // Shows the window and prepares the report into it (see PreviewWidget::showReport).
    bool showReport(Report *report);
    // The window keeps this report for as long as it lives (a copy made for it).
    void setOwnedReport(std::unique_ptr<Report> report);
    Report *ownedReport() const { return m_owned.get(); }

    // Folder the export's file dialog opens in.
    void setExportFolder(const QString &folder) { m_exportFolder = folder; }
    QString exportFolder() const { return m_exportFolder; }

    QAction *action(const QString &objectName) const;

public Q_SLOTS:
    bool print();
    bool exportReport();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QAction *addAction(const QString &name, const QString &text, const QString &hint, const QIcon &icon = {},
                       const QKeySequence &key = {});
    void buildToolBar();
    void updateStatus();
    void updateZoomBox(double zoom);
    void applyZoomText(const QString &text);

    PreviewWidget *m_preview;
    std::unique_ptr<Report> m_owned;
    QComboBox *m_zoom = nullptr;
    QSpinBox *m_pageBox = nullptr;
    QLabel *m_pageCountLabel = nullptr;
    QLabel *m_status = nullptr;
    QString m_exportFolder;
    bool m_closePending = false;
};

} // namespace Zemv
