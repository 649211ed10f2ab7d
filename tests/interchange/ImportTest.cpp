// SPDX-License-Identifier: GPL-3.0-or-later
#include "InterchangeFixture.h"
#include "interchange/BooksExport.h"
#include "interchange/VoucherImport.h"
#include "journal/Journal.h"
#include "journal/PostingRules.h"
#include "journal/Voucher.h"
#include "ledger/ControlCore.h"
#include "ledger/Database.h"
#include "ledger/IO.h"
#include "ledger/LookupCore.h"
#include "sample/LedgerGenerator.h"
#include "shell/Progress.h"
#include "shell/TextUtil.h"

#include <QBuffer>

using namespace tarvo;
using namespace tarvo::test;

namespace {

// The ten columns in the order the CSV export writes them. Test rows also end in CRLF, matching
// the export.
const QString Header = QStringLiteral("voucher,date,folio,description,account number,account name,debit,credit,"
                                      "cleared,prior\r\n");

// Exports the whole books as CSV, with both period ends left open, into memory.
QString exportCsv(Database &db)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ExportBooks(db, {ExportFormat::Csv, {}, {}}, buffer);
    return QString::fromUtf8(buffer.data());
}

// The rows without their voucher numbers, in order.
QStringList withoutVouchers(const QString &csv)
{
    // Each kept row starts at its first comma, so "5,2026-02-03,..." becomes ",2026-02-03,...".
    // Rows from two ledgers can then be compared even though the importer numbers vouchers afresh.
    QStringList rows = csv.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (QString &row : rows)
        row = row.mid(row.indexOf(QLatin1Char(',')));
    return rows;
}

class ImportTest : public InterchangeTest {};

// The file's voucher labels "a" and "b" only group rows; the import numbers the vouchers 1 and 2.
// A debit of 850.00 is stored as -850.00, "yes" becomes 1, and the empty prior field on the third
// row becomes 0.
TEST_F(ImportTest, PostsEachVoucherAsTheGeneralJournalDoes)
{
    ControlCore(RequireLedger()).SetAutoComplete(true);
    const QString csv = Header + QStringLiteral("a,2026-02-03,G-7,Rent for February,5100.1,Rent,850.00,,no,no\r\n"
                                                "a,2026-02-03,G-7,\"Rent, paid\",1000,Bank,,850.00,yes,no\r\n"
                                                "b,2026-02-04,G-8,Takings,1000,Bank,120.50,,no,\r\n"
                                                "b,2026-02-04,G-8,Takings,4000,Sales,,120.50,no,\r\n");
    const ImportSummary summary = ImportVouchers(RequireLedger(), csv, false);
    EXPECT_EQ(summary.Vouchers, 2);
    EXPECT_EQ(summary.Lines, 4);
    EXPECT_EQ(summary.FirstVoucher, 1);
    EXPECT_EQ(summary.LastVoucher, 2);
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("1 2026-02-03 G-7 Rent for February %1 -850.00 0 0").arg(sub),
                                    QStringLiteral("1 2026-02-03 G-7 Rent, paid %1 850.00 1 0").arg(bank),
                                    QStringLiteral("2 2026-02-04 G-8 Takings %1 -120.50 0 0").arg(bank),
                                    QStringLiteral("2 2026-02-04 G-8 Takings %1 120.50 0 0").arg(sales)}));
    ControlCore control(RequireLedger());
    // After two imported vouchers the next free number is 3. The last general folio is the last
    // one imported.
    EXPECT_EQ(control.NextVoucher(false), 3);
    EXPECT_EQ(control.LastGeneralFolio(), QStringLiteral("G-8"));
    LookupCore lookup(RequireLedger());
    // The imported description is offered by lookup like one typed in the window; auto-complete
    // was switched on above.
    EXPECT_TRUE(lookup.AnyStartingWith(QStringLiteral("Rent, paid")));

    // A dry run checks the same and keeps nothing.
    const QByteArray before = FileBytes(path);
    // The dry run numbers its first voucher 3, after the two already kept. The file bytes and the
    // next voucher number show that it wrote nothing.
    EXPECT_EQ(ImportVouchers(RequireLedger(), csv, true).FirstVoucher, 3);
    EXPECT_EQ(FileBytes(path), before);
    EXPECT_EQ(ControlCore(RequireLedger()).NextVoucher(false), 3);
}

struct BadRow {
    const char *name;
    const char *row; // the third voucher's second row, after two good vouchers
    int line;
    QString reason;
};

class ImportRefusalTest : public ImportTest, public ::testing::WithParamInterface<BadRow> {};

// The two complete vouchers ahead of the bad row are refused along with it. The file is
// byte-for-byte unchanged and the ledger holds no lines at all.
TEST_P(ImportRefusalTest, NamesTheRowAndWritesNothing)
{
    const QString good = QStringLiteral("1,2026-02-03,,Rent,5100.1,,850.00,,no,no\r\n"
                                        "1,2026-02-03,,Rent,1000,,,850.00,no,no\r\n"
                                        "2,2026-02-04,,Sale,1000,,10.00,,no,no\r\n"
                                        "2,2026-02-04,,Sale,4000,,,10.00,no,no\r\n"
                                        "3,2026-02-05,,Stock,5000,,25.00,,no,no\r\n");
    const QString csv = Header + good + QString::fromUtf8(GetParam().row) + QStringLiteral("\r\n");
    const QByteArray before = FileBytes(path);
    try {
        ImportVouchers(RequireLedger(), csv, false);
        FAIL() << "imported";
    } catch (const ImportRefused &refused) {
        EXPECT_EQ(refused.line(), GetParam().line);
        EXPECT_EQ(refused.reason(), GetParam().reason);
    }
    EXPECT_EQ(FileBytes(path), before);
    EXPECT_EQ(lines(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ImportRefusalTest,
    ::testing::Values(
        BadRow{"Unbalanced", "3,2026-02-05,,Stock,1000,,,24.00,no,no", 6,
               QStringLiteral("voucher 3 does not balance: debits 25.00, credits 24.00")},
        BadRow{"UnknownAccount", "3,2026-02-05,,Stock,7777,,,25.00,no,no", 7,
               QStringLiteral("no account numbered \"7777\"")},
        BadRow{"MasterAccount", "3,2026-02-05,,Stock,5100,,,25.00,no,no", 7,
               QStringLiteral("Account 5100 is a master account; post to its sub accounts")},
        BadRow{"ProfitAndLoss", "3,2026-02-05,,Stock,3900,,,25.00,no,no", 7,
               QStringLiteral("Account 3900 is the profit and loss account")},
        BadRow{"BadDate", "3,2026-02-30,,Stock,1000,,,25.00,no,no", 7,
               QStringLiteral("not a date (YYYY-MM-DD): \"2026-02-30\"")},
        BadRow{"OtherDate", "3,2026-02-06,,Stock,1000,,,25.00,no,no", 7,
               QStringLiteral("voucher 3 is dated 2026-02-05 on line 6: a voucher has one date")},
        BadRow{"BadAmount", "3,2026-02-05,,Stock,1000,,,\"25,00\",no,no", 7,
               QStringLiteral("credit is not an amount: \"25,00\"")},
        BadRow{"NegativeAmount", "3,2026-02-05,,Stock,1000,,,-25.00,no,no", 7,
               QStringLiteral("credit is not an amount: \"-25.00\"")},
        BadRow{"SubCent", "3,2026-02-05,,Stock,1000,,,25.005,no,no", 7,
               QStringLiteral("credit 25.005 is finer than a cent: amounts are in whole cents")},
        BadRow{"BothSides", "3,2026-02-05,,Stock,1000,,1.00,25.00,no,no", 7,
               QStringLiteral("a line is either a debit or a credit, not both")},
        BadRow{"LongDescription", "3,2026-02-05,,Stock for the new shop on the corner of Main,1000,,,25.00,no,no", 7,
               DescriptionTooLongText},
        BadRow{"LongFolio", "3,2026-02-05,G-12345678901234,Stock,1000,,,25.00,no,no", 7, FolioTooLongText},
        BadRow{"ControlCharacter", "3,2026-02-05,,\"Stock\tpaid\",1000,,,25.00,no,no", 7, ControlCharacterText},
        BadRow{"LineBreak", "3,2026-02-05,,\"Stock\npaid\",1000,,,25.00,no,no", 7, ControlCharacterText},
        BadRow{"Prior", "3,2026-02-05,,Stock,1000,,,25.00,no,yes", 7,
               QStringLiteral("a line brought forward by a closing (prior) can't be imported")},
        BadRow{"Cleared", "3,2026-02-05,,Stock,1000,,,25.00,maybe,no", 7,
               QStringLiteral("cleared is yes or no, not \"maybe\"")},
        BadRow{"ShortRow", "3,2026-02-05,,Stock,1000,,,25.00", 7, QStringLiteral("8 fields where the header has 10")}),
    [](const auto &info) { return std::string(info.param.name); });

// The posting rules hold for an import as for the window: a date out of bounds names the
// voucher's first row.
TEST_F(ImportTest, TheDateLimitsHold)
{
    // Returns the refusal's full text, which begins with "line N: ", or an empty string when the
    // import goes through.
    const auto reason = [&](const char *date) {
        const QString csv = Header + QStringLiteral("1,2026-02-03,,Rent,5100.1,,850.00,,no,no\r\n"
                                                    "1,2026-02-03,,Rent,1000,,,850.00,no,no\r\n"
                                                    "2,%1,,Sale,1000,,10.00,,no,no\r\n"
                                                    "2,%1,,Sale,4000,,,10.00,no,no\r\n")
                                         .arg(QLatin1String(date));
        try {
            ImportVouchers(RequireLedger(), csv, false);
        } catch (const ImportRefused &refused) {
            return refused.text();
        }
        return QString();
    };
    EXPECT_EQ(reason("1899-12-31"),
              QStringLiteral("line 4: voucher 2: ") + VoucherDateFault(QDate(1899, 12, 31), QDate(2026, 12, 31)));
    EXPECT_EQ(reason("2028-01-01"),
              QStringLiteral("line 4: voucher 2: ") + VoucherDateFault(QDate(2028, 1, 1), QDate(2026, 12, 31)));
    // Both date refusals left the ledger empty, voucher 1 included.
    EXPECT_EQ(lines(), QStringList());
    // 2027-12-31 is accepted while 2028-01-01 is refused, which brackets the upper limit. This
    // call succeeds and does post its two vouchers.
    EXPECT_EQ(reason("2027-12-31"), QString());
}

TEST_F(ImportTest, AFileWithoutTheColumnsItNeedsIsRefused)
{
    const auto reason = [&](const QString &csv) {
        try {
            ImportVouchers(RequireLedger(), csv, false);
        } catch (const ImportRefused &refused) {
            return refused.text();
        }
        return QString();
    };
    EXPECT_EQ(reason(QString()), QStringLiteral("line 1: the file is empty; it needs a header row"));
    EXPECT_EQ(reason(QStringLiteral("voucher,date,account number,debit\r\n")),
              QStringLiteral("line 1: the column \"credit\" is missing"));
    EXPECT_EQ(reason(QStringLiteral("voucher,date,account number,debit,credit,colour\r\n")),
              QStringLiteral("line 1: unknown column \"colour\""));
}

// Export, import into a ledger of the same chart, export again: the same lines.
TEST_F(ImportTest, ARoundTripKeepsEveryLine)
{
    // The copy is generated with the same seed and account count but with no lines. Both ledgers
    // then share the chart that the account numbers in the export refer to.
    GeneratorOptions options;
    options.lines = 1500;
    options.seed = 7;
    options.accounts = 120;
    const QString original = env.file(QStringLiteral("original.mdb"));
    const QString copy = env.file(QStringLiteral("copy.mdb"));
    ASSERT_TRUE(GenerateLedger(original, options));
    options.lines = 0;
    ASSERT_TRUE(GenerateLedger(copy, options));

    const QString exported = exportCsv(*Database::open(original, QString()));
    const auto db = Database::open(copy, QString());
    {
        // Stopped, an export ends part way and an import keeps nothing.
        ui.cancelAtStep(QStringLiteral("export"));
        {
            ProgressScope exporting(QStringLiteral("Exporting"), true);
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            EXPECT_THROW(ExportBooks(*Database::open(original, QString()), {ExportFormat::Csv, {}, {}}, buffer,
                                     exporting.progress()),
                         OperationCancelled);
        }
        const QByteArray before = FileBytes(copy);
        // The import runs through its posting steps and is stopped at the commit. The unchanged
        // bytes show that the vouchers posted before the stop are not kept.
        ui.cancelAtStep(QStringLiteral("commit"));
        ProgressScope importing(QStringLiteral("Importing"), true);
        EXPECT_THROW(ImportVouchers(db, exported, false, importing.progress()), OperationCancelled);
        EXPECT_EQ(FileBytes(copy), before);
        // The import reported at least two "post" steps before it was stopped, so the stop came
        // after real posting work.
        EXPECT_GE(ui.progresses().back().steps.count(QStringLiteral("post")), 2)
            << ui.progresses().back().steps.join(QLatin1Char(' ')).toStdString();
        ui.cancelAtStep(QString());
    }
    const ImportSummary summary = ImportVouchers(db, exported, false);
    // Every one of the 1500 generated lines is imported.
    EXPECT_EQ(summary.Lines, 1500);
    const QString again = exportCsv(*db);
    EXPECT_EQ(withoutVouchers(again), withoutVouchers(exported));
    // Rows ending ",yes,no" are cleared and not prior. At least one survives the round trip, so
    // the cleared flag is not dropped.
    EXPECT_GT(again.count(QStringLiteral(",yes,no\r\n")), 0) << "cleared lines kept";
}

} // namespace
