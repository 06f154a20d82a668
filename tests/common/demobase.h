#pragma once

#include "data/dsn.h"
#include "data/tablelist.h"

#include <QString>
#include <QTest>

#include <memory>

namespace ZemvTest {

// The demo base folder (demo/make_demo.sh) in a fresh temporary folder, with
// its table list read and its database open. setUp() returns false with
// *error when it cannot be built; *skip is set instead when the machine
// lacks the sqlite3 command.
struct DemoBase {
    QString base;
    Zemv::TableList tables;
    std::unique_ptr<Zemv::DSN> dsn;

    bool setUp(QString *error, bool *skip);
};

} // namespace ZemvTest

// Sets `demo` up inside a test function: skips the test on a machine
// without sqlite3, fails it when the base cannot be built.
#define ZEMV_SET_UP_DEMO(demo)                                                                                       \
    do {                                                                                                             \
        QString demoError_;                                                                                          \
        bool demoSkip_ = false;                                                                                      \
        if (!(demo).setUp(&demoError_, &demoSkip_)) {                                                                \
            if (demoSkip_)                                                                                           \
                QSKIP(qPrintable(demoError_));                                                                       \
            QFAIL(qPrintable(demoError_));                                                                           \
        }                                                                                                            \
    } while (false)
