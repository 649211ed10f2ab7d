// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/Progress.h"

struct sqlite3;

namespace tarvo {

class Database;

// While alive, the engine ticks progress from inside the connection's long statements (an
// integrity check, an export, a large copy), so a window stays painted through them. These
// ticks never stop the work; an inner watch on the same connection takes over until it ends.
class EngineTicks {
public:
    EngineTicks(Database &db, const Progress &progress, bool safe = false);
    ~EngineTicks();
    EngineTicks(const EngineTicks &) = delete;
    EngineTicks &operator=(const EngineTicks &) = delete;

    // Whether a tick asked to stop and the engine interrupted its statement for it.
    bool cancelled() const { return cancelled_; }

private:
    static int onTick(void *self);
    void install();

    sqlite3 *handle_;
    Progress progress_;
    bool safe_;
    bool cancelled_ = false;
    EngineTicks *outer_ = nullptr;
};

// Runs work under engine ticks that may stop it: a request to stop interrupts the running
// statement, which the engine undoes like any failed one, and OperationCancelled leaves work.
void WithEngineTicks(Database &db, const Progress &progress, const std::function<void()> &work);

} // namespace tarvo
