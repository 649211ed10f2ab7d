// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <memory>

namespace tarvo {

class Database;
class PrintJob;

// The printed journal reports, drawn on a job the caller has begun (BeginPrintJob, a
// surface, a PrintJob) and ends. A line whose account is gone discards the job and takes
// the fatal exit; a cancelled job throws ReportCancelled.

// Every voucher of the period with its lines; nothing when the period has no lines.
void PrintPostingReport(PrintJob &job, const std::shared_ptr<Database> &db, const QDate &first, const QDate &last);

// Every account that is not a master, with its lines of the period, its balance before the
// period, the net change and the balance after; accounts without lines are left out.
void PrintTransactionReport(PrintJob &job, const std::shared_ptr<Database> &db, const QDate &first, const QDate &last);

// One account's lines with a running balance. standalone: the account is the job's only
// report (every heading is a page header); otherwise several accounts share the job and an
// account starts on the page in hand when eight more lines fit.
void PrintAccountRecapitulation(PrintJob &job, const std::shared_ptr<Database> &db, int account, const QDate &first,
                                const QDate &last, bool standalone);

} // namespace tarvo
