// SPDX-License-Identifier: GPL-3.0-or-later
#include "PeriodEndFixture.h"
#include "ledger/Database.h"
#include "ledger/IO.h"
#include "periodend/CloseYear.h"
#include "support/ProcessHelpers.h"

#include <QFile>
#include <QFileInfo>

using namespace tarvo;
using namespace tarvo::test;

namespace {

class PeriodEndCliTest : public PeriodEndTest {
protected:
    // In 2025 the bank has one cleared line (voucher 1) and two uncleared lines (vouchers 2 and
    // 3).
    void books()
    {
        voucher(1, QDate(2025, 1, 10), {{bank, "1200", true}, {capital, "-1200"}});
        voucher(2, QDate(2025, 3, 5), {{sales, "500"}, {bank, "-500"}});
        voucher(3, QDate(2025, 12, 20), {{bank, "-50"}, {payable, "50"}});
        voucher(4, QDate(2026, 1, 15), {{sales, "100"}, {cash, "-100"}});
    }
    // TARVO_PASSWORD opens the ledger and TARVO_EARLIER_PASSWORD opens the closed-year file.
    // TARVO_TODAY puts today before the end of 2025, so a close asks for confirmation.
    std::map<QString, QString> passwords(const QString &earlier = QStringLiteral("pw")) const
    {
        return {{QStringLiteral("TARVO_PASSWORD"), QStringLiteral("pw")},
                {QStringLiteral("TARVO_EARLIER_PASSWORD"), earlier},
                {QStringLiteral("TARVO_TODAY"), QStringLiteral("2025-11-01")}};
    }
    // Reopens the file with its password each time, so the books are read from disk.
    Books booksNow() { return BooksOf(*Database::open(path, QStringLiteral("pw"))); }
};

TEST_F(PeriodEndCliTest, ClosesAndMergesAnEncryptedLedger)
{
    books();
    ChangeFilePassword(path, QString(), QStringLiteral("pw"));
    const Books original = booksNow();
    const QString closed = env.file(QStringLiteral("BOOKS-2025.mdb"));

    // Before the year's end it asks; no is no.
    RunResult r = Cli({QStringLiteral("close"), path}, passwords(), "n\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(EarlyCloseText)) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(closed));

    r = Cli({QStringLiteral("close"), path, QStringLiteral("--yes")}, passwords());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // All six 2025 lines are copied, and the two uncleared bank lines from vouchers 2 and 3 are
    // kept in the ledger.
    EXPECT_EQ(r.out, QStringList{QStringLiteral("closed fiscal year 2025 into %1: 6 lines copied, 2 uncleared lines "
                                                "kept, balance forward voucher 3")
                                     .arg(closed)});
    // The closed file does not start with SQLite's plain header, so it is encrypted as the ledger
    // is.
    EXPECT_FALSE(FileBytes(closed).startsWith("SQLite format 3"));

    const QString taken = env.file(QStringLiteral("taken.mdb"));
    WriteBytes(taken, "mine");
    // --output names a file that already exists. The close is refused and the file's contents stay
    // as they were.
    r = Cli({QStringLiteral("close"), path, QStringLiteral("--output"), taken, QStringLiteral("--yes")}, passwords());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(AlreadyExistsText(taken))) << r.err.toStdString();
    EXPECT_EQ(FileBytes(taken), "mine");

    // Only the earlier file's password is wrong here, and the engine's message reaches stderr.
    r = Cli({QStringLiteral("merge"), path, closed}, passwords(QStringLiteral("wrong")));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("file is encrypted or is not a database"))) << r.err.toStdString();
    r = Cli({QStringLiteral("merge"), path, closed}, passwords());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out,
              QStringList{QStringLiteral("merged %1: 4 lines added, 4 balance-forward lines removed").arg(closed)});
    EXPECT_EQ(booksNow(), original);
}

TEST_F(PeriodEndCliTest, ListsAndTicksTheLinesOfAnAccount)
{
    books();
    // Looks up the ID of a voucher's bank line; reconcile --clear and --unclear take these IDs.
    const auto idOf = [&](int voucherNumber) {
        return QString::number(scalar(QStringLiteral("SELECT ID FROM Transactions WHERE Voucher = %1 AND Account = %2")
                                          .arg(voucherNumber)
                                          .arg(bank)));
    };
    const QString first = idOf(1), second = idOf(2), third = idOf(3);
    // The statement balance sums the cleared lines: 1200 from voucher 1. The account balance sums
    // all three: 1200 − 500 − 50 = 650. Both are shown in parentheses.
    RunResult r = Cli({QStringLiteral("reconcile"), path, QStringLiteral("--account"), QStringLiteral("1000")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, (QStringList{first + QStringLiteral("\t2025-01-10\tGJ-1\t1\t1200.00\tcleared\tLine"),
                                  second + QStringLiteral("\t2025-03-05\tGJ-2\t2\t-500.00\tuncleared\tLine"),
                                  third + QStringLiteral("\t2025-12-20\tGJ-3\t3\t-50.00\tuncleared\tLine"),
                                  QStringLiteral("Statement Balance\t(1,200.00)"),
                                  QStringLiteral("Account Balance\t(650.00)")}));

    // After ticking, the cleared lines are −500 and −50, so the statement balance is 550.00. The
    // account balance does not change.
    r = Cli({QStringLiteral("reconcile"), path, QStringLiteral("--account"), QStringLiteral("1000"),
             QStringLiteral("--clear"), second, QStringLiteral("--clear"), third, QStringLiteral("--unclear"), first});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out,
              (QStringList{QStringLiteral("Statement Balance\t550.00"), QStringLiteral("Account Balance\t(650.00)")}));
    EXPECT_EQ(linesOf(bank),
              (QStringList{QStringLiteral("2025-01-10 1200.00 0 0"), QStringLiteral("2025-03-05 -500.00 1 0"),
                           QStringLiteral("2025-12-20 -50.00 1 0")}));

    // Refused, nothing written: an account that is not reconcilable, a line of another
    // account, a line both ways.
    const QByteArray bytes = FileBytes(path);
    // A line of the capital account, which is not the account being reconciled.
    const QString other =
        QString::number(scalar(QStringLiteral("SELECT ID FROM Transactions WHERE Account = %1").arg(capital)));
    // Account 3000 is not reconcilable, the capital line belongs to another account, and the first
    // line is both cleared and uncleared. Each run must exit with 1.
    for (const QStringList &args :
         {QStringList{QStringLiteral("--account"), QStringLiteral("3000")},
          QStringList{QStringLiteral("--account"), QStringLiteral("1000"), QStringLiteral("--clear"), other},
          QStringList{QStringLiteral("--account"), QStringLiteral("1000"), QStringLiteral("--clear"), first,
                      QStringLiteral("--unclear"), first}}) {
        r = Cli(QStringList{QStringLiteral("reconcile"), path} + args);
        EXPECT_EQ(r.exitCode, 1) << args.join(QLatin1Char(' ')).toStdString();
    }
    EXPECT_EQ(FileBytes(path), bytes);
}

} // namespace
