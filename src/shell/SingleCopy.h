// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace tarvo {

// One running copy per user and settings folder. The first copy holds a lock file in the
// user's runtime folder (the temporary folder without one) until it ends; a lock left behind by a copy that crashed is
// taken over. Returns true when this process holds the lock (a second call in the same process is also true).
bool ClaimSingleCopy();

// The lock file's path (for the tests that start two copies).
QString SingleCopyLockPath();

} // namespace tarvo
