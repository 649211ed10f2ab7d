// SPDX-License-Identifier: GPL-3.0-or-later
#include "journal/AccountRule.h"

#include "journal/EntrySession.h"
#include "journal/Journal.h"
#include "ledger/ControlCore.h"
#include "ledger/Database.h"
#include "sample/CompanyPlan.h"
#include "sample/LedgerGenerator.h"
#include "support/JournalFixture.h"
#include "support/LedgerFixture.h"
#include "support/ProcessHelpers.h"
#include "support/ScriptedUserInterface.h"

#include <gtest/gtest.h>
#include <map>

using namespace tarvo;
using namespace tarvo::test;

namespace {

// The three routes a voucher can take into the ledger: the entry window's session, the
// command-line post command, and the sample generator.
enum class Way { Window, CommandLine, Generator };

// One parameter set: the name used for the test, the route, the refused account and the fault the
// refusal must report.
struct RuleCase {
    const char *name;
    Way way;
    float number; // the refused account: 1020 a master, 3900 the profit and loss account
    // The fault the refusal must carry. The expected message is built from it with
    // AccountFaultText.
    AccountFault fault;
};

// Cash 1010, a master Bank 1020 over 1020.1, Profit and loss 3900 and Sales 4000; one
// voucher of 5.00 on the refused account against Sales, through each way into the ledger.
class PostingRuleTest : public ::testing::TestWithParam<RuleCase> {
protected:
    // Builds a fresh ledger file and opens a journal on it. Only the accounts a case refers to are
    // kept in ids; 1020.1 exists so that 1020 counts as a master account.
    void SetUp() override
    {
        path = MakeLedger(env, QStringLiteral("Books.mdb"), false);
        db = Database::open(path, QString());
        journal = std::make_unique<Journal>(db);
        const auto add = [&](float number, const char *name, int category) {
            return SaveTestAccount(journal->Accounts(), number, QString::fromUtf8(name), category);
        };
        add(1010, "Cash", Assets);
        ids[1020] = add(1020, "Bank", Assets);
        add(1020.1f, "Bank current", Assets);
        ids[3900] = add(3900, "Profit and loss", Equity);
        ids[4000] = add(4000, "Sales", Revenue);
        // Makes 3900 the profit and loss account, which is the second fault a line can hit.
        journal->Control().SetPLAccount(ids[3900]);
    }
    // Truncates the float number to the int key, so 1020 and 3900 find their IDs. A number missing
    // from ids would be inserted by operator[] with ID 0.
    int refused() { return ids[static_cast<int>(GetParam().number)]; }

    TestEnvironment env;
    ScriptedUserInterface ui;
    QString path;
    std::shared_ptr<Database> db;
    std::unique_ptr<Journal> journal;
    std::map<int, int> ids; // account number -> ID
};

} // namespace

TEST_P(PostingRuleTest, TheCoreRefusesTheLineWhicheverWayItComes)
{
    const RuleCase &c = GetParam();
    // The refused account number as text, "1020" or "3900", used in the entry line and on the
    // command line.
    const QString number = QString::number(static_cast<int>(c.number));
    const QString expected = AccountFaultText(c.fault, c.number);
    switch (c.way) {
    case Way::Window: {
        // The window's entry session, as Finish Voucher runs it.
        EntrySession session;
        // The refused line is entered first and accepted. The account rule is applied only when
        // Finish posts the voucher, not when the line is entered.
        session.Attach(db);
        ASSERT_EQ(session.Enter({refused(), number, QString(), QStringLiteral("5"), QString()}).Result,
                  EnterResult::Entered);
        const FinishResult result =
            session.Finish({QDate(2026, 3, 5), QStringLiteral("GJ-1"), QStringLiteral("Rule")},
                           {ids[4000], QStringLiteral("4000"), QString(), QString(), QStringLiteral("5")});
        // The post must fail, and Failure must carry exactly the rule's message.
        EXPECT_EQ(result.Post.Outcome, PostOutcome::Failed);
        EXPECT_EQ(result.Failure, expected);
        break;
    }
    case Way::CommandLine: {
        // Closes this process's journal and database before a separate process posts to the same
        // file, then reopens both afterwards for the shared checks below.
        journal.reset();
        db.reset();
        // Two balanced lines: "1020:-5" or "3900:-5" against "4000:5".
        const RunResult r = Cli({QStringLiteral("post"), path, QStringLiteral("--line"), number + QStringLiteral(":-5"),
                                 QStringLiteral("--line"), QStringLiteral("4000:5")});
        EXPECT_EQ(r.exitCode, 1);
        QString said = expected;
        // The command line prints the same message with only its first character lowercased,
        // prefixed by "--line: " and ended by a newline.
        said[0] = said[0].toLower();
        EXPECT_EQ(r.err, QStringLiteral("--line: ") + said + QLatin1Char('\n'));
        db = Database::open(path, QString());
        journal = std::make_unique<Journal>(db);
        break;
    }
    case Way::Generator: {
        VoucherPlan plan;
        plan.date = QDate(2026, 3, 5);
        plan.description = QStringLiteral("Rule");
        // A balanced pair of -5 and 5. The accounts are supplied below in the same order: the
        // refused account, then Sales.
        plan.lines = {{0, QStringLiteral("Rule"), Money(-5), false}, {1, QStringLiteral("Rule"), Money(5), false}};
        try {
            PostPlannedVoucher(*journal, plan, {refused(), ids[4000]});
            // Reached only if PostPlannedVoucher returned without throwing.
            ADD_FAILURE() << "the generator posted a refused line";
        } catch (const AccountRefused &refusal) {
            EXPECT_EQ(refusal.fault(), c.fault);
            EXPECT_EQ(refusal.text(), expected);
        }
        break;
    }
    }
    // Whatever the route, a refused voucher leaves no rows and uses up no voucher number.
    EXPECT_TRUE(StoredRows(*db).empty());
    EXPECT_EQ(journal->Control().NextVoucher(false), 1);
}

// Each instance is named from its name field, for example .../WindowMaster.
INSTANTIATE_TEST_SUITE_P(
    Ways, PostingRuleTest,
    ::testing::Values(RuleCase{"WindowMaster", Way::Window, 1020, AccountFault::Master},
                      RuleCase{"WindowProfitAndLoss", Way::Window, 3900, AccountFault::ProfitAndLoss},
                      RuleCase{"CommandLineMaster", Way::CommandLine, 1020, AccountFault::Master},
                      RuleCase{"CommandLineProfitAndLoss", Way::CommandLine, 3900, AccountFault::ProfitAndLoss},
                      RuleCase{"GeneratorMaster", Way::Generator, 1020, AccountFault::Master},
                      RuleCase{"GeneratorProfitAndLoss", Way::Generator, 3900, AccountFault::ProfitAndLoss}),
    [](const auto &info) { return std::string(info.param.name); });

namespace {

class WrittenLinesTest : public JournalFixture {};

} // namespace

// The rule holds for the lines a write touches: an edited voucher whose untouched line sits
// on an account that has since become the profit and loss account can still be saved, but
// not once that line is changed; a missing account is refused too.
TEST_F(WrittenLinesTest, OnlyTheLinesWrittenAreHeldToTheRule)
{
    const int number = postVoucher({{cash, -3}, {sales, 3}});
    journal->Control().SetPLAccount(sales);
    // The profit and loss account is moved onto Sales after the voucher is posted, so one stored
    // line now breaks the rule.
    ASSERT_TRUE(journal->LoadVoucher(v, number));
    PostRequest editing = request();
    editing.Editing = true;
    editing.EditVoucher = number;
    // With no line picked, marking the current line changed affects no line, so the write re-saves
    // voucher number unchanged.
    v.MarkCurrentChanged(); // no line picked: nothing changes
    EXPECT_EQ(journal->Write(v, editing), number);
    v.MarkPostedChanged();
    // Once every posted line is marked changed, the Sales line is written again and is refused.
    EXPECT_THROW(journal->Write(v, editing), AccountRefused);

    v.Clear();
    enter(cash, -1);
    // Account ID 4242 is not in the fixture's chart, so the write must report
    // AccountFault::Missing.
    enter(4242, 1);
    try {
        journal->Write(v, request());
        ADD_FAILURE() << "a line on a missing account was written";
    } catch (const AccountRefused &refusal) {
        EXPECT_EQ(refusal.fault(), AccountFault::Missing);
    }
    // Only the first voucher's two rows are stored; neither refused write added a row.
    EXPECT_EQ(rows().size(), 2u);
}
