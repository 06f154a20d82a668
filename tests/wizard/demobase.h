#pragma once

#include "data/dsn.h"

#include <QString>

#include <memory>

namespace WizardTest {

// The demo base folder (demo/make_demo.sh) in a fresh temporary folder, with
// its database open. setUp() returns false with *error when it cannot be
// built; *skip is set instead when the machine lacks the sqlite3 command.
struct DemoBase {
    QString base;
    std::unique_ptr<Zemv::DSN> dsn;

    bool setUp(QString *error, bool *skip);
};

} // namespace WizardTest
