// SPDX-License-Identifier: GPL-3.0-or-later
// balances: every account's working balances for a period, as the statements read them.
#include "app/cli/Cli.h"
#include "ledger/AccountCore.h"
#include "ledger/ControlCore.h"
#include "ledger/Database.h"
#include "ledger/IO.h"
#include "ledger/RecordSet.h"

namespace tarvo::cli {

namespace {

// Sums every account over the period and prints one tab-separated row per account. --from and --to
// are required, but --start may be left out; an absent --start stays an invalid QDate and is
// passed to SumAllAccounts as it is.
int runBalances(const CliArgs &args)
{
    const QDate start = args.date(QStringLiteral("start"));
    const QDate from = args.date(QStringLiteral("from"));
    const QDate to = args.date(QStringLiteral("to"));
    if (!from.isValid() || !to.isValid())
        throw CliError(QStringLiteral("balances: --from and --to are required"));

    // The ledger is opened read-only where the file is protected, and its version is not checked
    // here, unlike OpenCurrentLedger.
    const std::shared_ptr<Database> db = OpenLedger(args.ledgerPath(), OnDamage::Report, Access::ReadIfProtected);
    if (!db)
        return 1; // OpenLedger has said why
    // Checked here so the refusal is the command's failure, not a notice after an empty list.
    if (ControlCore(db).PLAccount() == 0)
        throw CliError(QStringLiteral("You MUST identify a profit and loss account before you can proceed"));
    AccountCore accounts(db);
    // The --balance-sheet flag reaches SumAllAccounts only as a bool. The sums are made before the
    // index is set and the rows are walked, because the loop prints YTDBalance and MonthBalance as
    // they stand after this call.
    accounts.SumAllAccounts(start, from, to, args.has(QStringLiteral("balance-sheet")));
    // The Number index gives the number order that the usage promises.
    accounts.SetIndex(QStringLiteral("Number"));
    // An empty account table prints nothing and still exits 0.
    if (accounts.Records() == 0)
        return 0;
    // The walk starts at FirstRecord and goes on while MoveUp(false) returns true. Each row prints
    // its amounts with two decimals through toPlain(2).
    for (bool on = accounts.FirstRecord(); on; on = accounts.MoveUp(false)) {
        Out(QStringLiteral("%1\t%2\t%3\t%4")
                .arg(AccountNumberText(accounts.Number()), Printable(accounts.Name()),
                     QString::fromStdString(accounts.YTDBalance().toPlain(2)),
                     QString::fromStdString(accounts.MonthBalance().toPlain(2))));
    }
    return 0;
}

const CliCommand balances{"balances",
                          "balances FILE [--start D] --from D --to D [--balance-sheet]",
                          "sum every account for the period (--start: the fiscal year's first day) and print "
                          "number, name, YTDBalance and MonthBalance in number order",
                          {"balance-sheet"},
                          &runBalances};

} // namespace

} // namespace tarvo::cli
