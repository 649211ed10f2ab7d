// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "reports/JournalSources.h"
#include "reports/PrintJob.h"
#include "reports/StatementSources.h"
#include "shell/UserInterface.h"

namespace tarvo {

// Runs a report on a job; when a record it needs is gone, the job is discarded before the
// fatal exit, so no half report reaches the printer or a file.
template <typename Build> void RunGuarded(PrintJob &job, int fatalCode, Build build)
{
    try {
        build();
    } catch (const MissingAccount &) {
        job.Abort();
        AccountNotFound(fatalCode);
    } catch (const MissingCategory &) {
        job.Abort();
        CategoryNotFound(fatalCode);
    }
}

} // namespace tarvo
