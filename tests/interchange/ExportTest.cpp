// SPDX-License-Identifier: GPL-3.0-or-later
#include "InterchangeFixture.h"
#include "interchange/BooksExport.h"
#include "ledger/Database.h"
#include "ledger/IO.h"

#include <QBuffer>

using namespace tarvo;
using namespace tarvo::test;

namespace {

// Adds one helper to the interchange fixture: it runs an export into memory and hands back its
// lines.
class ExportTest : public InterchangeTest {
protected:
    // The export is written to a QBuffer, decoded as UTF-8 and split on '\n' only. CSV rows
    // therefore keep their trailing '\r', and the final line break leaves an empty last element,
    // as the expected lists show. A null from or to date means that end of the period is left
    // open.
    QStringList exported(ExportFormat format, const QDate &from = {}, const QDate &to = {})
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        ExportBooks(*RequireLedger(), {format, from, to}, buffer);
        return QString::fromUtf8(buffer.data()).split(QLatin1Char('\n'));
    }
};

// The stored sign decides the CSV side. The bank's -1500.00 comes out as a debit of 1500.00, and
// +12.3456 comes out as a credit. All four decimals are kept rather than rounded.
TEST_F(ExportTest, CsvHasOneQuotedRowPerLine)
{
    line(bank, QDate(2026, 1, 31), "-1500.00", QStringLiteral("Closing"), true, -1, QStringLiteral("Balance Forward"));
    // Only the one line written so far is marked prior, and the assert checks that exactly one row
    // changed. This keeps the two later lines at prior "no".
    ASSERT_EQ(RequireLedger()->execute(QStringLiteral("UPDATE Transactions SET Prior = 1")), 1);
    // The description holds a comma and quotes, so the CSV writer wraps it in quotes and doubles
    // the inner ones.
    line(bank, QDate(2026, 2, 3), "12.3456", QStringLiteral("1001"), false, 5, QStringLiteral("Mill, \"the\""));
    line(supplies, QDate(2026, 2, 3), "-12.3456", QStringLiteral("1001"), true, 5, QStringLiteral("Flour"));
    EXPECT_EQ(exported(ExportFormat::Csv),
              (QStringList{QStringLiteral("voucher,date,folio,description,account number,account name,debit,credit,"
                                          "cleared,prior\r"),
                           QStringLiteral("-1,2026-01-31,Closing,Balance Forward,1000,Bank,1500.00,,yes,yes\r"),
                           QStringLiteral("5,2026-02-03,1001,\"Mill, \"\"the\"\"\",1000,Bank,,12.3456,no,no\r"),
                           QStringLiteral("5,2026-02-03,1001,Flour,5000,Supplies,12.3456,,yes,no\r"), QString()}));
}

// The journal format reverses the stored sign: bank +850.00 is written as -850.00. It declares
// each account once, with its category path, and nests the sub account under its master.
TEST_F(ExportTest, TheJournalNamesEveryAccountOnceAndTurnsTheSign)
{
    const auto db = RequireLedger();
    // Names with what the journal reserves, and two accounts that share a number (an old file).
    db->execute(QStringLiteral("UPDATE Accounts SET Name = 'Rent: Main  St; (old)' WHERE ID = ?1"), {sub});
    db->execute(QStringLiteral("UPDATE Categories SET Name = 'COSTS:\tOTHER' WHERE ID = 6"));
    // Copies the Sales account into ID 99 under the same number. The journal tells the two apart
    // by adding " (ID 99)" to the second name.
    db->execute(QStringLiteral("INSERT INTO Accounts (ID, Number, Name, Category, Type) SELECT 99, Number, Name, "
                               "Category, Type FROM Accounts WHERE ID = ?1"),
                {sales});
    // The folio "10)1" comes out as "(10]1)", and the description's brackets turn into parentheses
    // in the posting note. Both are shown in the expected lines below.
    line(bank, QDate(2026, 2, 3), "850.00", QStringLiteral("10)1"), true, 4, QStringLiteral("Rent [Feb]"));
    line(sub, QDate(2026, 2, 3), "-850.00", QStringLiteral("10)1"), true, 4, QStringLiteral("Rent; Feb"));
    // Voucher 5 mixes a cleared line with an uncleared one. Only the cleared posting carries "*",
    // while voucher 4, cleared throughout, has "*" on the transaction line.
    line(bank, QDate(2026, 2, 4), "-99.5", QString(), true, 5, QStringLiteral("Sale"));
    // An empty description gives the posting no "; note" part.
    line(99, QDate(2026, 2, 4), "99.5", QString(), false, 5, QString());
    // In the names, ':' becomes '-', ';' becomes ',', a tab becomes a space and a double space
    // shrinks to one. Amounts always show two decimals, so -99.5 becomes 99.50.
    EXPECT_EQ(
        exported(ExportFormat::Ledger),
        (QStringList{QStringLiteral("tag voucher"),
                     QString(),
                     QStringLiteral("account Assets:ASSETS:1000 Bank"),
                     QStringLiteral("account Liabilities:LIABILITIES:2100 Card"),
                     QStringLiteral("account Equity:EQUITY:3800 Income Summary"),
                     QStringLiteral("account Equity:EQUITY:3900 Profit and Loss"),
                     QStringLiteral("account Revenue:REVENUE:4000 Sales"),
                     QStringLiteral("account Revenue:REVENUE:4000 Sales (ID 99)"),
                     QStringLiteral("account Expenses:COSTS- OTHER:5000 Supplies"),
                     QStringLiteral("account Expenses:COSTS- OTHER:5100 Premises"),
                     QStringLiteral("account Expenses:COSTS- OTHER:5100 Premises:5100.1 Rent- Main St, (old)"),
                     QString(),
                     QStringLiteral("2026-02-03 * (10]1) Rent [Feb]"),
                     QStringLiteral("    ; voucher: 4"),
                     QStringLiteral("    Assets:ASSETS:1000 Bank  -850.00  ; Rent (Feb)"),
                     QStringLiteral("    Expenses:COSTS- OTHER:5100 Premises:5100.1 Rent- Main St, (old)  850.00  "
                                    "; Rent; Feb"),
                     QString(),
                     QStringLiteral("2026-02-04 Sale"),
                     QStringLiteral("    ; voucher: 5"),
                     QStringLiteral("    * Assets:ASSETS:1000 Bank  99.50  ; Sale"),
                     QStringLiteral("    Revenue:REVENUE:4000 Sales (ID 99)  -99.50"),
                     QString(),
                     QString()}));
}

TEST_F(ExportTest, TheLinesBroughtForwardAreOneOpeningTransaction)
{
    // What a closing leaves: a balance forward that carries the cleared bank, and an old
    // uncleared check kept under its own voucher.
    line(bank, QDate(2025, 12, 31), "-1000.00", QStringLiteral("Closing"), true, 9, QStringLiteral("Balance Forward"));
    line(incomeSummary, QDate(2025, 12, 31), "950.00", QStringLiteral("Closing"), false, 9,
         QStringLiteral("Balance Forward"));
    line(bank, QDate(2025, 12, 20), "50.00", QStringLiteral("1042"), false, 3, QStringLiteral("Old check"));
    // Marks every line so far as prior, both the balance forward of voucher 9 and the old check of
    // voucher 3. Only the fee vouchers added afterwards stay ordinary.
    RequireLedger()->execute(QStringLiteral("UPDATE Transactions SET Prior = 1"));
    line(bank, QDate(2026, 1, 5), "10.00", QString(), false, 10, QStringLiteral("Fee"));
    line(supplies, QDate(2026, 1, 5), "-10.00", QString(), false, 10, QStringLiteral("Fee"));
    const QStringList all = exported(ExportFormat::Ledger);
    // All prior lines become one transaction headed by the closing's date, folio and description,
    // even though the old check is dated 2025-12-20.
    const qsizetype opening = all.indexOf(QStringLiteral("2025-12-31 (Closing) Balance Forward"));
    ASSERT_GE(opening, 0) << all.join(QLatin1Char('\n')).toStdString();
    // The next four lines are the three postings and the blank line that ends the transaction. The
    // amounts balance: -50.00 + 1000.00 - 950.00 = 0. The uncleared check has no '*', so the
    // transaction line carries none.
    EXPECT_EQ(
        all.mid(opening + 1, 4),
        (QStringList{QStringLiteral("    Assets:ASSETS:1000 Bank  -50.00  ; Old check"),
                     QStringLiteral("    * Assets:ASSETS:1000 Bank  1000.00  ; Balance Forward"),
                     QStringLiteral("    Equity:EQUITY:3800 Income Summary  -950.00  ; Balance Forward"), QString()}));
    EXPECT_TRUE(all.contains(QStringLiteral("2026-01-05 Fee")));
    // A period after the close leaves the opening out; one that holds it keeps it.
    EXPECT_FALSE(exported(ExportFormat::Ledger, QDate(2026, 1, 1))
                     .contains(QStringLiteral("2025-12-31 (Closing) Balance Forward")));
    // An end date of 2025-12-31 falls before the fee's date, so the fee transaction is left out of
    // the export.
    EXPECT_FALSE(exported(ExportFormat::Ledger, {}, QDate(2025, 12, 31)).contains(QStringLiteral("2026-01-05 Fee")));
}

} // namespace
