// Where exports may write: never over a device, FIFO, socket or folder, never
// over a file in use; a failed write names its reason and keeps the earlier
// file; a run into page images leaves no pages of an earlier, longer run.

#include "zemvtest.h"

#include "report/export/exportfile.h"
#include "report/export/stagedfiles.h"
#include "report/paint/outputtarget.h"
#include "report/paint/reportwriters.h"

#include <QDir>
#include <QFileInfo>

#include <csignal>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Zemv;

// Each private slot is one Qt Test case, and specialTargetsRefused runs once for each row that
// specialTargetsRefused_data adds. The file and folder protection registered in filesInUseRefused
// is lifted at the end of that test, so the protected paths do not carry over into the tests after
// it.
class tst_OutputTarget : public QObject
{
    Q_OBJECT
private slots:
    void specialTargetsRefused_data();
    void specialTargetsRefused();
    void filesInUseRefused();
    void failedWriteNamesItsReason();
    void stalePagesRemoved();
};

void tst_OutputTarget::specialTargetsRefused_data()
{
    // The kind column chooses what stands at the target path instead of a regular file. The "link"
    // row is a symbolic link to /dev/null, so a check that follows links must still find a device
    // behind an ordinary-looking name.
    QTest::addColumn<QString>("kind");
    QTest::newRow("character device") << "device";
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("socket") << "socket";
    QTest::newRow("folder") << "folder";
    QTest::newRow("link to a device") << "link";
}

void tst_OutputTarget::specialTargetsRefused()
{
    QFETCH(QString, kind);
    const QString dir = ZemvTest::makeTempFolder();
    // This path in the temp folder is the target for every kind except "device", which replaces it
    // with /dev/null so that nothing is created.
    QString target = dir + QStringLiteral("/out.csv");
    int sock = -1;
    if (kind == QLatin1String("device")) {
        target = QStringLiteral("/dev/null");
    } else if (kind == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
    } else if (kind == QLatin1String("socket")) {
        // Binding a Unix-domain socket creates a socket file at the target path. sun_path is a
        // fixed-size array, so the path must fit with room for the terminating zero, which addr{}
        // has already zeroed.
        sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(target);
        QVERIFY(size_t(path.size()) < sizeof(addr.sun_path));
        std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
        QCOMPARE(::bind(sock, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)), 0);
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(target));
    } else {
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), target));
    }
    // Mode and inode are recorded before the export, so the later comparison proves the refused
    // target was neither replaced nor changed in type.
    struct stat before {};
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &before), 0);

    ExportFile file;
    // ExportFile::open and StagedFiles::stage must both refuse the path and give the same reason.
    QVERIFY(!file.open(target));
    QVERIFY2(file.errorString().contains(QLatin1String("not a regular file")), qPrintable(file.errorString()));
    StagedFiles staged;
    const Result<QString> temp = staged.stage(target);
    QVERIFY(!temp.ok());
    QVERIFY2(temp.errorString().contains(QLatin1String("not a regular file")), qPrintable(temp.errorString()));
    // No entry whose name contains ".out.csv" may be left, so a refused stage also leaves no
    // staged file beside the target.
    QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden).filter(QLatin1String(".out.csv")), QStringList());

    struct stat after {};
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &after), 0);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_ino, before.st_ino);
    if (sock >= 0)
        ::close(sock);
}

// Four paths must be refused: the protected file itself, a symbolic link to it under another name,
// a protected extension inside a protected folder, and a path through ./ and .. that resolves to
// that file.
void tst_OutputTarget::filesInUseRefused()
{
    const QString dir = ZemvTest::makeTempFolder();
    const QString db = dir + QStringLiteral("/data.db");
    const QString reports = dir + QStringLiteral("/Reports");
    QVERIFY(QDir().mkpath(reports));
    QVERIFY(ZemvTest::writeFile(db, "SQLite format 3"));
    QVERIFY(ZemvTest::writeFile(reports + QStringLiteral("/Daily.rpt"), "[Search]\n"));
    QVERIFY(QFile::link(db, dir + QStringLiteral("/other-name.csv")));
    OutputTarget::protectFile(db);
    // Only files with the listed extensions are protected in this folder, so Daily.rpt is refused
    // while Daily.csv opens.
    OutputTarget::protectFolder(reports, {QStringLiteral("rpt"), QStringLiteral("fr3")});

    for (const QString &target : {db, dir + QStringLiteral("/other-name.csv"), reports + QStringLiteral("/Daily.rpt"),
                                  dir + QStringLiteral("/./Reports/../Reports/Daily.rpt")}) {
        ExportFile file;
        QVERIFY2(!file.open(target), qPrintable(target));
        QVERIFY(!file.errorString().isEmpty());
    }
    QCOMPARE(ZemvTest::readFile(db), QByteArray("SQLite format 3"));
    QCOMPARE(ZemvTest::readFile(reports + QStringLiteral("/Daily.rpt")), QByteArray("[Search]\n"));
    // other files of the folders are fine
    ExportFile ok;
    QVERIFY2(ok.open(reports + QStringLiteral("/Daily.csv")), qPrintable(ok.errorString()));
    // Each successful open is ended with discard instead of commit.
    ok.discard();
    // The protection is registered through static calls on OutputTarget, not on one ExportFile.
    // Clearing it here is what allows the same database path to open and keeps the registrations
    // out of later tests.
    OutputTarget::clearProtection();
    ExportFile free;
    QVERIFY(free.open(db));
    free.discard();
}

// A file size limit stands in for a full disk: the write fails, the message
// says why, and the earlier file of the name is untouched.
void tst_OutputTarget::failedWriteNamesItsReason()
{
    const QString dir = ZemvTest::makeTempFolder();
    const QString target = dir + QStringLiteral("/big.txt");
    QVERIFY(ZemvTest::writeFile(target, "earlier"));
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which would end the process. With the signal
    // ignored, the write fails instead, and its error text is "File too large".
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // 1000 lines of 1000 'x' characters come to about a million characters, far past the 64 KiB
    // limit, so the write cannot succeed.
    small.rlim_cur = 64 * 1024;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
    ExportFile file;
    // committed starts as true, so a failed open also fails the check below; the test needs open
    // to succeed and only the writes to fail.
    bool committed = true;
    if (file.open(target)) {
        const QString line(1000, QLatin1Char('x'));
        for (int i = 0; i < 1000; ++i)
            file.write(line);
        committed = file.commit();
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    QVERIFY(!committed);
    QVERIFY2(file.errorString().contains(QLatin1String("File too large")), qPrintable(file.errorString()));
    QCOMPARE(ZemvTest::readFile(target), QByteArray("earlier"));
    // Only big.txt may remain, so the failed commit must remove its staged file.
    QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("big.txt")});
}

// Pages 1 to 5 stand for an earlier, longer run. Page 7 lies past a gap after page 5 and must
// survive, while pages 3 to 5 go when the new run ends at page 2.
void tst_OutputTarget::stalePagesRemoved()
{
    const QString dir = ZemvTest::makeTempFolder();
    const QString path = dir + QStringLiteral("/out.png");
    for (int n = 1; n <= 5; ++n)
        QVERIFY(ZemvTest::writeFile(ReportWriters::imagePathForPage(path, n), "page"));
    QVERIFY(ZemvTest::writeFile(ReportWriters::imagePathForPage(path, 7), "not in the run"));
    ReportWriters::removeImagePagesAfter(path, 2);
    QCOMPARE(QDir(dir).entryList(QDir::Files, QDir::Name),
             (QStringList{QStringLiteral("out-1.png"), QStringLiteral("out-2.png"), QStringLiteral("out-7.png")}));
}

ZEMV_TEST_MAIN(tst_OutputTarget)
#include "tst_outputtarget.moc"
