// SPDX-License-Identifier: GPL-3.0-or-later
// Posts and edits vouchers on a ledger until it is killed, for the crash test. Each voucher
// is numbered by the ledger's counter; every line's description says which voucher it
// belongs to and how many lines that voucher has ("v12 3/5"), so a reader can tell a
// whole voucher from part of one. Prints "begin" before each posting or edit, "row" as each
// row is written, "commit" as the commit starts and "done N" once it has committed, so that
// the test can kill it at any of these moments.
//
//   voucher_poster LEDGER SEED
#include "journal/Journal.h"
#include "ledger/AccountCore.h"
#include "ledger/ControlCore.h"
#include "ledger/Database.h"

#include <QCoreApplication>
#include <cstdio>
#include <random>
#include <sqlite3.h>

using namespace tarvo;

namespace {

void say(const char *text, int number = -1)
{
    if (number < 0)
        std::printf("%s\n", text);
    else
        std::printf("%s %d\n", text, number);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    auto db = Database::open(QString::fromLocal8Bit(argv[1]), QString());
    sqlite3_update_hook(
        db->handle(), [](void *, int, const char *, const char *, sqlite3_int64) { say("row"); }, nullptr);
    sqlite3_commit_hook(
        db->handle(),
        [](void *) {
            say("commit");
            return 0;
        },
        nullptr);
    Journal journal(db);
    std::mt19937 random(static_cast<unsigned>(std::stoul(argv[2])));
    const auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };

    std::vector<int> accounts;
    for (bool more = journal.Accounts().FirstRecord(); more; more = journal.Accounts().MoveUp(false))
        accounts.push_back(journal.Accounts().ID());

    for (;;) {
        const int next = journal.Control().NextVoucher(false);
        Voucher voucher;
        PostRequest request;
        if (next > 1 && below(3) == 0) {
            // Move an amount between the first two lines of an earlier voucher and rewrite
            // all of its rows.
            const int number = 1 + below(next - 1);
            const std::optional<VoucherHeader> header = journal.LoadVoucher(voucher, number);
            if (!header)
                continue;
            // No line may become zero: that would make it a second balancing entry.
            Currency shift = Currency::fromUnits(1 + below(50));
            while ((voucher.Line(0).Amount - shift).isZero() || (voucher.Line(1).Amount + shift).isZero())
                shift += Currency::fromUnits(1);
            for (int row = 0; row < 2; ++row) {
                const VoucherLine line = voucher.Line(row);
                voucher.PickRow(row, journal.Resolver());
                voucher.Enter(line.Account, line.Description, row == 0 ? line.Amount - shift : line.Amount + shift);
            }
            voucher.MarkPostedChanged();
            request.Editing = true;
            request.EditVoucher = number;
            request.Header = *header;
        } else {
            const int lines = 2 + below(19);
            Currency total;
            for (int i = 1; i <= lines; ++i) {
                // Only the last line can be zero, as the one balancing entry.
                const Currency amount =
                    i < lines ? Currency::fromRaw((1 + below(1000000)) * (below(2) ? 100 : -100)) : -total;
                total += amount;
                voucher.Enter(accounts[static_cast<std::size_t>(below(static_cast<int>(accounts.size())))],
                              QStringLiteral("v%1 %2/%3").arg(next).arg(i).arg(lines), amount);
            }
            request.Header = {QDate(2026, 1 + below(12), 1 + below(28)), QStringLiteral("GJ-%1").arg(next),
                              QStringLiteral("v%1").arg(next)};
        }
        say("begin");
        const PostResult result = journal.Finish(voucher, request);
        if (result.Outcome != PostOutcome::Written)
            return 1;
        say("done", result.Voucher);
    }
}
