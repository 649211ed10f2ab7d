// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QTemporaryDir>

namespace tarvo::test {

// A temporary folder of the test's own, with the settings store and the runtime folder
// (XDG_CONFIG_HOME, XDG_RUNTIME_DIR) pointed into it and the clock reset. Files for the
// test go under path(); programs the test starts inherit the same folders.
class TestEnvironment {
public:
    TestEnvironment();
    ~TestEnvironment();
    QString path() const { return dir_.path(); }
    QString file(const QString &name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

// Path of a built program (tarvo, tarvo-cli) for tests that run it.
QString ProgramPath(const QString &name);

} // namespace tarvo::test
