// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QDateTime>

namespace tarvo::Clock {

// "Today" and "now" for every date rule. Tests set a fixed moment; the environment
// variable TARVO_TODAY (YYYY-MM-DD) does the same for scripted runs of the programs.
QDate Today();
QDateTime Now();
void Set(const QDateTime &moment);
void Reset();

} // namespace tarvo::Clock
