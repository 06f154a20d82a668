#pragma once

#include <QApplication>
#include <QFile>
#include <QString>
#include <QTest>

namespace ZemvTest {

// Runs every test offscreen unless the caller chose a platform, with the
// project's own fonts.
void prepareEnvironment();
// Folder of the read-only shared material (fixtures, bench scripts) beside the checkout.
QString sharedDir();
// A fresh, empty temporary folder that lives until the process ends.
QString makeTempFolder();
// Writes bytes to a file, creating its folder; returns false on failure.
bool writeFile(const QString &path, const QByteArray &bytes);
QByteArray readFile(const QString &path);

} // namespace ZemvTest

// Declares `var`, the path of `relativePath` under the shared material, and
// skips the calling test function, saying what is missing, when the file is
// not there (a checkout without the shared folder beside it).
#define ZEMV_SHARED_FILE(var, relativePath)                                                        \
    const QString var = ZemvTest::sharedDir() + QLatin1Char('/') + QStringLiteral(relativePath);   \
    if (!QFile::exists(var))                                                                       \
        QSKIP(qPrintable(QStringLiteral("%1 is not there (the shared test material sits beside "   \
                                        "the checkout, or where ZEMV_SHARED_DIR points)")           \
                             .arg(var)))

// Like QTEST_MAIN, but never needs a display.
#define ZEMV_TEST_MAIN(TestObject)                                                                 \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        ZemvTest::prepareEnvironment();                                                            \
        QApplication app(argc, argv);                                                              \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }

// Verifies that an operation returning a result (ok(), errorString())
// succeeded; on failure the test fails with the reason.
#define ZEMV_VERIFY_OK(expression)                                                                            \
    do {                                                                                                     \
        const auto zemvResult_ = (expression);                                                               \
        QVERIFY2(zemvResult_.ok(), qPrintable(zemvResult_.errorString()));                                   \
    } while (false)
