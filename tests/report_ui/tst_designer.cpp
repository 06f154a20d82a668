/*
 * Drives the report designer through real mouse, key and drag-and-drop events and through its
 * actions, then checks the layout model, the selection, the undo stack and the files written. init
 * builds a fresh customer list, saves it as List.fr3 in a temporary folder and shows a Designer on
 * it; cleanup destroys the designer before the report. ScriptedUserDialogs answers every question
 * and file dialog: a test queues answers or texts first and reads the recorded calls afterwards.
 * At zoom 1, one paper unit is one widget pixel and the grid is 4 units, which the expected
 * coordinates rely on.
 */
#include "zemvtest.h"

#include "testreports.h"

#include "core/userdialogs.h"
#include "report/model/band.h"
#include "report/preparation/preparedreport.h"
#include "report/model/reportpage.h"
#include "report/model/textobject.h"
#include "report/ui/datatreepanel.h"
#include "report/ui/designer.h"
#include "report/ui/designercanvas.h"
#include "report/ui/designerdocument.h"
#include "report/ui/designpagerenderer.h"
#include "report/ui/expressioneditor.h"
#include "report/ui/previewwidget.h"
#include "report/ui/previewwindow.h"
#include "report/ui/propertypanel.h"

#include <QAction>
#include <QFontMetricsF>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTimer>

using namespace Zemv;

class TestDesigner : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void clicksAndRubberBandSelect();
    void dragMovesOnTheGridAndUndoRestores();
    void dragHandleResizes();
    void keyboardMovesAndResizes_data();
    void keyboardMovesAndResizes();
    void deleteKeyAndUndo();
    void bandEdgeResizesBand();
    void insertToolDrawsTextAndEditsIt();
    void groupConditionIsABareExpression();
    void droppedFieldBecomesText();
    void propertyPanelEditsSelection();
    void closeQuestion_data();
    void closeQuestion();
    void saveWithoutFileNameAsksForOne();
    void saveAsOverAnotherLayoutKeepsItsBackup_data();
    void saveAsOverAnotherLayoutKeepsItsBackup();
    void editMenuSpeaksOfWhatChanged();
    void redoKeys_data();
    void redoKeys();
    void newFieldTextIsNotCut();
    void pictureButtonsStayInThePanel();
    void execReturnsWithTheSavedFileName();
    void previewShowsTheLayoutOverItsData();
    void opensARealLayout();
    void tableShowsItsCells();

private:
    QPointF centreOf(const QString &name) const;
    // Converts a paper point to canvas pixels, rounded to whole pixels.
    QPoint widgetPos(const QPointF &paper) const { return m_designer->canvas()->toWidget(paper).toPoint(); }
    void drag(const QPoint &from, const QPoint &to, Qt::KeyboardModifiers mods = {});
    // Returns null once the component has been deleted, as deleteKeyAndUndo checks.
    ReportComponent *find(const QString &name) const { return m_report->findComponent(name); }
    DesignerDocument *doc() const { return m_designer->document(); }

    std::unique_ptr<Report> m_report;
    std::unique_ptr<Designer> m_designer;
    // One instance serves every test function, so init clears whatever the previous test queued
    // and recorded.
    ScriptedUserDialogs m_dialogs;
    QString m_dir;
};

void TestDesigner::init()
{
    // Installed before the Designer is made, so every dialog the designer asks for goes through
    // the script.
    UserDialogs::setInstance(&m_dialogs);
    m_dialogs.clear();
    m_dir = ZemvTest::makeTempFolder();
    m_report = ZemvUiTest::makeListReport();
    // The layout is on disk before the designer opens it, so the close and save tests can compare
    // the file's bytes and name.
    m_report->setFileName(m_dir + "/List.fr3");
    QVERIFY(m_report->save(m_report->fileName()));
    m_designer = std::make_unique<Designer>(m_report.get());
    m_designer->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_designer.get()));
    // The canvas keeps the page at 1:1 in these tests; the grid is 4 units.
    QCOMPARE(m_designer->canvas()->zoom(), 1.0);
    QCOMPARE(doc()->gridSize(), 4.0);
}

void TestDesigner::cleanup()
{
    // The designer was given m_report.get(), so it is destroyed first; the dialog instance is
    // removed last.
    m_designer.reset();
    m_report.reset();
    UserDialogs::setInstance(nullptr);
}

QPointF TestDesigner::centreOf(const QString &name) const
{
    // Returns the centre in paper coordinates, taken from the layout, which places objects inside
    // their bands.
    return doc()->layout().objectRect(find(name)).center();
}

void TestDesigner::drag(const QPoint &from, const QPoint &to, Qt::KeyboardModifiers mods)
{
    // Sends one press, four moves and a release to the canvas, with the given modifiers on every
    // event.
    QWidget *c = m_designer->canvas();
    QTest::mousePress(c, Qt::LeftButton, mods, from);
    // Moves in steps, as a hand does (the first one passes the drag distance).
    for (int i = 1; i <= 4; ++i) {
        // Moves go a quarter, half, three quarters and all of the way, rounded by QPoint: from
        // (100, 50) to (137, 51), the first move goes to (109, 50). No button changes during the
        // moves, but the left one is held.
        QMouseEvent move(QEvent::MouseMove, from + (to - from) * i / 4, c->mapToGlobal(from + (to - from) * i / 4),
                         Qt::NoButton, Qt::LeftButton, mods);
        QApplication::sendEvent(c, &move);
    }
    QTest::mouseRelease(c, Qt::LeftButton, mods, to);
}

void TestDesigner::clicksAndRubberBandSelect()
{
    QWidget *c = m_designer->canvas();
    // A plain click selects that object alone.
    QTest::mouseClick(c, Qt::LeftButton, {}, widgetPos(centreOf("NameText")));
    QCOMPARE(doc()->selection(), QList<ReportComponent *>{find("NameText")});
    QTest::mouseClick(c, Qt::LeftButton, Qt::ShiftModifier, widgetPos(centreOf("CityText")));
    QCOMPARE(doc()->selection(), (QList<ReportComponent *>{find("NameText"), find("CityText")}));
    // Shift-clicking an object that is already selected takes it out of the selection.
    QTest::mouseClick(c, Qt::LeftButton, Qt::ShiftModifier, widgetPos(centreOf("NameText")));
    QCOMPARE(doc()->selection(), QList<ReportComponent *>{find("CityText")});

    // Empty space of a band selects the band; the paper outside bands the page.
    Band *master = static_cast<Band *>(find("MasterData"));
    const QRectF body = doc()->layout().bandRect(master);
    // The click lands 20 in from the band's right edge, clear of both texts, which end at 370.
    QTest::mouseClick(c, Qt::LeftButton, {}, widgetPos(QPointF(body.right() - 20, body.center().y())));
    QCOMPARE(doc()->selection(), QList<ReportComponent *>{master});
    // A point 40 below the lowest band is paper that no band covers.
    QTest::mouseClick(c, Qt::LeftButton, {}, widgetPos(QPointF(body.center().x(), doc()->layout().bandsBottom() + 40)));
    QCOMPARE(doc()->selection().value(0), static_cast<ReportComponent *>(doc()->page()));
    // Once the page is selected, the panel shows page properties.
    QCOMPARE(m_designer->propertyPanel()->shownProperties().contains("PaperSize"), true);

    // A rubber band over both texts of the master band.
    drag(widgetPos(body.topLeft() + QPointF(-8, 3)), widgetPos(QPointF(400, body.bottom() - 2)));
    // The drag pressed just left of the band, not on an object, so it drew a rubber band instead
    // of moving something. The band reached x 400, past both texts.
    QCOMPARE(doc()->selection().size(), 2);
    QVERIFY(doc()->isSelected(find("NameText")) && doc()->isSelected(find("CityText")));
    ZemvUiTest::saveScreenshot(m_designer.get(), "designer-selection");
}

void TestDesigner::dragMovesOnTheGridAndUndoRestores()
{
    // Undo must bring back the exact bytes, not just the positions.
    const QByteArray before = m_report->saveToData();
    const QPoint from = widgetPos(centreOf("NameText"));
    drag(from, from + QPoint(37, 1));
    ReportComponent *name = find("NameText");
    QCOMPARE(name->left(), 36.0); // 37 snapped to the 4-unit grid
    QCOMPARE(name->top(), 0.0);   // 1 snaps back to 0
    // The move marks the window modified; undoing back to the saved state clears the mark again.
    QVERIFY(m_designer->isWindowModified());
    m_designer->action("UndoAction")->trigger();
    QCOMPARE(m_report->saveToData(), before);
    QVERIFY(!m_designer->isWindowModified());
    m_designer->action("RedoAction")->trigger();
    QCOMPARE(name->left(), 36.0);

    // Without the grid the object goes exactly where the mouse takes it.
    m_designer->action("SnapToGridAction")->trigger();
    QVERIFY(!doc()->snapToGrid());
    const QPoint at = widgetPos(centreOf("NameText"));
    drag(at, at + QPoint(5, 0));
    // 36 + 5, with no snapping.
    QCOMPARE(name->left(), 41.0);
}

void TestDesigner::dragHandleResizes()
{
    QWidget *c = m_designer->canvas();
    QTest::mouseClick(c, Qt::LeftButton, {}, widgetPos(centreOf("CityText")));
    const QRectF r = doc()->layout().objectRect(find("CityText"));
    // The right-hand middle handle, pulled 50 to the right and back a little.
    drag(widgetPos(QPointF(r.right(), r.center().y())), widgetPos(QPointF(r.right() + 50, r.center().y() + 30)));
    ReportComponent *city = find("CityText");
    // The right-hand middle handle changed only the width: the 30 downwards did nothing. The right
    // edge, 370 + 50 = 420, lies on the grid, so the width becomes about 200.
    QCOMPARE(city->left(), 220.0);
    QCOMPARE(city->height(), 20.0);
    // The right edge is what snaps, not the width.
    QVERIFY(std::fmod(city->left() + city->width(), 4.0) == 0);
    QVERIFY(std::abs(city->width() - 200) <= 2);
    // The lower-left corner, up and to the left.
    const QRectF r2 = doc()->layout().objectRect(city);
    drag(widgetPos(r2.bottomLeft()), widgetPos(r2.bottomLeft() + QPointF(-20, -8)));
    // The lower-left corner moves the left edge and the bottom. Left goes to 220 - 20 = 200,
    // widening the box by 20; the bottom goes to 20 - 8 = 12 while the top stays at 0.
    QCOMPARE(city->rect(), QRectF(200, 0, r2.width() + 20, 12));
    // Each drag is one undo step.
    m_designer->action("UndoAction")->trigger();
    m_designer->action("UndoAction")->trigger();
    QCOMPARE(city->rect(), QRectF(220, 0, 150, 20));
}

void TestDesigner::keyboardMovesAndResizes_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QRectF>("expected"); // CityText starts at 220,0 150x20
    // Three presses of one 4-unit grid step each: 220 + 12 = 232.
    QTest::newRow("right moves a grid step") << int(Qt::Key_Right) << Qt::KeyboardModifiers() << QRectF(232, 0, 150, 20);
    QTest::newRow("down moves a grid step") << int(Qt::Key_Down) << Qt::KeyboardModifiers() << QRectF(220, 12, 150, 20);
    // With Ctrl, each press moves one unit: 220 - 3 = 217.
    QTest::newRow("ctrl+left moves one unit") << int(Qt::Key_Left) << Qt::KeyboardModifiers(Qt::ControlModifier)
                                              << QRectF(217, 0, 150, 20);
    // With Shift, the arrow keys change the size instead: 150 + 12 = 162, and upwards 20 - 12 = 8.
    QTest::newRow("shift+right widens") << int(Qt::Key_Right) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                        << QRectF(220, 0, 162, 20);
    QTest::newRow("shift+up lowers the height") << int(Qt::Key_Up) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                                << QRectF(220, 0, 150, 8);
}

void TestDesigner::keyboardMovesAndResizes()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QRectF, expected);
    QWidget *c = m_designer->canvas();
    QTest::mouseClick(c, Qt::LeftButton, {}, widgetPos(centreOf("CityText")));
    const QByteArray before = m_report->saveToData();
    const int steps = doc()->undoStack()->count();
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(c, Qt::Key(key), modifiers);
    QCOMPARE(find("CityText")->rect(), expected);
    // Three presses are one step to undo.
    QCOMPARE(doc()->undoStack()->count(), steps + 1);
    m_designer->action("UndoAction")->trigger();
    QCOMPARE(m_report->saveToData(), before);
}

void TestDesigner::deleteKeyAndUndo()
{
    QWidget *c = m_designer->canvas();
    QTest::mouseClick(c, Qt::LeftButton, {}, widgetPos(centreOf("NameText")));
    // Delete removes the selected object and empties the selection.
    QTest::keyClick(c, Qt::Key_Delete);
    QVERIFY(!find("NameText"));
    QVERIFY(doc()->selection().isEmpty());
    // Ctrl+Z undoes the deletion, bringing the object back under its name.
    QTest::keyClick(c, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(find("NameText"));
    // Delete in a property editor edits its text, not the layout.
    QTest::mouseClick(c, Qt::LeftButton, {}, widgetPos(centreOf("NameText")));
    // The line edit inside the Text property's editor. With focus there, Delete edits the text at
    // the cursor and the object stays.
    auto *edit = m_designer->propertyPanel()->editor("Text")->findChild<QLineEdit *>();
    edit->setFocus();
    edit->setCursorPosition(0);
    QTest::keyClick(edit, Qt::Key_Delete);
    QVERIFY(find("NameText"));
}

void TestDesigner::bandEdgeResizesBand()
{
    Band *master = static_cast<Band *>(find("MasterData"));
    const QRectF body = doc()->layout().bandRect(master);
    const double summaryTop = find("Summary")->top();
    // The master band's bottom edge is grabbed 30 in from its right end and dragged 38 down.
    drag(widgetPos(QPointF(body.right() - 30, body.bottom())), widgetPos(QPointF(body.right() - 30, body.bottom() + 38)));
    QCOMPARE(master->height(), 60.0); // 22 + 38 is on the grid
    // The bands below move down by the same 38.
    QCOMPARE(find("Summary")->top(), summaryTop + 38);
    m_designer->action("UndoAction")->trigger();
    QCOMPARE(master->height(), 22.0);
}

void TestDesigner::insertToolDrawsTextAndEditsIt()
{
    const QByteArray before = m_report->saveToData();
    // The text tool draws one object and then hands back the select tool.
    m_designer->action("TextToolAction")->trigger();
    QCOMPARE(m_designer->canvas()->tool(), DesignerCanvas::TextTool);
    Band *summary = static_cast<Band *>(find("Summary"));
    const QRectF body = doc()->layout().bandRect(summary);
    // Drawn from (300, 2) to (420, 18) inside the summary band. Snapping gives top 4 and bottom
    // 20, hence (300, 4) at 120 x 16.
    drag(widgetPos(body.topLeft() + QPointF(300, 2)), widgetPos(body.topLeft() + QPointF(420, 18)));
    QCOMPARE(m_designer->canvas()->tool(), DesignerCanvas::SelectTool);
    QVERIFY(m_designer->action("SelectToolAction")->isChecked());
    QCOMPARE(doc()->selection().size(), 1);
    auto *text = static_cast<TextObject *>(doc()->selection().first());
    QCOMPARE(text->band(), summary);
    QCOMPARE(text->rect(), QRectF(300, 4, 120, 16));

    // The new text opens in the expression editor; a field goes in with a double click.
    ExpressionEditor *editor = m_designer->findChild<ExpressionEditor *>();
    QVERIFY(editor && editor->isVisible());
    editor->setText("Total: ");
    QTreeWidgetItem *count = editor->items()->findItems("City", Qt::MatchExactly | Qt::MatchRecursive).value(0);
    QVERIFY(count);
    // Emitted as the field tree would emit it on a double click; the field goes in after the typed
    // text.
    emit editor->items()->itemDoubleClicked(count, 0);
    ZemvUiTest::saveScreenshot(editor, "designer-expression-editor");
    editor->accept();
    QCOMPARE(text->text(), QStringLiteral("Total: [Cust.\"City\"]"));
    // Two undo steps, first the text change and then the insertion, lead back to the saved bytes.
    m_designer->action("UndoAction")->trigger();
    m_designer->action("UndoAction")->trigger();
    QCOMPARE(m_report->saveToData(), before);
}

void TestDesigner::groupConditionIsABareExpression()
{
    // Inserting a band selects it.
    m_designer->action("InsertBand_GroupHeader")->trigger();
    auto *group = static_cast<Band *>(doc()->selection().value(0));
    QVERIFY(group && group->bandKind() == BandKind::GroupHeader);
    // Shown above the master band it groups.
    QVERIFY(doc()->layout().bandRect(group).top() < doc()->layout().bandRect(static_cast<Band *>(find("MasterData"))).top());
    QVERIFY(m_designer->propertyPanel()->shownProperties().contains("Condition"));
    // The condition is edited in the same expression editor, but unlike a text's expression it is
    // stored without brackets.
    m_designer->editProperty("Condition");
    auto *editor = m_designer->findChild<ExpressionEditor *>();
    QVERIFY(editor && editor->isVisible());
    QTreeWidgetItem *city = editor->items()->findItems("City", Qt::MatchExactly | Qt::MatchRecursive).value(0);
    emit editor->items()->itemDoubleClicked(city, 0);
    editor->accept();
    QCOMPARE(group->condition(), QStringLiteral("Cust.\"City\""));
}

void TestDesigner::droppedFieldBecomesText()
{
    DataTreePanel *tree = m_designer->dataTree();
    QTreeWidgetItem *city = tree->findItems("City", Qt::MatchExactly | Qt::MatchRecursive).value(0);
    QVERIFY(city);
    // The mime data comes from the tree's own model, as a real drag from the panel would carry it.
    std::unique_ptr<QMimeData> mime(tree->model()->mimeData({tree->indexFromItem(city)}));
    QVERIFY(mime && mime->hasFormat(DesignerCanvas::fieldMimeType()));

    Band *summary = static_cast<Band *>(find("Summary"));
    const QPoint at = widgetPos(doc()->layout().bandRect(summary).topLeft() + QPointF(249, 3));
    QWidget *c = m_designer->canvas();
    // Enter, move and drop arrive in turn, in the order a drag delivers them, and the canvas must
    // accept each.
    QDragEnterEvent enter(at, Qt::CopyAction, mime.get(), Qt::LeftButton, {});
    QApplication::sendEvent(c, &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(at, Qt::CopyAction, mime.get(), Qt::LeftButton, {});
    QApplication::sendEvent(c, &move);
    QVERIFY(move.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, mime.get(), Qt::LeftButton, {});
    QApplication::sendEvent(c, &drop);
    // The summary now holds EndText and the new text.
    QCOMPARE(summary->children().size(), 2);
    auto *text = static_cast<TextObject *>(summary->children().last());
    QCOMPARE(text->text(), QStringLiteral("[Cust.\"City\"]"));
    // x 249 snaps down to 248.
    QCOMPARE(text->left(), 248.0);
    QCOMPARE(doc()->selection(), QList<ReportComponent *>{text});
}

void TestDesigner::propertyPanelEditsSelection()
{
    QWidget *c = m_designer->canvas();
    QTest::mouseClick(c, Qt::LeftButton, {}, widgetPos(centreOf("NameText")));
    QTest::mouseClick(c, Qt::LeftButton, Qt::ShiftModifier, widgetPos(centreOf("CityText")));
    PropertyPanel *panel = m_designer->propertyPanel();
    QVERIFY(!panel->shownProperties().contains("Name")); // not for two objects at once
    auto *tag = panel->editor("TagStr")->findChild<QLineEdit *>();
    QVERIFY(tag);
    tag->setText("[Cust.\"ID\"]");
    // Mimics typing: the edit is marked modified and editingFinished is emitted, as when leaving
    // the field.
    tag->setModified(true);
    emit tag->editingFinished();
    QCOMPARE(static_cast<TextObject *>(find("NameText"))->tagText(), QStringLiteral("[Cust.\"ID\"]"));
    QCOMPARE(static_cast<TextObject *>(find("CityText"))->tagText(), QStringLiteral("[Cust.\"ID\"]"));
    ZemvUiTest::saveScreenshot(m_designer.get(), "designer-properties");
    // The editor, looked up again, shows the value that was applied.
    QCOMPARE(panel->editor("TagStr")->findChild<QLineEdit *>()->text(), QStringLiteral("[Cust.\"ID\"]"));
    // Undo brings the old values back into the editor too: they differ again.
    m_designer->action("UndoAction")->trigger();
    // One undo reverts both objects. NameText gets back "ID=[Cust."ID"]" from makeListReport and
    // CityText an empty tag, so the values differ and the editor is empty with a placeholder.
    QCOMPARE(static_cast<TextObject *>(find("CityText"))->tagText(), QString());
    auto *edit = panel->editor("TagStr")->findChild<QLineEdit *>();
    QCOMPARE(edit->text(), QString());
    QCOMPARE(edit->placeholderText(), QStringLiteral("(different values)"));
}

void TestDesigner::closeQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("saved");
    // Cancel keeps the edits open, No closes without writing, and Yes writes the file and closes.
    QTest::newRow("cancel keeps the designer open") << int(UserDialogs::Cancel) << false << false;
    QTest::newRow("no throws the changes away") << int(UserDialogs::No) << true << false;
    QTest::newRow("yes saves them") << int(UserDialogs::Yes) << true << true;
}

void TestDesigner::closeQuestion()
{
    QFETCH(int, answer);
    QFETCH(bool, closes);
    QFETCH(bool, saved);
    // The file's bytes, the loaded state and the edited state are kept to tell below which of them
    // ended up where.
    const QByteArray file = ZemvTest::readFile(m_report->fileName());
    const QByteArray opened = m_report->saveToData();
    doc()->select(find("NameText"));
    QVERIFY(doc()->setProperty("Text", "Changed"));
    const QByteArray edited = m_report->saveToData();

    // This is the single answer the close question consumes.
    m_dialogs.queueAnswer(UserDialogs::Answer(answer));
    m_designer->close();
    QCOMPARE(m_dialogs.records().size(), 1);
    QCOMPARE(m_dialogs.records().first().call, QStringLiteral("ask"));
    // The question names the file without its folder.
    QCOMPARE(m_dialogs.records().first().text, QStringLiteral("Save the changes to \"List.fr3\"?"));
    QCOMPARE(!m_designer->isVisible(), closes);
    if (saved) {
        Report back;
        // What was saved loads back as the edited layout.
        QVERIFY(back.load(m_report->fileName()));
        QCOMPARE(back.saveToData(), edited);
    } else {
        QCOMPARE(ZemvTest::readFile(m_report->fileName()), file);
    }
    // The caller's report holds what its file holds, or the edits still open.
    QCOMPARE(m_report->saveToData(), closes && !saved ? opened : edited);

    // Nothing to ask when nothing changed since.
    if (!closes) {
        // Undoing the one edit returns to the saved state, so closing again asks nothing and
        // closes.
        doc()->undoStack()->undo();
        m_dialogs.clear();
        m_designer->close();
        QVERIFY(m_dialogs.records().isEmpty());
        QVERIFY(!m_designer->isVisible());
    }
}

void TestDesigner::saveWithoutFileNameAsksForOne()
{
    // A report without a view name gets the reports folder as its layout path.
    m_report->setFileName(m_dir);
    doc()->select(find("CityText"));
    // Makes the document modified so that save has something to write.
    QVERIFY(doc()->moveSelection(4, 0));
    m_dialogs.queueText(m_dir + "/Weekly"); // no extension typed
    QVERIFY(m_designer->save());
    QCOMPARE(m_dialogs.records().last().call, QStringLiteral("save"));
    // The missing ".fr3" is added, and the designer, the report and the window title all take the
    // new name.
    QCOMPARE(m_designer->fileName(), m_dir + "/Weekly.fr3");
    QCOMPARE(m_report->fileName(), m_dir + "/Weekly.fr3");
    QVERIFY(QFileInfo::exists(m_dir + "/Weekly.fr3"));
    QVERIFY(m_designer->windowTitle().contains("Weekly.fr3"));
    // A cancelled file dialog saves nothing.
    QVERIFY(doc()->moveSelection(4, 0));
    // An empty answer from the file dialog is a cancel: saveAs returns false and the document
    // stays modified.
    m_dialogs.queueText(QString());
    QVERIFY(!m_designer->saveAs());
    QVERIFY(doc()->isModified());
}

void TestDesigner::saveAsOverAnotherLayoutKeepsItsBackup_data()
{
    QTest::addColumn<QString>("typed");    // in the save dialog
    QTest::addColumn<int>("answer");       // to the question about the ".fr3" file; -1: none asked
    QTest::addColumn<bool>("replaced");

    QTest::newRow("the dialog confirmed the name: replaced, old bytes kept") << "Other.fr3" << -1 << true;
    QTest::newRow("\".fr3\" added: asked, Yes replaces") << "Other" << int(UserDialogs::Yes) << true;
    QTest::newRow("\".fr3\" added: asked, No keeps the file") << "Other" << int(UserDialogs::No) << false;
}

void TestDesigner::saveAsOverAnotherLayoutKeepsItsBackup()
{
    QFETCH(QString, typed);
    QFETCH(int, answer);
    QFETCH(bool, replaced);
    const QString other = m_dir + "/Other.fr3";
    // A layout written by hand sits where the save will go.
    QVERIFY(ZemvTest::writeFile(other, "<TfrxReport Name=\"Made by hand\"/>"));
    // A zero move reports false, since nothing changed.
    QVERIFY(doc()->moveSelection(0, 0) == false);
    doc()->select(find("NameText"));
    // A real move, so the document has changes to save.
    QVERIFY(doc()->moveSelection(8, 0));
    m_dialogs.queueText(m_dir + "/" + typed);
    // Queued only in the rows where the designer has to ask; when the whole name was typed, the
    // dialog itself confirmed it.
    if (answer >= 0)
        m_dialogs.queueAnswer(UserDialogs::Answer(answer));
    QCOMPARE(m_designer->saveAs(), replaced);
    if (answer >= 0) {
        const QString question = m_dialogs.records().last().text;
        // The question names both the file and the backup it would make.
        QVERIFY2(question.contains("Other.fr3?") && question.contains("Other.fr3.bak"), qPrintable(question));
    }
    // The backup exists only when the file was replaced. It then holds the hand-written bytes,
    // while the file holds the current layout.
    QCOMPARE(QFileInfo::exists(other + ".bak"), replaced);
    if (replaced) {
        QCOMPARE(ZemvTest::readFile(other + ".bak"), QByteArray("<TfrxReport Name=\"Made by hand\"/>"));
        QCOMPARE(ZemvTest::readFile(other), m_report->saveToData());
        QCOMPARE(m_designer->fileName(), other);
    } else {
        QCOMPARE(ZemvTest::readFile(other), QByteArray("<TfrxReport Name=\"Made by hand\"/>"));
        QCOMPARE(m_designer->fileName(), m_dir + "/List.fr3");
    }
    // Saving to its own file again makes no backup of itself.
    QVERIFY(!QFileInfo::exists(m_dir + "/List.fr3.bak"));
}

void TestDesigner::editMenuSpeaksOfWhatChanged()
{
    doc()->select(find("NameText"));
    // The property change goes on the undo stack under a name.
    QVERIFY(doc()->setProperty("Font.Color", QColor(Qt::red)));
    QAction *undo = m_designer->action("UndoAction");
    // The label uses the panel's wording for the colour, not "Font.Color".
    QCOMPARE(undo->text(), QString("&Undo Change Text colour"));
    // Words the panel uses, never an internal property path.
    QVERIFY2(!undo->text().contains('.'), qPrintable(undo->text()));
    undo->trigger();
    QAction *redo = m_designer->action("RedoAction");
    QVERIFY2(!redo->text().contains('.') && redo->text().contains("Change"), qPrintable(redo->text()));
}

void TestDesigner::redoKeys_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::newRow("Ctrl+Y") << QKeySequence(Qt::CTRL | Qt::Key_Y);
    QTest::newRow("Ctrl+Shift+Z") << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
}

void TestDesigner::redoKeys()
{
    QFETCH(QKeySequence, keys);
    // Shortcuts reach the canvas only in the active window, so the test waits for it.
    m_designer->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_designer.get()));
    doc()->select(find("NameText"));
    const QPointF before = QPointF(find("NameText")->left(), find("NameText")->top());
    // Moves 8 right and undoes the move, so exactly one step is left to redo.
    QVERIFY(doc()->moveSelection(8, 0));
    m_designer->action("UndoAction")->trigger();
    QCOMPARE(find("NameText")->left(), before.x());
    m_designer->canvas()->setFocus();
    // Either key sequence must redo the move, putting the text 8 right again.
    QTest::keySequence(m_designer->canvas(), keys);
    QCOMPARE(find("NameText")->left(), before.x() + 8);
}

void TestDesigner::newFieldTextIsNotCut()
{
    // A small number field gets a box that shows its whole expression.
    Band *master = static_cast<Band *>(find("MasterData"));
    // A long field name placed at (8, 0) in the master band; the new text is sized to its
    // expression.
    TextObject *t = doc()->insertField(master, QPointF(8, 0), "Cust", "CustomerNumberOfTheAccount");
    QVERIFY(t);
    QImage device(1, 1, QImage::Format_RGB32);
    // Measures with the object's own font on a 1 x 1 image. The box must hold the text's advance
    // plus the gap on both sides, and its line height plus the gap above and below.
    const QFontMetricsF at96(t->font(), &device);
    QVERIFY2(t->width() >= at96.horizontalAdvance(t->text()) + 2 * t->gapX(),
             qPrintable(QString::number(t->width())));
    QVERIFY(t->height() >= at96.height() + 2 * t->gapY());
}

void TestDesigner::pictureButtonsStayInThePanel()
{
    Band *master = static_cast<Band *>(find("MasterData"));
    ReportComponent *picture = doc()->insertObject(ObjectKind::Picture, master, QRectF(200, 0, 64, 64));
    QVERIFY(picture);
    doc()->select(picture);
    // Resizing and then processing events lets the panel lay itself out at that size before the
    // buttons are measured.
    m_designer->resize(1000, 700);
    QApplication::processEvents();
    PropertyPanel *panel = m_designer->propertyPanel();
    for (const char *name : {"PictureLoad", "PictureClear"}) {
        auto *b = panel->findChild<QWidget *>(name);
        QVERIFY2(b && b->isVisible(), name);
        // Wholly inside the panel, not pushed out past its right edge.
        const QRect inPanel(b->mapTo(panel, QPoint()), b->size());
        QVERIFY2(panel->rect().contains(inPanel), qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 in %6x%7")
                                                                 .arg(name).arg(inPanel.x()).arg(inPanel.y())
                                                                 .arg(inPanel.width()).arg(inPanel.height())
                                                                 .arg(panel->width()).arg(panel->height())));
    }
}

void TestDesigner::execReturnsWithTheSavedFileName()
{
    QVERIFY(doc()->moveSelection(0, 0) == false);
    doc()->select(find("NameText"));
    QVERIFY(doc()->moveSelection(8, 0));
    m_dialogs.queueText(m_dir + "/Other.fr3");
    // Runs once exec() has started its event loop. The save dialog gets Other.fr3, and closing the
    // designer ends exec().
    QTimer::singleShot(0, m_designer.get(), [this] {
        m_designer->saveAs();
        m_designer->close();
    });
    m_designer->exec();
    QCOMPARE(m_designer->fileName(), m_dir + "/Other.fr3");
    QVERIFY(!m_designer->isVisible());
    // Only the save dialog was shown; a question on closing would have made a second record.
    QVERIFY(m_dialogs.records().size() == 1); // saved: no question on closing
}

void TestDesigner::previewShowsTheLayoutOverItsData()
{
    const QByteArray layout = m_report->saveToData();
    m_designer->action("PreviewAction")->trigger();
    PreviewWindow *w = m_designer->previewWindow();
    QVERIFY(w && w->isVisible());
    // QTRY_VERIFY keeps polling until the preview has finished preparing.
    QTRY_VERIFY(!w->preview()->isPreparing());
    const auto prepared = w->preview()->preparedReport();
    QVERIFY(prepared && prepared->pageCount() >= 1);
    // The first page shows the first customer's name.
    QVERIFY(prepared->pageTexts(0).contains("Customer 1"));
    // Previewing leaves the layout unchanged.
    QCOMPARE(m_report->saveToData(), layout);
    ZemvUiTest::saveScreenshot(w, "designer-preview-window");
    w->close();
}

void TestDesigner::opensARealLayout()
{
    ZEMV_SHARED_FILE(fixture, "fixtures/fr3/multipage-chart-png.fr3");
    Report report;
    QVERIFY(report.load(fixture));
    Designer designer(&report);
    designer.resize(1280, 900);
    designer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&designer));
    DesignerDocument *d = designer.document();
    // Every band shows, each under the one before it, and every object is drawn.
    const QList<Band *> bands = d->layout().bands();
    QCOMPARE(bands.size(), report.page(0)->bands().size());
    // No band starts above the bottom of the band before it.
    for (int i = 1; i < bands.size(); ++i)
        QVERIFY(d->layout().bandRect(bands[i]).top() >= d->layout().bandRect(bands[i - 1]).bottom());
    // The canvas is at least as tall as the paper, so the whole page can be scrolled into view.
    QVERIFY(designer.canvas()->height() >= d->layout().paperSize().height());
    d->select(report.findComponent("Memo3"));
    ZemvUiTest::saveScreenshot(&designer, "designer-real-layout");
    designer.canvas()->setZoom(0.5);
    ZemvUiTest::saveScreenshot(&designer, "designer-real-layout-50");
    // Selecting and zooming are not edits, so the document stays unmodified.
    QVERIFY(!d->isModified());
}

void TestDesigner::tableShowsItsCells()
{
    Report report;
    // Loaded from the report tests' fixture folder, found relative to this source folder.
    QVERIFY(report.load(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../report/fixtures/table.fr3")));
    Designer designer(&report);
    designer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&designer));
    ZemvUiTest::saveScreenshot(&designer, "designer-table");

    const DesignPageLayout &layout = designer.document()->layout();
    // The renderer turns the design layout into a prepared page, whose items the test reads for
    // texts and places.
    DesignPageRenderer renderer;
    renderer.build(layout);
    const PreparedPage &page = renderer.prepared()->page(0);
    QHash<QString, QRectF> shown; // text → where it is drawn
    for (int i = 0; i < page.objectCount(); ++i) {
        const PreparedPage::Item &it = page.item(i);
        // Items without text carry noText and are left out. The hash is keyed by text, so a text
        // drawn twice keeps its last place.
        if (it.text != PreparedPage::noText)
            shown.insert(page.poolText(it.text), QRectF(it.x, it.y, it.w, it.h));
    }
    // The cells at their places (spans included), the hidden cell and the
    // table's class name nowhere, the expression as written.
    const QPointF table = layout.objectRect(report.findComponent("Table1")).topLeft();
    // Compares a cell's drawn rectangle with one at the given offset from the table's top-left. A
    // missing text gives an empty rectangle, which does not match.
    const auto placedAt = [&](const char *text, QPointF offset, QSizeF size) {
        const QRectF want(table + offset, size), got = shown.value(text); // items hold floats
        return std::abs(got.left() - want.left()) < 0.01 && std::abs(got.top() - want.top()) < 0.01
               && std::abs(got.width() - want.width()) < 0.01 && std::abs(got.height() - want.height()) < 0.01;
    };
    // The heading spans two columns, 150 + 100 = 250 wide.
    QVERIFY(placedAt("Spanned heading", {0, 0}, {250, 30}));
    // Tall spans two rows, 24 + 24 = 48 high, starting below the 30-high heading row.
    QVERIFY(placedAt("Tall", {250, 30}, {120, 48}));
    // The second column starts at 150, after the first.
    QVERIFY(placedAt("[2 * 21]", {150, 30}, {100, 24}));
    QVERIFY(!shown.contains("hidden by the span"));
    QVERIFY(!shown.contains("TfrxTableObject"));
    QVERIFY(!renderer.outlineless().contains(report.findComponent("Table1")));
    // Drawing moves nothing: the cells keep the places the file gave them.
    QCOMPARE(report.findComponent("TableCell6")->height(), 0.0);
    QVERIFY(!designer.document()->isModified());
}

ZEMV_TEST_MAIN(TestDesigner)
#include "tst_designer.moc"
