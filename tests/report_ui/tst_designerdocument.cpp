/*
 * Qt Test suite for DesignerDocument, the editing layer over a Report: each test gets a fresh list
 * report, a document built on it and a temporary folder from init(), and cleanup() tears both
 * down. applyEdit() turns an edit name into a sequence of document calls. everyEditUndoesExactly
 * replays each one and compares the report's serialized bytes before the edit, after it, after
 * undoing every step and after redoing them. The remaining tests check how objects and bands are
 * placed, named and arranged, the clipboard, dropping data fields, and saving, loading and
 * reverting through files.
 */
#include "zemvtest.h"

#include "testreports.h"

#include "report/model/band.h"
#include "report/model/lineobject.h"
#include "report/model/pictureobject.h"
#include "report/model/reportpage.h"
#include "report/model/textobject.h"
#include "report/ui/designerdocument.h"

#include <QFontMetricsF>
#include <QImage>
#include <QSignalSpy>

using namespace Zemv;

// Every test starts from the same list report, which holds bands PageHeader1, MasterData and
// Summary and text objects NameText and CityText; the tests reach them by these names.
class TestDesignerDocument : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void everyEditUndoesExactly_data();
    void everyEditUndoesExactly();
    void insertedObjectsAreNamedAndSelected();
    void movingOntoAnotherBandChangesTheBand();
    void resizingABandMovesTheBandsBelow();
    void newBandsGoWhereTheyPrint_data();
    void newBandsGoWhereTheyPrint();
    void arrange_data();
    void arrange();
    void copyAndPaste();
    void droppedFieldBecomesText_data();
    void droppedFieldBecomesText();
    void namesStayUnique();
    void selectionFollowsUndo();
    void saveWritesWhatLoadsBackIdentically();
    void realLayoutSurvivesEditAndSave();
    void failedSaveKeepsChangesAndName();
    void revertGoesBackToTheFile();

private:
    // Looks a component up by name in the whole report; yields null when no component has that
    // name.
    ReportComponent *find(const QString &name) const { return m_report->findComponent(name); }
    // The static_cast does not check the kind, so callers pass only band names; a missing name
    // still gives null.
    Band *band(const QString &name) const { return static_cast<Band *>(find(name)); }
    // Runs one named edit against m_doc and reports whether all its document calls succeeded; an
    // unknown name gives false.
    bool applyEdit(const QString &edit);

    std::unique_ptr<Report> m_report;
    std::unique_ptr<DesignerDocument> m_doc;
    // Per-test temporary folder for written layouts and images.
    QString m_dir;
};

void TestDesignerDocument::init()
{
    m_report = ZemvUiTest::makeListReport();
    // The document keeps a pointer to the report, so the report must outlive it.
    m_doc = std::make_unique<DesignerDocument>(m_report.get());
    m_dir = ZemvTest::makeTempFolder();
}

void TestDesignerDocument::cleanup()
{
    // The document goes first because it was built on m_report's pointer and must not outlive the
    // report.
    m_doc.reset();
    m_report.reset();
}

bool TestDesignerDocument::applyEdit(const QString &edit)
{
    DesignerDocument &d = *m_doc;
    // Looked up on each call rather than once, so the list reflects the report as it stands at
    // that moment.
    auto texts = [&] { return QList<ReportComponent *>{find("NameText"), find("CityText")}; };
    if (edit == "insert text")
        return d.insertObject(ObjectKind::Text, band("MasterData"), QRectF(400, 0, 100, 20));
    if (edit == "insert picture")
        return d.insertObject(ObjectKind::Picture, band("Summary"), QRectF(10, 2, 40, 20));
    if (edit == "insert line")
        return d.insertObject(ObjectKind::Line, band("PageHeader1"), QRectF(0, 25, 700, 3));
    if (edit == "insert rectangle")
        return d.insertObject(ObjectKind::Shape, band("MasterData"), QRectF(500, 0, 60, 20));
    if (edit == "insert band")
        return d.insertBand(BandKind::PageFooter);
    if (edit == "insert field")
        return d.insertField(band("Summary"), QPointF(300, 0), "Cust", "City");
    // Comma operator: the selection call's result is dropped and the edit's success is that of the
    // move alone.
    if (edit == "move")
        return d.setSelection(texts()), d.moveSelection(8, 4);
    // The three moves are chained with &&, so a failed move skips the rest; each is a separate
    // call, and the undo test has to unwind all of them.
    if (edit == "nudge three times")
        return d.select(find("NameText")), d.moveSelection(4, 0, true) && d.moveSelection(4, 0, true)
                                                 && d.moveSelection(0, -4, true);
    if (edit == "resize")
        return d.select(find("CityText")), d.resizeSelection(20, 8);
    // The vertical offset is the distance between the two bands' tops in the designer layout, so
    // CityText lands at the same height inside Summary that it had inside MasterData.
    if (edit == "move into another band")
        return d.moveObjects({find("CityText")}, QPointF(0, d.layout().bandRect(band("Summary")).top()
                                                             - d.layout().bandRect(band("MasterData")).top()));
    if (edit == "resize band")
        return d.resizeBand(band("MasterData"), 60);
    if (edit == "delete object")
        return d.select(find("CityText")), d.deleteSelection();
    // Selecting the band rather than its objects, so the deletion takes the band and what it
    // holds.
    if (edit == "delete band with its objects")
        return d.select(band("MasterData")), d.deleteSelection();
    if (edit == "text")
        return d.select(find("NameText")), d.setProperty("Text", "Name: [Cust.\"Name\"]");
    if (edit == "font")
        return d.select(find("NameText")), d.setProperty("Font", QFont("DejaVu Serif", 14, QFont::Bold));
    if (edit == "fill and frame")
        return d.setSelection(texts()), d.setProperty("FillColor", QColor(0, 128, 128))
                                            && d.setProperty("Frame.Typ", int(FrameAll))
                                            && d.setProperty("Frame.Width", 2.0);
    if (edit == "alignment and tag")
        return d.select(find("CityText")), d.setProperty("HAlign", int(HAlign::Right))
                                               && d.setProperty("Align", int(BandAlign::Right))
                                               && d.setProperty("TagStr", "[Cust.\"City\"]")
                                               && d.setProperty("AllowHTMLTags", true)
                                               && d.setProperty("StretchMode", int(StretchMode::ActualHeight));
    if (edit == "band properties")
        return d.select(band("MasterData")), d.setProperty("DataSetName", "Orders")
                                                 && d.setProperty("Stretched", true)
                                                 && d.setProperty("StartNewPage", true)
                                                 && d.setProperty("PrintIfDetailEmpty", true)
                                                 && d.setProperty("OutlineText", "<Orders.\"No\">");
    if (edit == "group condition") {
        // setProperty acts on the current selection, so this relies on insertBand leaving the new
        // band selected.
        Band *g = d.insertBand(BandKind::GroupHeader);
        return g && d.setProperty("Condition", "Cust.\"City\"");
    }
    if (edit == "paper")
        return d.select(d.page()), d.setProperty("PaperSize", 0) && d.setProperty("Orientation", 1)
                                       && d.setProperty("LeftMargin", 25.4);
    if (edit == "align and space") {
        d.insertObject(ObjectKind::Text, band("MasterData"), QRectF(450, 3, 50, 10));
        // Inserting selects the new object alone, so the first selected item is the object just
        // created.
        ReportComponent *third = d.selection().first();
        d.setSelection({find("CityText"), find("NameText"), third});
        // Three objects are selected because spacing needs three; the three arrangements are
        // chained with &&.
        return d.arrange(DesignerDocument::AlignTops) && d.arrange(DesignerDocument::SpaceHorizontally)
               && d.arrange(DesignerDocument::SameWidth);
    }
    if (edit == "cut and paste") {
        d.select(find("NameText"));
        // The copy is taken first because cutting removes the objects it would copy.
        const QByteArray clip = d.copySelection();
        return d.cutSelection() && !d.paste(clip, band("Summary")).isEmpty();
    }
    if (edit == "load picture") {
        const QString png = m_dir + "/logo.png";
        // A small solid PNG is written into the temporary folder so loadPicture has a real file to
        // read.
        QImage img(30, 20, QImage::Format_RGB32);
        img.fill(Qt::red);
        img.save(png);
        ReportComponent *pic = d.insertObject(ObjectKind::Picture, band("Summary"), QRectF(0, 0, 30, 20));
        // loadPicture gets no target, so it works on the selection, which the insert has just set
        // to the new picture.
        return pic && d.loadPicture(png);
    }
    // An unrecognized name fails the QVERIFY2 below, which prints the name.
    return false;
}

void TestDesignerDocument::everyEditUndoesExactly_data()
{
    QTest::addColumn<QString>("edit");
    // One data row per edit name, so each edit runs on a fresh report.
    for (const char *e : {"insert text", "insert picture", "insert line", "insert rectangle", "insert band",
                          "insert field", "move", "nudge three times", "resize", "move into another band",
                          "resize band", "delete object", "delete band with its objects", "text", "font",
                          "fill and frame", "alignment and tag", "band properties", "group condition", "paper",
                          "align and space", "cut and paste", "load picture"})
        QTest::newRow(e) << QString::fromLatin1(e);
}

void TestDesignerDocument::everyEditUndoesExactly()
{
    QFETCH(QString, edit);
    // The edit must change the serialized report, and a fresh document starts unmodified.
    const QByteArray before = m_report->saveToData();
    QVERIFY(!m_doc->isModified());
    QVERIFY2(applyEdit(edit), qPrintable(edit));
    const QByteArray after = m_report->saveToData();
    QVERIFY(after != before);
    QVERIFY(m_doc->isModified());

    QUndoStack *undo = m_doc->undoStack();
    // Undo until nothing is left, since one edit can push several steps.
    while (undo->canUndo())
        undo->undo();
    // Compared as text so that a failure shows a readable difference of the serialized layouts.
    QCOMPARE(QString::fromUtf8(m_report->saveToData()), QString::fromUtf8(before));
    // The modified flag follows the undo stack back to the state the document was opened in.
    QVERIFY(!m_doc->isModified());
    while (undo->canRedo())
        undo->redo();
    QCOMPARE(QString::fromUtf8(m_report->saveToData()), QString::fromUtf8(after));
}

void TestDesignerDocument::insertedObjectsAreNamedAndSelected()
{
    // Width and height are both negative: x 400 - 100 = 300 and y 20 - 20 = 0 give the normalized
    // rect 300,0 100x20.
    ReportComponent *a = m_doc->insertObject(ObjectKind::Text, band("MasterData"), QRectF(400, 20, -100, -20));
    ReportComponent *b = m_doc->insertObject(ObjectKind::Text, band("MasterData"), QRectF(0, 0, 10, 10));
    QVERIFY(a && b);
    QVERIFY(!a->name().isEmpty() && a->name() != b->name());
    QCOMPARE(m_report->findComponent(a->name()), a);
    QCOMPARE(a->band(), band("MasterData"));
    QCOMPARE(a->rect(), QRectF(300, 0, 100, 20)); // drawn backwards: normalized
    // Each insert replaces the selection, so only the second object stays selected.
    QCOMPARE(m_doc->selection(), QList<ReportComponent *>{b});

    // A line keeps its main direction: wider than high becomes horizontal.
    ReportComponent *line = m_doc->insertObject(ObjectKind::Line, band("MasterData"), QRectF(10, 5, 200, 12));
    // 200 wide by 12 high is mainly horizontal, so the height drops to 0 and the width stays.
    QCOMPARE(line->rect(), QRectF(10, 5, 200, 0));
    ReportComponent *down = m_doc->insertObject(ObjectKind::Line, band("MasterData"), QRectF(10, 5, 3, -40));
    // 3 wide by -40 high is mainly vertical: the width drops to 0 and the negative height keeps
    // the line pointing up.
    QCOMPARE(down->rect(), QRectF(10, 5, 0, -40));
    // Nothing goes into a band of another report.
    auto other = ZemvUiTest::makeListReport();
    QVERIFY(!m_doc->insertObject(ObjectKind::Text, other->page(0)->bands().first(), QRectF(0, 0, 5, 5)));
}

void TestDesignerDocument::movingOntoAnotherBandChangesTheBand()
{
    ReportComponent *city = find("CityText");
    const QRectF from = m_doc->layout().bandRect(band("MasterData"));
    const QRectF to = m_doc->layout().bandRect(band("Summary"));
    // CityText sits at 220,0 150x20 in MasterData; moving by 10 across and by the band distance
    // plus 2 down puts it at 230,2 in Summary.
    QVERIFY(m_doc->moveObjects({city}, QPointF(10, to.top() - from.top() + 2)));
    QCOMPARE(city->band(), band("Summary"));
    QCOMPARE(city->rect(), QRectF(230, 2, 150, 20));
    // A move within the band stays in it.
    QVERIFY(m_doc->moveObjects({city}, QPointF(-30, 0)));
    QCOMPARE(city->band(), band("Summary"));
    // 230 - 30 = 200, still inside Summary.
    QCOMPARE(city->left(), 200.0);
    // Two undos, one for each move, bring it back to MasterData at its first position.
    m_doc->undoStack()->undo();
    m_doc->undoStack()->undo();
    QCOMPARE(city->band(), band("MasterData"));
    QCOMPARE(city->rect(), QRectF(220, 0, 150, 20));
}

void TestDesignerDocument::resizingABandMovesTheBandsBelow()
{
    Band *header = band("PageHeader1"), *master = band("MasterData"), *summary = band("Summary");
    const double headerTop = header->top(), summaryTop = summary->top();
    // Growing MasterData by 30 leaves the band above it in place and pushes the band below it down
    // by exactly 30.
    QVERIFY(m_doc->resizeBand(master, master->height() + 30));
    QCOMPARE(header->top(), headerTop);
    QCOMPARE(summary->top(), summaryTop + 30);
    // The designer shows them stacked: the summary starts below the grown band.
    QVERIFY(m_doc->layout().bandRect(summary).top() > m_doc->layout().bandRect(master).bottom());
    // Resizing to the current height is refused and adds no undo step.
    QVERIFY(!m_doc->resizeBand(master, master->height())); // no change, no step
    // A negative height is clamped to zero rather than refused.
    QVERIFY(m_doc->resizeBand(master, -5));
    QCOMPARE(master->height(), 0.0);
}

void TestDesignerDocument::newBandsGoWhereTheyPrint_data()
{
    QTest::addColumn<int>("kind");
    // Each row gives a band kind to insert and the order the designer should show afterwards.
    QTest::addColumn<QStringList>("order"); // shown order afterwards; "new" is the inserted band
    // Before: PageHeader1, Outer (group header), MasterData, OuterFooter, Summary.
    const QString h = "PageHeader1", g = "Outer", m = "MasterData", f = "OuterFooter", s = "Summary";
    QTest::newRow("group header: innermost, above the data band") << int(BandKind::GroupHeader)
                                                                 << QStringList{h, g, "new", m, f, s};
    QTest::newRow("header: above the groups") << int(BandKind::Header) << QStringList{h, "new", g, m, f, s};
    QTest::newRow("detail: right below the master") << int(BandKind::DetailData)
                                                    << QStringList{h, g, m, "new", f, s};
    QTest::newRow("group footer: innermost, right below the data") << int(BandKind::GroupFooter)
                                                                  << QStringList{h, g, m, "new", f, s};
    QTest::newRow("report title: first") << int(BandKind::ReportTitle) << QStringList{"new", h, g, m, f, s};
    QTest::newRow("page footer: last") << int(BandKind::PageFooter) << QStringList{h, g, m, f, s, "new"};
}

void TestDesignerDocument::newBandsGoWhereTheyPrint()
{
    QFETCH(int, kind);
    QFETCH(QStringList, order);
    // Two bands are added first so the placement rules have an enclosing group pair to nest
    // inside; their names are set directly on the bands.
    m_doc->insertBand(BandKind::GroupHeader)->setName("Outer");
    m_doc->insertBand(BandKind::GroupFooter)->setName("OuterFooter");
    Band *added = m_doc->insertBand(BandKind(kind));
    QVERIFY(added);
    QStringList shown;
    // layout().bands() gives the order the designer displays, which is compared with the expected
    // list.
    for (Band *b : m_doc->layout().bands())
        shown << (b == added ? QStringLiteral("new") : b->name());
    QCOMPARE(shown, order);
    // Stored Tops keep that order (the engine orders bands by Top).
    QList<Band *> byTop = m_doc->page()->bands();
    // A stable sort keeps page order for bands with equal tops.
    std::stable_sort(byTop.begin(), byTop.end(), [](Band *a, Band *b) { return a->top() < b->top(); });
    QStringList dataArea;
    for (Band *b : byTop)
        if (DesignPageLayout::kindRank(b->bandKind()) == DesignPageLayout::kindRank(BandKind::MasterData))
            dataArea << (b == added ? QStringLiteral("new") : b->name());
    QStringList expectedArea;
    for (Band *b : m_doc->layout().bands())
        if (DesignPageLayout::kindRank(b->bandKind()) == DesignPageLayout::kindRank(BandKind::MasterData))
            expectedArea << (b == added ? QStringLiteral("new") : b->name());
    QCOMPARE(dataArea, expectedArea);
}

void TestDesignerDocument::arrange_data()
{
    QTest::addColumn<int>("how");
    QTest::addColumn<QList<QRectF>>("expected");
    // Objects: A (10,2 40x10) first selected, B (70,6 20x14), C (130,0 60x8).
    const QRectF a(10, 2, 40, 10), b(70, 6, 20, 14), c(130, 0, 60, 8);
    QTest::newRow("left edges") << int(DesignerDocument::AlignLefts)
                                << QList<QRectF>{a, QRectF(10, 6, 20, 14), QRectF(10, 0, 60, 8)};
    // A's right edge is 50, so B (width 20) moves to 30 and C (width 60) moves to -10.
    QTest::newRow("right edges") << int(DesignerDocument::AlignRights)
                                 << QList<QRectF>{a, QRectF(30, 6, 20, 14), QRectF(-10, 0, 60, 8)};
    QTest::newRow("top edges") << int(DesignerDocument::AlignTops)
                               << QList<QRectF>{a, QRectF(70, 2, 20, 14), QRectF(130, 2, 60, 8)};
    // A's bottom is 12, so B (height 14) moves to -2 and C (height 8) moves to 4.
    QTest::newRow("bottom edges") << int(DesignerDocument::AlignBottoms)
                                  << QList<QRectF>{a, QRectF(70, -2, 20, 14), QRectF(130, 4, 60, 8)};
    // A's vertical centre is 7, giving B a top of 7 - 7 = 0 and C a top of 7 - 4 = 3.
    QTest::newRow("vertical centres") << int(DesignerDocument::AlignVerticalCenters)
                                      << QList<QRectF>{a, QRectF(70, 0, 20, 14), QRectF(130, 3, 60, 8)};
    // A's horizontal centre is 30, giving B a left of 30 - 10 = 20 and C a left of 30 - 30 = 0.
    QTest::newRow("horizontal centres") << int(DesignerDocument::AlignHorizontalCenters)
                                        << QList<QRectF>{a, QRectF(20, 6, 20, 14), QRectF(0, 0, 60, 8)};
    // Span 10..190 holds 120 of widths: two equal gaps of 30.
    QTest::newRow("spaced across") << int(DesignerDocument::SpaceHorizontally)
                                   << QList<QRectF>{a, QRectF(80, 6, 20, 14), c};
    QTest::newRow("same width") << int(DesignerDocument::SameWidth)
                                << QList<QRectF>{a, QRectF(70, 6, 40, 14), QRectF(130, 0, 40, 8)};
    QTest::newRow("same height") << int(DesignerDocument::SameHeight)
                                 << QList<QRectF>{a, QRectF(70, 6, 20, 10), QRectF(130, 0, 60, 10)};
}

void TestDesignerDocument::arrange()
{
    QFETCH(int, how);
    QFETCH(QList<QRectF>, expected);
    Band *b = band("Summary");
    QList<ReportComponent *> objs;
    // The three objects all go into Summary and stay selected in this order, which sets A as the
    // reference.
    for (const QRectF &r : {QRectF(10, 2, 40, 10), QRectF(70, 6, 20, 14), QRectF(130, 0, 60, 8)})
        objs << m_doc->insertObject(ObjectKind::Text, b, r);
    m_doc->setSelection(objs);
    // The undo count is taken before arranging to prove the whole group moves in a single step.
    const int steps = m_doc->undoStack()->count();
    QVERIFY(m_doc->arrange(DesignerDocument::Arrangement(how)));
    QCOMPARE(m_doc->undoStack()->count(), steps + 1); // one step for the whole group
    for (int i = 0; i < objs.size(); ++i)
        QCOMPARE(objs[i]->rect(), expected[i]);
    // One object cannot be arranged; spacing needs three.
    m_doc->setSelection({objs[0]});
    // A single object has nothing to align to, so arranging is refused.
    QVERIFY(!m_doc->arrange(DesignerDocument::AlignLefts));
    m_doc->setSelection({objs[0], objs[1]});
    QVERIFY(!m_doc->arrange(DesignerDocument::SpaceHorizontally));
}

void TestDesignerDocument::copyAndPaste()
{
    auto *name = static_cast<TextObject *>(find("NameText"));
    // A non-default font makes the font comparison of the pasted copy meaningful.
    name->setFont(QFont("DejaVu Sans", 12, QFont::Bold));
    m_doc->select(name);
    const QByteArray clip = m_doc->copySelection();
    QVERIFY(!clip.isEmpty());
    // Copying twice gives identical bytes and leaves the document unmodified.
    QVERIFY(m_doc->copySelection() == clip); // copying does not change the layout
    QVERIFY(!m_doc->isModified());

    const QList<ReportComponent *> pasted = m_doc->paste(clip, band("PageHeader1"));
    QCOMPARE(pasted.size(), 1);
    auto *copy = static_cast<TextObject *>(pasted.first());
    QCOMPARE(copy->band(), band("PageHeader1"));
    QCOMPARE(copy->text(), name->text());
    QCOMPARE(copy->tagText(), name->tagText());
    QCOMPARE(copy->font(), name->font());
    // The copy keeps its rectangle because PageHeader1 has nothing at that position yet.
    QCOMPARE(copy->rect(), name->rect());
    QVERIFY(copy->name() != name->name());
    QCOMPARE(m_doc->selection(), pasted);

    // Pasted again onto the same band: shifted so that the copy shows.
    const QList<ReportComponent *> again = m_doc->paste(clip, band("PageHeader1"));
    QCOMPARE(again.size(), 1);
    // A second paste onto the same band is shifted right and down so it does not cover the first
    // copy.
    QVERIFY(again.first()->left() > copy->left() && again.first()->top() > copy->top());

    // Cut takes the objects away; pasting them back gives them their names.
    m_doc->select(find("CityText"));
    const QByteArray cityClip = m_doc->copySelection();
    QVERIFY(m_doc->cutSelection());
    QVERIFY(!find("CityText"));
    // Once the cut has freed the name, the pasted object takes its old name CityText again.
    QCOMPARE(m_doc->paste(cityClip, band("MasterData")).first()->name(), QStringLiteral("CityText"));

    // Data that is not a layout, and empty data, both paste nothing.
    QVERIFY(m_doc->paste("not a layout", band("Summary")).isEmpty());
    QVERIFY(m_doc->paste({}, band("Summary")).isEmpty());
}

void TestDesignerDocument::droppedFieldBecomesText_data()
{
    QTest::addColumn<QString>("dataSet");
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("width"); // what the field's type asks for; more when its expression needs it
    QTest::addColumn<bool>("listedBefore");
    // Cust.Name is a string of 30: four units a character, at most 200.
    QTest::newRow("string field") << "Cust" << "Name" << 120.0 << true;
    QTest::newRow("integer field: wider than its type, for its expression") << "Cust" << "ID" << 44.0 << true;
    QTest::newRow("data set the layout does not list yet") << "Orders" << "No" << 60.0 << false;
}

void TestDesignerDocument::droppedFieldBecomesText()
{
    QFETCH(QString, dataSet);
    QFETCH(QString, field);
    QFETCH(double, width);
    QFETCH(bool, listedBefore);
    // Checks the report's layout data-set list for the data set's alias, ignoring case.
    auto listed = [&] {
        for (const auto &r : m_report->layoutDataSets())
            if (r.alias.compare(dataSet, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    QCOMPARE(listed(), listedBefore);
    // Dropped at x 41, the text is snapped onto the grid at 40.
    TextObject *t = m_doc->insertField(band("Summary"), QPointF(41, 3), dataSet, field);
    QVERIFY(t);
    QCOMPARE(t->text(), QStringLiteral("[%1.\"%2\"]").arg(dataSet, field));
    QCOMPARE(t->band(), band("Summary"));
    QCOMPARE(t->left(), 40.0); // on the grid
    QVERIFY2(t->width() >= width, qPrintable(QString::number(t->width())));
    // The whole expression shows on one line (layout units are pixels at 96 dpi, as an image's).
    const QImage device(1, 1, QImage::Format_RGB32);
    // Measured against a 1x1 image, so the metrics use the image's resolution, matching the
    // layout's units.
    const QFontMetricsF metrics(t->font(), &device);
    // The text's width must hold the whole expression plus the gap on each side.
    QVERIFY2(t->width() >= metrics.horizontalAdvance(t->text()) + 2 * t->gapX(), qPrintable(QString::number(t->width())));
    QVERIFY(t->height() >= metrics.height() + 2 * t->gapY());
    QVERIFY(listed()); // the saved layout names the data set it uses
    // A single undo removes both the text and the data-set entry added with it.
    m_doc->undoStack()->undo(); // one step: the text and the list entry
    QCOMPARE(listed(), listedBefore);
    // A drop with no data-set name creates nothing.
    QVERIFY(!m_doc->insertField(band("Summary"), QPointF(0, 0), QString(), field));
}

void TestDesignerDocument::namesStayUnique()
{
    m_doc->select(find("CityText"));
    // A duplicate name is refused, and the error text names the clashing component.
    QVERIFY(!m_doc->setProperty("Name", "NameText"));
    QVERIFY(m_doc->errorString().contains("NameText"));
    // A name of only blanks is refused too.
    QVERIFY(!m_doc->setProperty("Name", "  "));
    QVERIFY(m_doc->setProperty("Name", "TownText"));
    QCOMPARE(find("TownText"), m_doc->selection().first());
    // Setting the current name again changes nothing, so it is reported as no step.
    QVERIFY(!m_doc->setProperty("Name", "TownText")); // unchanged: no step
    m_doc->setSelection({find("TownText"), find("NameText")});
    // One name cannot be given to two selected objects.
    QVERIFY(!m_doc->setProperty("Name", "Twins"));
}

void TestDesignerDocument::selectionFollowsUndo()
{
    // The spy counts selectionChanged signals: the insert and its undo each emit at least one.
    QSignalSpy selection(m_doc.get(), &DesignerDocument::selectionChanged);
    ReportComponent *t = m_doc->insertObject(ObjectKind::Text, band("MasterData"), QRectF(0, 0, 10, 10));
    QCOMPARE(m_doc->selection(), QList<ReportComponent *>{t});
    m_doc->undoStack()->undo();
    QVERIFY(m_doc->selection().isEmpty());
    QVERIFY(selection.size() >= 2);
    // A band and the page are never selected together with objects.
    m_doc->select(find("NameText"));
    // Adding a band to a selection of objects replaces those objects with the band.
    m_doc->select(band("Summary"), true);
    QCOMPARE(m_doc->selection(), QList<ReportComponent *>{band("Summary")});
    // Adding an object to a band selection replaces the band in the same way.
    m_doc->select(find("NameText"), true);
    QCOMPARE(m_doc->selection(), QList<ReportComponent *>{find("NameText")});
}

void TestDesignerDocument::saveWritesWhatLoadsBackIdentically()
{
    // Three edits put band, picture, fill and frame properties into the file being checked.
    QVERIFY(applyEdit("band properties"));
    QVERIFY(applyEdit("insert picture"));
    QVERIFY(applyEdit("fill and frame"));
    QSignalSpy renamed(m_doc.get(), &DesignerDocument::fileNameChanged);
    const QString path = m_dir + "/Sched/Daily.fr3";
    QDir().mkpath(m_dir + "/Sched");
    // saveAs writes into a new subfolder, emits fileNameChanged once, stores the path on the
    // report and marks the document clean.
    QVERIFY2(m_doc->saveAs(path), qPrintable(m_doc->errorString()));
    QCOMPARE(renamed.size(), 1);
    QCOMPARE(m_report->fileName(), path);
    QVERIFY(!m_doc->isModified());

    Report loaded;
    QVERIFY2(loaded.load(path), qPrintable(loaded.errorString()));
    // A fresh Report loaded from the file must serialize to the same bytes as the one that wrote
    // it.
    QCOMPARE(QString::fromUtf8(loaded.saveToData()), QString::fromUtf8(m_report->saveToData()));
    // Undo after a save makes the layout differ from its file again.
    m_doc->undoStack()->undo();
    QVERIFY(m_doc->isModified());
    QVERIFY(m_doc->save());
    QVERIFY(!m_doc->isModified());
    QVERIFY(loaded.load(path));
    QCOMPARE(loaded.saveToData(), m_report->saveToData());
}

void TestDesignerDocument::realLayoutSurvivesEditAndSave()
{
    // A real layout with several pages, a chart and a PNG picture.
    ZEMV_SHARED_FILE(fixture, "fixtures/fr3/multipage-chart-png.fr3");
    Report report;
    QVERIFY2(report.load(fixture), qPrintable(report.errorString()));
    DesignerDocument doc(&report);
    const QByteArray opened = report.saveToData();
    // Every page shows every band of it.
    for (int p = 0; p < report.pageCount(); ++p) {
        doc.setPageIndex(p);
        QCOMPARE(doc.layout().bands().size(), report.page(p)->bands().size());
    }
    doc.setPageIndex(0);
    // Memo3 is looked up by name in the loaded layout and moved and retitled through the document.
    ReportComponent *memo = report.findComponent("Memo3");
    QVERIFY(memo);
    doc.select(memo);
    QVERIFY(doc.moveSelection(4, 4));
    QVERIFY(doc.setProperty("Text", "Edited title"));
    const QString out = m_dir + "/edited.fr3";
    QVERIFY2(doc.saveAs(out), qPrintable(doc.errorString()));
    Report back;
    QVERIFY(back.load(out));
    QCOMPARE(back.saveToData(), report.saveToData());
    QCOMPARE(static_cast<TextObject *>(back.findComponent("Memo3"))->text(), QStringLiteral("Edited title"));
    // What the designer does not edit (charts, pictures, scripts) is kept.
    QCOMPARE(back.saveToData().count("TfrxChartView"), opened.count("TfrxChartView"));
    QCOMPARE(back.saveToData().count("Picture.PropData"), opened.count("Picture.PropData"));
    // Undoing every step restores the exact bytes the layout had when opened.
    while (doc.undoStack()->canUndo())
        doc.undoStack()->undo();
    QCOMPARE(report.saveToData(), opened);
}

void TestDesignerDocument::failedSaveKeepsChangesAndName()
{
    // A known file name, so the test can check that a failed saveAs leaves it unchanged.
    m_report->setFileName(m_dir + "/keep.fr3");
    QVERIFY(applyEdit("text"));
    const QString bad = m_dir + "/missing-folder/cannot/x.fr3";
    // A file named missing-folder blocks the path, so the folders needed for the target cannot be
    // created.
    QFile blocker(m_dir + "/missing-folder");
    QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where a folder would have to be
    blocker.close();
    // The failed save sets an error and keeps the edits, the old file name and the modified flag;
    // no file is written.
    QVERIFY(!m_doc->saveAs(bad));
    QVERIFY(!m_doc->errorString().isEmpty());
    QVERIFY(m_doc->isModified());
    QCOMPARE(m_report->fileName(), m_dir + "/keep.fr3");
    QVERIFY(!QFileInfo::exists(bad));
    // A folder is no layout file.
    m_report->setFileName(m_dir);
    QVERIFY(!m_doc->save());
    QVERIFY(m_doc->isModified());
}

void TestDesignerDocument::revertGoesBackToTheFile()
{
    // Deleting a band with its objects and adding another make a change that spans several kinds
    // of step.
    const QByteArray opened = m_report->saveToData();
    QVERIFY(applyEdit("delete band with its objects"));
    QVERIFY(applyEdit("insert band"));
    // revert() restores the report as opened, clears the undo stack and marks the document clean.
    m_doc->revert();
    QCOMPARE(m_report->saveToData(), opened);
    QVERIFY(!m_doc->isModified());
    QVERIFY(!m_doc->undoStack()->canUndo());
    // MasterData is looked up by name again after the revert, and it accepts new edits.
    QVERIFY(band("MasterData")); // the band is back and can be edited again
    QVERIFY(m_doc->resizeBand(band("MasterData"), 40));
}

ZEMV_TEST_MAIN(TestDesignerDocument)
#include "tst_designerdocument.moc"
