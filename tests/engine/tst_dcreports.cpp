// Zemv_StartDCReport's engine side: the window it opens, and the page
// information it leaves behind, kept after that window has gone.

#include "zemvtest.h"

#include "client/ui/reportwindow.h"
#include "core/userdialogs.h"
#include "engine/ui/dcreports.h"
#include "engine/zemvengine.h"

#include <QApplication>
#include <QPointer>

#include <cstring>

using namespace Zemv;

namespace {

// Counts calls to twoPages across all tests in this file and is never reset.
int drawn = 0;

// Returns nonzero only while pageNumber is below 2; one report run is expected to call it twice.
uint8_t twoPages(ZemvDrawSurface *, int pageNumber)
{
    ++drawn;
    return pageNumber < 2;
}

// The first visible top-level ReportWindow that holds a DC report, or null when there is none.
ReportWindow *dcWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *form = qobject_cast<ReportWindow *>(w); form && form->dcReport() && form->isVisible())
            return form;
    return nullptr;
}

} // namespace

class TestDCReports : public QObject
{
    Q_OBJECT

private slots:
    // Builds a base folder with a Reports folder, a [Tables] list, an empty SQLite file and a
    // ZemvDemo alias pointing at it, then initializes the engine; the memset leaves every text
    // field terminated, and strncpy keeps the last byte of baseFolder zero.
    void initTestCase()
    {
        UserDialogs::setInstance(&m_dialogs);
        const QString base = ZemvTest::makeTempFolder();
        QVERIFY(ZemvTest::writeFile(base + "/Reports/.keep", {}));
        QVERIFY(ZemvTest::writeFile(base + "/Zemvora.ini", "[Tables]\r\nSched=ItemID\r\n"));
        QVERIFY(ZemvTest::writeFile(base + "/dc.db", {}));
        QVERIFY(ZemvTest::writeFile(base + "/Aliases.ini", ("[ZemvDemo]\nDriver=sqlite\nDatabase=" + base + "/dc.db\n").toUtf8()));
        ZemvInitInfo info;
        std::memset(&info, 0, sizeof info);
        std::strcpy(info.alias, "ZemvDemo");
        std::strncpy(info.baseFolder, base.toUtf8().constData(), sizeof info.baseFolder - 1);
        info.dbKind = ZEMV_DBKIND_SQLITE;
        QCOMPARE(TZemvEngine::instance().init(&info), 0);
    }

    void pageInfoOutlivesTheWindow()
    {
        TZemvEngine &engine = TZemvEngine::instance();
        QVERIFY(!engine.pageInfo());
        // At scale 2.0 the page info gives 192 pixels per inch, so 1632 by 2112 pixels is 8.5 by
        // 11 inches.
        engine.defaults()->scale = 2.0;
        QCOMPARE(DCReports::start(twoPages, QStringLiteral("Planner"), false), 0);
        QCOMPARE(drawn, 2);
        QPointer<ReportWindow> form = dcWindow();
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), QStringLiteral("Report: Planner"));
        // The subject the host left empty names the report.
        QCOMPARE(fieldText(engine.defaults()->mailSubject, 512), QStringLiteral("ZemvReport: Planner"));

        QVERIFY(form->close());
        // close only schedules deletion; delivering the deferred-delete events destroys the
        // window, which the QPointer then confirms.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(form.isNull());
        const ZemvPageInfo *info = engine.pageInfo();
        QVERIFY(info);
        QCOMPARE(info->pixelsPerInch, 192);
        QCOMPARE(info->pageWidth, 1632);
        QCOMPARE(info->pageHeight, 2112);
        // The pages of the closed window were prepared once, not again.
        QCOMPARE(drawn, 2);
        // Restored so later tests run at scale 1.0.
        engine.defaults()->scale = 1.0;
    }

    void theHostsSubjectStays()
    {
        TZemvEngine &engine = TZemvEngine::instance();
        std::strcpy(engine.defaults()->mailSubject, "Weekly plan");
        QCOMPARE(DCReports::start(twoPages, QStringLiteral("Planner"), true), 0);
        QCOMPARE(fieldText(engine.defaults()->mailSubject, 512), QStringLiteral("Weekly plan"));
        QPointer<ReportWindow> form = dcWindow();
        QVERIFY(form);
        QVERIFY(form->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The page information now comes from this second report, at scale 1.0.
        QCOMPARE(engine.pageInfo()->pageWidth, 1056);
    }

    void refusalsAreShownToTheUser()
    {
        m_dialogs.clear();
        // A null callback is refused with 1, one message mentioning the callback is shown, and no
        // window opens.
        QCOMPARE(DCReports::start(nullptr, QStringLiteral("Planner"), false), 1);
        QCOMPARE(m_dialogs.messages().size(), 1);
        QVERIFY(m_dialogs.lastMessage().contains(QStringLiteral("callback")));
        QVERIFY(!dcWindow());
    }

private:
    // Installed as the dialog instance in initTestCase, so messages are collected instead of
    // shown.
    ScriptedUserDialogs m_dialogs;
};

ZEMV_TEST_MAIN(TestDCReports)
#include "tst_dcreports.moc"
