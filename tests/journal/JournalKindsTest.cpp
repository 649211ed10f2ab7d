// SPDX-License-Identifier: GPL-3.0-or-later
#include "journal/JournalKinds.h"

#include "ledger/ControlCore.h"
#include "support/JournalFixture.h"

using namespace tarvo;
using namespace tarvo::test;

namespace {

struct FolioCase {
    const char *name;
    JournalMode mode;
    bool deposit;
    const char *folio;
    const char *lastFolio;  // the journal's counter afterwards (for a deposit the deposit folio)
    const char *startsWith; // what the folio box then starts with
    int lastCheckNumber;    // the Check Register's counter afterwards
};

class FolioRules : public JournalFixture, public ::testing::WithParamInterface<FolioCase> {};

} // namespace

// What posting leaves in a journal's counter and what entering the journal then offers.
TEST_P(FolioRules, PostingStoresTheFolioTheJournalCounts)
{
    const FolioCase &c = GetParam();
    ControlCore &control = journal->Control();
    control.SetLastCheckNumber(1004);
    StoreFolio(control, c.mode, c.deposit, QString::fromUtf8(c.folio));
    EXPECT_EQ(LastFolioOf(control, c.mode, c.deposit), QString::fromUtf8(c.lastFolio));
    EXPECT_EQ(StartingFolio(control, c.mode), QString::fromUtf8(c.startsWith));
    EXPECT_EQ(control.LastCheckNumber(), c.lastCheckNumber);
}

INSTANTIATE_TEST_SUITE_P(
    Journals, FolioRules,
    ::testing::Values(FolioCase{"General", JournalMode::General, false, "GJ-9", "GJ-9", "GJ-9", 1004},
                      FolioCase{"Cash", JournalMode::Cash, false, "CJ-3", "CJ-3", "CJ-3", 1004},
                      FolioCase{"CreditCard", JournalMode::CreditCard, false, "CC-12", "CC-12", "CC-12", 1004},
                      FolioCase{"Sales", JournalMode::Sales, false, "SJ-40", "SJ-40", "SJ-40", 1004},
                      FolioCase{"Check", JournalMode::CheckRegister, false, " 1005 ", "1005", "1006", 1005},
                      FolioCase{"CheckText", JournalMode::CheckRegister, false, "cash", "1004", "1005", 1004},
                      FolioCase{"CheckZero", JournalMode::CheckRegister, false, "0", "1004", "1005", 1004},
                      FolioCase{"Deposit", JournalMode::CheckRegister, true, "DEP-7", "DEP-7", "1005", 1004}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(JournalKinds, OneEntryPerJournalNamedOnTheCommandLine)
{
    ASSERT_EQ(JournalKinds().size(), 5u);
    for (const JournalKind &kind : JournalKinds()) {
        EXPECT_EQ(&KindOf(kind.Mode), &kind);
        EXPECT_EQ(JournalNamed(QStringLiteral(" %1 ").arg(QString::fromLatin1(kind.Name).toUpper())), kind.Mode);
        // Every journal but the General Journal has its default account and its fatal code.
        EXPECT_EQ(kind.DefaultAccount == nullptr, kind.Mode == JournalMode::General);
        EXPECT_EQ(kind.MissingAccountCode == 0, kind.Mode == JournalMode::General);
    }
    EXPECT_FALSE(JournalNamed(QStringLiteral("payroll")));
    EXPECT_EQ(CheckNumberOf(QStringLiteral("2147483648")), std::nullopt);
}
