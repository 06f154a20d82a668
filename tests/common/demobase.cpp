/*
 * Builds the demo base for a test: runs the demo script into a fresh temporary folder, reads the
 * Zemvora.ini table list it made, then opens an SQLite DSN on that folder with the list attached.
 * Each step that fails fills *error and returns false, and a missing sqlite3 also sets *skip so
 * the caller skips the test instead of failing it.
 */
#include "demobase.h"

#include "zemvtest.h"

#include "core/logs.h"
#include "data/tablelist.h"

#include <QProcess>
#include <QStandardPaths>

namespace ZemvTest {

bool DemoBase::setUp(QString *error, bool *skip)
{
    *skip = QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty();
    if (*skip) {
        *error = QStringLiteral("the demo needs the sqlite3 command");
        return false;
    }
    base = ZemvTest::makeTempFolder() + QStringLiteral("/demo");
    QProcess make;
    make.start(QStringLiteral("sh"), {QStringLiteral(DEMO_SCRIPT), base});
    // The script gets up to two minutes; a timeout or a nonzero exit both count as failure, with
    // the script's standard error as the reason.
    if (!make.waitForFinished(120000) || make.exitCode() != 0) {
        *error = QStringLiteral("make_demo.sh failed: ") + QString::fromUtf8(make.readAllStandardError());
        return false;
    }
    if (const Zemv::Status read = tables.loadFile(base + QStringLiteral("/Zemvora.ini")); !read) {
        *error = read.errorString();
        return false;
    }
    dsn = std::make_unique<Zemv::DSN>(QStringLiteral("ZemvDemo"), Zemv::DbType::SQLite, Zemv::Session(base));
    dsn->setTableList(tables);
    if (!dsn->open()) {
        *error = dsn->errorString();
        return false;
    }
    return true;
}

} // namespace ZemvTest
