// The property table the designer edits layouts through: which properties a
// component has, values in and out, refused values, snapshots.

#include "reporttestutil.h"
#include "zemvtest.h"

#include <report/model/componentproperties.h>
#include <report/model/lineobject.h>
#include <report/model/pictureobject.h>

#include <QtTest>

using namespace Zemv;
using P = ComponentProperties;

namespace {

QStringList names(const ReportComponent *c)
{
    QStringList out;
    for (const P::Property &p : P::properties(c))
        out.append(p.name);
    return out;
}

} // namespace

class TestComponentProperties : public QObject
{
    Q_OBJECT

private slots:
    // Bands list what their kind uses, in the panel's order.
    void bandPropertiesFollowTheKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("expected");
        const QStringList tail{"Stretched", "StartNewPage"};
        QTest::newRow("page header") << int(BandKind::PageHeader)
                                     << (QStringList{"Name", "Height"} + tail + QStringList{"OutlineText"});
        QTest::newRow("master data") << int(BandKind::MasterData)
                                     << (QStringList{"Name", "Height", "DataSetName"} + tail
                                         + QStringList{"PrintIfDetailEmpty", "OutlineText"});
        QTest::newRow("group header") << int(BandKind::GroupHeader)
                                      << (QStringList{"Name", "Height", "DataSetName", "Condition"} + tail
                                          + QStringList{"OutlineText"});
    }
    void bandPropertiesFollowTheKind()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, expected);
        Band band{BandKind(kind)};
        QCOMPARE(names(&band), expected);
        QCOMPARE(P::hasProperty(&band, QStringLiteral("Condition")), expected.contains(QStringLiteral("Condition")));
        QVERIFY(!P::setValue(&band, QStringLiteral("Text"), QStringLiteral("x")));
    }

    // What is set is what is read back; what does not fit is refused and
    // leaves the component as it was.
    void valuesRoundTripAndBadValuesAreRefused()
    {
        TextObject text;
        QVERIFY(P::setValue(&text, QStringLiteral("Name"), QStringLiteral("  Memo7 ")));
        QCOMPARE(P::value(&text, QStringLiteral("Name")).toString(), QStringLiteral("Memo7"));
        QVERIFY(P::setValue(&text, QStringLiteral("Left"), 12.5));
        QCOMPARE(text.left(), 12.5);
        QVERIFY(!P::setValue(&text, QStringLiteral("Left"), QStringLiteral("wide")));
        QCOMPARE(text.left(), 12.5);
        QVERIFY(P::setValue(&text, QStringLiteral("HAlign"), 99)); // clamped to the last choice
        QCOMPARE(text.hAlign(), HAlign::Justify);
        QVERIFY(P::setValue(&text, QStringLiteral("Frame.Width"), 2.0));
        QVERIFY(!P::setValue(&text, QStringLiteral("Frame.Width"), -1.0));
        QCOMPARE(text.frame().width, 2.0);
        QVERIFY(P::setValue(&text, QStringLiteral("Frame.Typ"), 0xff));
        QCOMPARE(int(text.frame().lines), int(FrameAll));
        QVERIFY(P::setValue(&text, QStringLiteral("DataSetName"), QStringLiteral(" Sched ")));
        QCOMPARE(text.dataSetName(), QStringLiteral("Sched"));
        QFont f(QStringLiteral("Courier New"));
        f.setPointSizeF(14);
        QVERIFY(P::setValue(&text, QStringLiteral("Font"), f));
        QCOMPARE(P::value(&text, QStringLiteral("Font")).value<QFont>().family(), QStringLiteral("Courier New"));

        // Lines have no fill and no frame-line choice; shapes no frame lines.
        LineObject line;
        QVERIFY(!P::hasProperty(&line, QStringLiteral("FillColor")));
        QVERIFY(!P::hasProperty(&line, QStringLiteral("Frame.Typ")));
        QVERIFY(P::setValue(&line, QStringLiteral("Diagonal"), true));
        QVERIFY(line.isDiagonal());
        ShapeObject shape;
        QVERIFY(P::hasProperty(&shape, QStringLiteral("FillColor")));
        QVERIFY(!P::hasProperty(&shape, QStringLiteral("Frame.Typ")));
        QVERIFY(P::setValue(&shape, QStringLiteral("Shape"), int(ShapeKind::Ellipse)));
        QCOMPARE(shape.shape(), ShapeKind::Ellipse);
        PictureObject picture;
        QVERIFY(P::setValue(&picture, QStringLiteral("Stretched"), true));
        QVERIFY(picture.isStretched());
    }

    // A page's snapshot restores a custom paper size although orientation and
    // paper code, which set sizes of their own, come before it in the list.
    void pageSnapshotRestoresCustomPaper()
    {
        Report report;
        ReportPage *page = ReportTest::addPage(report);
        QVERIFY(!P::setValue(page, QStringLiteral("LeftMargin"), -3.0));
        QVERIFY(P::setValue(page, QStringLiteral("LeftMargin"), 15.0));
        QVERIFY(P::setValue(page, QStringLiteral("Orientation"), 1));
        QVERIFY(P::setValue(page, QStringLiteral("PaperWidth"), 300.0));
        const P::Snapshot saved = P::snapshot(page);
        QVERIFY(P::setValue(page, QStringLiteral("Orientation"), 0));
        QVERIFY(P::setValue(page, QStringLiteral("PaperSize"), 0));
        QVERIFY(P::setValue(page, QStringLiteral("LeftMargin"), 5.0));
        P::restore(page, saved);
        QCOMPARE(P::snapshot(page), saved);
        QCOMPARE(page->paperWidthMm(), 300.0);
        QCOMPARE(page->leftMargin(), 15.0);
        // The report itself has a name but no component name.
        QCOMPARE(names(&report), QStringList{QStringLiteral("ReportName")});
    }
};

ZEMV_TEST_MAIN(TestComponentProperties)
#include "tst_componentproperties.moc"
