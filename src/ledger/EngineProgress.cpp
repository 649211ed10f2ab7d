// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/EngineProgress.h"

#include "ledger/Database.h"
#include "ledger/DbError.h"

#include <sqlite3.h>
#include <unordered_map>

namespace tarvo {

namespace {

// About a millisecond of the engine's work between ticks.
constexpr int TickEveryInstructions = 20000;

// The watch in force on each connection, so an inner one can hand back to the outer.
std::unordered_map<sqlite3 *, EngineTicks *> &watches()
{
    static std::unordered_map<sqlite3 *, EngineTicks *> map;
    return map;
}

} // namespace

EngineTicks::EngineTicks(Database &db, const Progress &progress, bool safe)
    : handle_(db.handle()), progress_(progress), safe_(safe)
{
    if (!progress_)
        return;
    auto &map = watches();
    if (const auto found = map.find(handle_); found != map.end())
        outer_ = found->second;
    install();
}

EngineTicks::~EngineTicks()
{
    if (!progress_)
        return;
    if (outer_) {
        outer_->install();
    } else {
        sqlite3_progress_handler(handle_, 0, nullptr, nullptr);
        watches().erase(handle_);
    }
}

void EngineTicks::install()
{
    watches()[handle_] = this;
    sqlite3_progress_handler(handle_, TickEveryInstructions, &EngineTicks::onTick, this);
}

int EngineTicks::onTick(void *self)
{
    auto *watch = static_cast<EngineTicks *>(self);
    try {
        Tick(watch->progress_, watch->safe_);
    } catch (const OperationCancelled &) {
        watch->cancelled_ = true;
        return 1;
    } catch (...) {
        // Nothing may unwind through the engine; the statement fails instead.
        return 1;
    }
    return 0;
}

void WithEngineTicks(Database &db, const Progress &progress, const std::function<void()> &work)
{
    EngineTicks ticks(db, progress, true);
    try {
        work();
    } catch (const DbError &) {
        if (ticks.cancelled())
            throw OperationCancelled();
        throw;
    }
    // A statement interrupted where its caller took the failure for damage, and went on.
    if (ticks.cancelled())
        throw OperationCancelled();
}

} // namespace tarvo
