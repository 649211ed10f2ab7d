// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

namespace tarvo {

class Database;
class PrintJob;

// The chart of accounts on paper, drawn on a job the caller has begun and ends. A master and
// its sub accounts stay together; a master's name carries " (MASTER)". An account whose
// category is gone discards the job and takes the fatal exit.

// By number, in two columns, each category under a ruled heading.
void PrintNumericListing(PrintJob &job, const std::shared_ptr<Database> &db);
// By name, one account a line with its number and category, a dotted leader between.
void PrintAlphabeticListing(PrintJob &job, const std::shared_ptr<Database> &db);

} // namespace tarvo
