// A report prepared straight into an export (pages written or set aside on
// disk as they are finished) gives the same file as the export of the whole
// prepared report, in one thread or with the preparation in a worker, and
// leaves nothing else behind.
#include "exporttestutil.h"
#include "zemvtest.h"

#include <report/export/exportregistry.h>
#include <report/export/reportexporter.h>
#include <report/export/textexporter.h>
#include <report/model/report.h>

#include <QDir>
#include <QRegularExpression>

using namespace Zemv;

class TestStreamedExport : public QObject
{
    Q_OBJECT
private slots:
    void sameFileAsPrepared_data();
    void sameFileAsPrepared();
    void refusedTargetIsAResult();
};

namespace {

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// The spreadsheet's creation time is the only content that depends on when.
QByteArray comparable(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes).remove(QRegularExpression(QStringLiteral("<Created>[^<]*</Created>"))).toUtf8();
}

} // namespace

void TestStreamedExport::sameFileAsPrepared_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("threaded");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("headersFooters"); // of the plain text export
    const int every = int(HeaderFooterMode::EveryPage);
    for (const char *format : {"CSV", "Txt", "HTML", "RTF", "XML", "PNG"}) {
        QTest::addRow("%s, one page, one thread", format) << QString::fromLatin1(format) << false << 5 << every;
        QTest::addRow("%s, many pages, one thread", format) << QString::fromLatin1(format) << false << 150 << every;
        QTest::addRow("%s, many pages, preparation in a worker", format) << QString::fromLatin1(format) << true << 150 << every;
    }
    // The text grid is measured from every page: counted as pages are set
    // aside, or read back where the last page decides what counts.
    QTest::addRow("Txt, headers and footers once") << QStringLiteral("Txt") << true << 150 << int(HeaderFooterMode::Once);
    QTest::addRow("Txt, no headers and footers") << QStringLiteral("Txt") << true << 150 << int(HeaderFooterMode::None);
}

void TestStreamedExport::sameFileAsPrepared()
{
    QFETCH(QString, format);
    QFETCH(bool, threaded);
    QFETCH(int, rows);
    QFETCH(int, headersFooters);
    auto setOptions = [&](ReportExporter *exporter) {
        if (auto *text = dynamic_cast<TextExporter *>(exporter)) {
            TextExportOptions o;
            o.headersFooters = HeaderFooterMode(headersFooters);
            text->setOptions(o);
        }
    };
    const ExportTest::Table table = ExportTest::sampleTable(rows);
    const QString folder = ZemvTest::makeTempFolder();

    PreparedReport prepared;
    QVERIFY(ExportTest::prepareTable(table, &prepared));
    auto whole = ExportRegistry::create(format);
    setOptions(whole.get());
    const QString wholePath = folder + QStringLiteral("/whole/out.") + whole->fileExtension();
    QVERIFY2(whole->exportReport(prepared, wholePath), qPrintable(whole->errorString()));

    Report report;
    ExportTest::buildTableReport(table, report);
    auto streamed = ExportRegistry::create(format);
    setOptions(streamed.get());
    streamed->setThreaded(threaded);
    streamed->setDocumentTitle(QStringLiteral("Dispatch list"));
    const QString streamedPath = folder + QStringLiteral("/streamed/out.") + streamed->fileExtension();
    QVERIFY2(streamed->exportStreamed(report, streamedPath), qPrintable(streamed->errorString()));

    QCOMPARE(streamed->pageCount(), prepared.pageCount());
    QCOMPARE(streamed->writtenFiles().size(), whole->writtenFiles().size());
    for (int i = 0; i < whole->writtenFiles().size(); ++i) {
        const QString a = whole->writtenFiles().at(i), b = streamed->writtenFiles().at(i);
        QCOMPARE(QFileInfo(b).fileName(), QFileInfo(a).fileName());
        QCOMPARE(comparable(ZemvTest::readFile(b)), comparable(ZemvTest::readFile(a)));
    }
    // The pages set aside and the staged file are gone.
    QCOMPARE(filesIn(folder + QStringLiteral("/streamed")).size(), streamed->writtenFiles().size());
}

void TestStreamedExport::refusedTargetIsAResult()
{
    const QString folder = ZemvTest::makeTempFolder();
    QVERIFY(ZemvTest::writeFile(folder + QStringLiteral("/plain"), "a file, not a folder"));
    Report report;
    ExportTest::buildTableReport(ExportTest::sampleTable(3), report);
    for (const QString &format : {QStringLiteral("CSV"), QStringLiteral("HTML")}) {
        auto exporter = ExportRegistry::create(format);
        QVERIFY(!exporter->exportStreamed(report, folder + QStringLiteral("/plain/out.") + exporter->fileExtension()));
        QVERIFY(!exporter->errorString().isEmpty());
        QVERIFY(!exporter->preparationFailed());
        QVERIFY(exporter->writtenFiles().isEmpty());
    }
    QCOMPARE(filesIn(folder), QStringList{QStringLiteral("plain")});
}

ZEMV_TEST_MAIN(TestStreamedExport)
#include "tst_streamedexport.moc"
