// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/AccountCore.h"
#include "ledger/CategoryCore.h"
#include "ledger/ControlCore.h"
#include "ledger/DbError.h"
#include "ledger/IO.h"
#include "ledger/LookupCore.h"
#include "ledger/Refusal.h"
#include "shell/TextUtil.h"
#include "support/StoreFixture.h"

#include <functional>

using namespace tarvo;
using test::Money;

namespace {

// Expected refusal and prompt texts, shared by several tests; they must match the store's wording
// character for character, line breaks included.
const QString RangeText = QStringLiteral("Account number must be between 1000 and 9999.9");
const QString NoMasterText =
    QStringLiteral("This sub account has no master account. You must create a master account first.");
// Asked as an exclamation question when a new sub account's master already holds transactions;
// MasterWithLines answers it Yes or No.
const QString MoveText = QStringLiteral(
    "All transactions in this account's master account\nwill be moved to the new sub-account you're creating.");

// An account as the file holds it.
struct Row {
    // Columns read back by Chart::row, in the order of its SELECT. A default Row, all zero with an
    // empty name, comes back when no account has the ID.
    float number = 0;
    QString name;
    int category = 0;
    int type = 0;
    bool master = false;
    int parent = 0;
    bool reconcilable = false;
};

// Fixture for account tests. It builds AccountRecords, saves and deletes through AccountCore while
// collecting refusals, and reads rows back with plain SQL so the checks do not depend on
// AccountCore's own reads.
class Chart : public test::StoreTest {
protected:
    // Names the account from its number, e.g. 1000.1 gives "Account " plus
    // AccountNumberText(1000.1). For an existing id it copies the stored Master flag, so an edit
    // keeps the flag the file holds.
    AccountRecord record(float number, int category, int id = 0)
    {
        AccountRecord r;
        r.ID = id;
        r.Number = number;
        r.Name = QStringLiteral("Account %1").arg(AccountNumberText(number));
        r.Category = category;
        if (id != 0)
            r.Master = row(id).master;
        return r;
    }

    // Saves through a fresh store, as the Accounts window does; a refusal gives 0 and its
    // text joins refused.
    int save(AccountRecord r, bool editing = false)
    {
        AccountCore accounts;
        // r is this function's own copy, so changes SaveAccount makes to it, such as Parent, are
        // lost to the caller; tests that check r call SaveAccount themselves.
        return refusing([&] { return accounts.SaveAccount(r, editing); });
    }
    // Deletes the account; a refusal gives false and its text joins refused.
    bool remove(AccountCore &accounts)
    {
        // The bool travels through refusing as 1 or 0, so a refusal and a plain false both come
        // back as false; only a refusal adds text to refused.
        return refusing([&] { return accounts.DeleteRecord() ? 1 : 0; }) != 0;
    }
    // Only Refusal is caught. A DbError or a fatal exit still propagates, which the EXPECT_THROW
    // checks in AFailedWriteUndoesTheWholeSave and SavedRowsCarryTheirCategorysType rely on.
    int refusing(const std::function<int()> &work)
    {
        try {
            return work();
        } catch (const Refusal &refusal) {
            refused << refusal.text();
            return 0;
        }
    }

    // Reads the account straight from the ledger and narrows Number from the stored real to float,
    // so comparisons with literals like 1100.1f match.
    Row row(int id)
    {
        Statement s = RequireLedger()->prepare(QStringLiteral(
            "SELECT Number, Name, Category, Type, Master, Parent, Reconcilable FROM Accounts WHERE ID = ?"));
        s.bindInt64(1, id);
        Row r;
        if (s.step())
            r = {static_cast<float>(s.real(0)),
                 s.text(1),
                 static_cast<int>(s.int64(2)),
                 static_cast<int>(s.int64(3)),
                 s.int64(4) != 0,
                 static_cast<int>(s.int64(5)),
                 s.int64(6) != 0};
        return r;
    }

    // Finds an account's ID by its exact number, for cases that name the account by number rather
    // than by ID.
    int idOf(float number)
    {
        return static_cast<int>(RequireLedger()
                                    ->queryValue(QStringLiteral("SELECT ID FROM Accounts WHERE Number = ?"), {number})
                                    .toInt64());
    }
    std::int64_t linesOn(int account)
    {
        // Counts the transaction lines booked to the account.
        return scalar(QStringLiteral("SELECT COUNT(*) FROM Transactions WHERE Account = ") + QString::number(account));
    }
    std::int64_t accountCount() { return scalar(QStringLiteral("SELECT COUNT(*) FROM Accounts")); }
    // Tests call this repeatedly and expect the same value while nothing is saved, so passing
    // false must leave the counter as it is.
    int nextAccountID() { return ControlCore().NextAccountID(false); }

    // Texts of the refusals caught by refusing, in order; each test starts with it empty.
    QStringList refused;
};

} // namespace

// One account number to try, its category, and whether the save should succeed.
struct RangeCase {
    const char *name;
    float number;
    int category;
    bool saved;
};

class AccountNumbers : public Chart, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(AccountNumbers, MustLieFrom1000ToBelow10000)
{
    const RangeCase &c = GetParam();
    // The 9999 master lets 9999.9 save as a sub account. When a case is refused, the count stays
    // at this one account.
    const int master = addAccount(9999, QStringLiteral("Suspense"), test::Expenses);
    const int id = save(record(c.number, c.category));
    if (!c.saved) {
        EXPECT_EQ(id, 0);
        EXPECT_EQ(refused, QStringList{RangeText});
        EXPECT_EQ(accountCount(), 1);
        return;
    }
    ASSERT_NE(id, 0);
    EXPECT_EQ(row(id).number, c.number);
    // Only the sub account number gets a parent; 1000 is saved as an ordinary account.
    EXPECT_EQ(row(id).parent, c.number == 9999.9f ? master : 0);
}

// JustBelow puts the lower bound at 1000 exactly, and NoNumber shows that 0 is refused with the
// same range text as any other number.
INSTANTIATE_TEST_SUITE_P(Cases, AccountNumbers,
                         ::testing::Values(RangeCase{"Below", 999, test::Assets, false},
                                           RangeCase{"JustBelow", 999.99f, test::Assets, false},
                                           RangeCase{"Above", 10000, test::Expenses, false},
                                           RangeCase{"NoNumber", 0, test::Assets, false},
                                           RangeCase{"Negative", -1000, test::Assets, false},
                                           RangeCase{"Lowest", 1000, test::Assets, true},
                                           RangeCase{"HighestSubAccount", 9999.9f, test::Expenses, true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Chart, DuplicateNumbersAreRefusedUnlessTheAccountKeepsItsOwn)
{
    const int cash = addAccount(1000, QStringLiteral("Cash"), test::Assets);
    const int bank = addAccount(1100, QStringLiteral("Bank"), test::Assets);
    EXPECT_EQ(save(record(1000, test::Assets)), 0);
    // Editing an account keeps its own number without complaint. Only a number held by a different
    // account is a duplicate, whether the saving account is new or edited.
    AccountRecord rename = record(1000, test::Assets, cash);
    rename.Name = QStringLiteral("Cash on hand");
    EXPECT_EQ(save(rename, true), cash);
    EXPECT_EQ(save(record(1000, test::Assets, bank), true), 0);
    EXPECT_EQ(refused, (QStringList{"Duplicate Account Number", "Duplicate Account Number"}));
    EXPECT_EQ(row(cash).name, "Cash on hand");
    // Bank's refused edit left its row unchanged.
    EXPECT_EQ(row(bank).number, 1100.0f);
}

struct SequenceCase {
    const char *name;
    float number;
    int category;
    float editing; // number of the account being edited; 0 for a new one
    bool saved;
};

class AccountOrder : public Chart, public ::testing::WithParamInterface<SequenceCase> {};

// Account numbers and the category order run together.
TEST_P(AccountOrder, CategoryMustLieBetweenItsNeighbours)
{
    const SequenceCase &c = GetParam();
    // The three accounts fix the order Assets at 1000, Liabilities at 2000 and Revenue at 4000,
    // and a saved number must fit that order.
    addAccount(1000, QStringLiteral("Cash"), test::Assets);
    addAccount(2000, QStringLiteral("Loan"), test::Liabilities);
    addAccount(4000, QStringLiteral("Sales"), test::Revenue);
    const int editing = c.editing == 0 ? 0 : idOf(c.editing);
    const int id = save(record(c.number, c.category, editing), editing != 0);
    EXPECT_EQ(id != 0, c.saved);
    EXPECT_EQ(refused, c.saved ? QStringList() : QStringList{"Account category is out of sequence"});
}

// For example, 3000 Equity fits between the liability at 2000 and the revenue at 4000, while 3000
// Assets follows a liability and is refused. EditedIntoTheNextCategory turns Loan at 2000 into
// Revenue, which fits between Cash and Sales.
INSTANTIATE_TEST_SUITE_P(Cases, AccountOrder,
                         ::testing::Values(SequenceCase{"AssetAfterAsset", 1500, test::Assets, 0, true},
                                           SequenceCase{"LiabilityBeforeLiability", 1500, test::Liabilities, 0, true},
                                           SequenceCase{"EquityBeforeLiability", 1500, test::Equity, 0, false},
                                           SequenceCase{"EquityBetween", 3000, test::Equity, 0, true},
                                           SequenceCase{"AssetAfterLiability", 3000, test::Assets, 0, false},
                                           SequenceCase{"ExpenseAtTheEnd", 5000, test::Expenses, 0, true},
                                           SequenceCase{"LiabilityAtTheEnd", 5000, test::Liabilities, 0, false},
                                           SequenceCase{"ExpenseBeforeRevenue", 3000, test::Expenses, 0, false},
                                           SequenceCase{"EditedIntoTheNextCategory", 2000, test::Revenue, 2000, true},
                                           SequenceCase{"EditedPastItsNeighbour", 1000, test::Expenses, 1000, false},
                                           SequenceCase{"EditedAndMovedToTheEnd", 5000, test::Expenses, 1000, true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Chart, SubAccountNeedsItsMaster)
{
    const int bank = addAccount(1100, QStringLiteral("Bank"), test::Assets);
    // Taken before the refused saves, to show that neither used up an account ID.
    const int next = nextAccountID();
    EXPECT_EQ(save(record(1000.1f, test::Assets)), 0);
    // An account cannot become a sub account of itself.
    EXPECT_EQ(save(record(1100.1f, test::Assets, bank), true), 0);
    EXPECT_EQ(refused, (QStringList{NoMasterText, NoMasterText}));
    EXPECT_EQ(accountCount(), 1);
    EXPECT_EQ(nextAccountID(), next);
    // The refused edit neither made Bank a master nor changed its number.
    EXPECT_FALSE(row(bank).master);
    EXPECT_EQ(row(bank).number, 1100.0f);
}

TEST_F(Chart, AMasterWithSubAccountsStaysAWholeNumber)
{
    const int bank = addAccount(1000, QStringLiteral("Bank"), test::Assets);
    addAccount(1000.1f, QStringLiteral("Current"), test::Assets);
    addAccount(1500, QStringLiteral("Cash"), test::Assets);
    // Bank already has sub account 1000.1, so turning it into 1500.1 under Cash is refused, and
    // Cash is not flagged as a master either.
    EXPECT_EQ(save(record(1500.1f, test::Assets, bank), true), 0);
    EXPECT_EQ(refused, QStringList{"A master account can't become a sub account"});
    EXPECT_EQ(row(bank).number, 1000.0f);
    EXPECT_EQ(row(bank).parent, 0);
    EXPECT_FALSE(row(idOf(1500)).master);
}

// Each test starts with master account 1000 holding three posted lines, which makes adding a sub
// account ask whether to move them.
class MasterWithLines : public Chart {
protected:
    void SetUp() override
    {
        Chart::SetUp();
        master = addAccount(1000, QStringLiteral("Bank"), test::Assets);
        for (int i = 1; i <= 3; ++i)
            post(master, QDate(2026, 1, i), Money("-10"), i);
        // Taken after posting, so tests can tell whether a save used up an ID.
        next = nextAccountID();
    }
    int master = 0;
    int next = 0;
};

TEST_F(MasterWithLines, AnsweringNoToTheMoveSavesNothing)
{
    // The scripted answer goes to the next question. SaveAccount is called directly so that the
    // changes to r can be checked.
    ui.answer(Answer::No);
    AccountRecord r = record(1000.1f, test::Assets);
    AccountCore accounts;
    EXPECT_EQ(accounts.SaveAccount(r, false), 0);
    // Parent stays 0 when the user declines, and nothing is written.
    EXPECT_EQ(r.Parent, 0);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].kind, "exclamation");
    EXPECT_EQ(ui.messages()[0].caption, "Tarvo");
    EXPECT_EQ(ui.messages()[0].text, MoveText);
    EXPECT_FALSE(row(master).master);
    EXPECT_EQ(accountCount(), 1);
    EXPECT_EQ(nextAccountID(), next);
    EXPECT_EQ(linesOn(master), 3);
}

TEST_F(MasterWithLines, AnsweringYesMovesTheLinesToTheNewSubAccount)
{
    ui.answer(Answer::Yes);
    AccountRecord r = record(1000.1f, test::Assets);
    AccountCore accounts;
    const int sub = accounts.SaveAccount(r, false);
    EXPECT_EQ(sub, next);
    EXPECT_EQ(r.Parent, master);
    EXPECT_EQ(accounts.ID(), sub); // the saved account is current
    EXPECT_EQ(accounts.Number(), 1000.1f);
    EXPECT_TRUE(row(master).master);
    EXPECT_EQ(row(sub).parent, master);
    EXPECT_EQ(row(sub).type, 1);
    EXPECT_EQ(linesOn(master), 0);
    EXPECT_EQ(linesOn(sub), 3);
    // The new sub account used exactly one ID.
    EXPECT_EQ(nextAccountID(), next + 1);

    // A second sub account finds its master without lines: no question.
    const int second = save(record(1000.2f, test::Assets));
    ASSERT_NE(second, 0);
    EXPECT_EQ(row(second).parent, master);
    // There is still only the first question, because this time the master had no lines to move.
    EXPECT_EQ(ui.messages().size(), 1u);
}

TEST_F(MasterWithLines, EditingAnAccountIntoASubAccountMovesTheLinesToIt)
{
    const int other = addAccount(1500, QStringLiteral("Cash"), test::Assets);
    post(other, QDate(2026, 2, 1), Money("5"), 9);
    ui.answer(Answer::Yes);
    // The edited account takes the master's three lines on top of its own one, four in all, and
    // becomes 1000.5 under Bank.
    EXPECT_EQ(save(record(1000.5f, test::Assets, other), true), other);
    EXPECT_EQ(linesOn(other), 4);
    EXPECT_EQ(row(other).parent, master);
    // next + 1 accounts for Cash, which was added after SetUp read the counter; the edit itself
    // took no ID.
    EXPECT_EQ(nextAccountID(), next + 1); // the edited account keeps its ID
}

TEST_F(MasterWithLines, NoKeepsTheFlagOfAnAccountThatWasAlreadyAMaster)
{
    // Flags every account as a master, here only Bank, so declining must not clear a flag that the
    // save did not set.
    RequireLedger()->execute(QStringLiteral("UPDATE Accounts SET Master = 1"));
    ui.answer(Answer::No);
    EXPECT_EQ(save(record(1000.2f, test::Assets)), 0);
    EXPECT_TRUE(row(master).master);
}

TEST_F(MasterWithLines, AFailedWriteUndoesTheWholeSave)
{
    ui.answer(Answer::Yes);
    AccountRecord r = record(1000.1f, test::Assets);
    r.Name = QString(41, QLatin1Char('n')); // the file refuses it when the row is written
    AccountCore accounts;
    // The write fails after the move question was answered Yes. The checks below expect the master
    // flag, the lines, the account count and the ID counter all as they were before.
    EXPECT_THROW(accounts.SaveAccount(r, false), DbError);
    EXPECT_FALSE(row(master).master);
    EXPECT_EQ(linesOn(master), 3);
    EXPECT_EQ(accountCount(), 1);
    EXPECT_EQ(nextAccountID(), next);
}

TEST_F(Chart, RenumberingAMasterRenumbersItsSubAccounts)
{
    const int bank = addAccount(1000, QStringLiteral("Bank"), test::Assets);
    const int current = addAccount(1000.1f, QStringLiteral("Current"), test::Assets);
    const int savings = addAccount(1000.25f, QStringLiteral("Savings"), test::Assets);
    const int suspense = addAccount(9000, QStringLiteral("Suspense"), test::Expenses);
    const int clearing = addAccount(9000.9f, QStringLiteral("Clearing"), test::Expenses);
    // Renumbering Bank from 1000 to 1100 carries its sub accounts' fractions along: 1000.1 becomes
    // 1100.1 and 1000.25 becomes 1100.25, still under Bank.
    EXPECT_EQ(save(record(1100, test::Assets, bank), true), bank);
    EXPECT_EQ(row(current).number, 1100.1f);
    EXPECT_EQ(row(savings).number, 1100.25f);
    EXPECT_EQ(row(current).parent, bank);
    EXPECT_TRUE(row(bank).master);
    // 9000 to 9999 takes 9000.9 to 9999.9, the top of the accepted range; neither renumbering
    // shows a message.
    EXPECT_EQ(save(record(9999, test::Expenses, suspense), true), suspense);
    EXPECT_EQ(row(clearing).number, 9999.9f);
    EXPECT_TRUE(ui.messages().empty());

    AccountCore accounts;
    // MoveToNumber finds the savings account at its new number.
    ASSERT_TRUE(accounts.MoveToNumber(1100.25f, true));
    EXPECT_EQ(accounts.ID(), savings);
}

TEST_F(Chart, ASubAccountMadeOrdinaryReleasesItsMasterWhenItWasTheLast)
{
    const int bank = addAccount(1000, QStringLiteral("Bank"), test::Assets);
    const int current = addAccount(1000.1f, QStringLiteral("Current"), test::Assets);
    const int savings = addAccount(1000.2f, QStringLiteral("Savings"), test::Assets);
    // Renumbering a sub account to a whole number detaches it. Bank stays a master while Savings
    // still hangs from it.
    EXPECT_EQ(save(record(1050, test::Assets, current), true), current);
    EXPECT_EQ(row(current).parent, 0);
    EXPECT_TRUE(row(bank).master); // Savings remains
    EXPECT_EQ(save(record(1060, test::Assets, savings), true), savings);
    EXPECT_EQ(row(savings).parent, 0);
    EXPECT_FALSE(row(bank).master);
    // All three accounts remain; only the parent links and the master flag changed.
    EXPECT_EQ(AccountCore().Records(), 3);
}

TEST_F(Chart, ASubAccountMovedToAnotherMasterReleasesTheOldOne)
{
    const int bank = addAccount(1000, QStringLiteral("Bank"), test::Assets);
    const int current = addAccount(1000.1f, QStringLiteral("Current"), test::Assets);
    const int cards = addAccount(2000, QStringLiteral("Cards"), test::Assets);
    addAccount(2000.1f, QStringLiteral("Visa"), test::Assets);
    // 2000.2 puts Current under Cards, which already has Visa. Bank, left without sub accounts,
    // loses its flag.
    EXPECT_EQ(save(record(2000.2f, test::Assets, current), true), current);
    EXPECT_EQ(row(current).parent, cards);
    EXPECT_FALSE(row(bank).master);
    EXPECT_TRUE(row(cards).master);
}

// message is empty when no notice is expected; kept is the flag read back after the save.
struct ReconcilableCase {
    const char *name;
    int category;
    bool master;
    bool kept;
    const char *message;
};

class ReconcilableFlag : public Chart, public ::testing::WithParamInterface<ReconcilableCase> {};

TEST_P(ReconcilableFlag, OnlyOnOrdinaryAssetAndLiabilityAccounts)
{
    const ReconcilableCase &c = GetParam();
    const int id = addAccount(1000, QStringLiteral("Account"), c.category);
    // The sub account makes the 1000 account a master.
    if (c.master)
        addAccount(1000.1f, QStringLiteral("Sub"), c.category);
    // Drops the messages from building the chart, so only the save's notice is compared.
    ui.clear();
    AccountRecord r = record(1000, c.category, id);
    r.Reconcilable = true;
    EXPECT_EQ(save(r, true), id); // the message does not stop the save
    EXPECT_EQ(row(id).reconcilable, c.kept);
    // A non-empty message means exactly one notice with that text.
    EXPECT_EQ(ui.texts(), *c.message ? QStringList{QString::fromLatin1(c.message)} : QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReconcilableFlag,
    ::testing::Values(ReconcilableCase{"Asset", test::Assets, false, true, ""},
                      ReconcilableCase{"Liability", test::Liabilities, false, true, ""},
                      ReconcilableCase{"Expense", test::Expenses, false, false,
                                       "Only an asset or liability account can be reconcilable. Changing."},
                      ReconcilableCase{"Capital", test::Equity, false, false,
                                       "Only an asset or liability account can be reconcilable. Changing."},
                      ReconcilableCase{"Master", test::Assets, true, false,
                                       "A master account can't be reconcilable. Changing."}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Chart, SavedRowsCarryTheirCategorysType)
{
    const int id = addAccount(5000, QStringLiteral("Purchases"), test::CostOfGoods);
    // The stored type follows the category, so re-saving under Expenses changes it from the
    // CostOfGoods value.
    EXPECT_EQ(row(id).type, 5);
    EXPECT_EQ(row(id).category, test::CostOfGoods);
    EXPECT_EQ(save(record(5000, test::Expenses, id), true), id);
    EXPECT_EQ(row(id).type, 6);
    // With the row gone from under the store, saving the edit throws DbError instead of a Refusal,
    // so refusing does not swallow it.
    RequireLedger()->execute(QStringLiteral("DELETE FROM Accounts"));
    EXPECT_THROW(save(record(5000, test::Expenses, id), true), DbError);
}

// ---------------------------------------------------------------- deleting

using ControlSetter = void (ControlCore::*)(int);

// set names the ControlCore setter that makes the account one of the control record's defaults.
struct ProtectedCase {
    const char *name;
    ControlSetter set;
    const char *message; // empty: the account may be deleted
};

class DefaultAccounts : public Chart, public ::testing::WithParamInterface<ProtectedCase> {};

TEST_P(DefaultAccounts, OnlyTheCreditCardAccountMayBeDeleted)
{
    const ProtectedCase &c = GetParam();
    const int id = addAccount(1000, QStringLiteral("Default"), test::Assets);
    (ControlCore().*c.set)(id);
    AccountCore accounts;
    accounts.SetID(id);
    // A protected default is refused, and the account stays.
    if (*c.message) {
        EXPECT_FALSE(remove(accounts));
        EXPECT_EQ(refused, QStringList{QString::fromLatin1(c.message)});
        EXPECT_EQ(accountCount(), 1);
        return;
    }
    // Only the credit card default reaches the confirmation, which is answered Yes here.
    ui.answer(Answer::Yes);
    EXPECT_TRUE(accounts.DeleteRecord());
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].kind, "question");
    EXPECT_EQ(ui.messages()[0].caption, "Checking");
    EXPECT_EQ(ui.messages()[0].text, "Are you sure?\n1000 : Default"); // which account the question is about
    EXPECT_EQ(accountCount(), 0);
    // After the delete the store has no current record.
    EXPECT_EQ(accounts.ID(), 0);
    // The credit card journal names no account that is gone.
    EXPECT_EQ(ControlCore().CreditCardJournalAccount(), 0);
}

// Six defaults block deletion, each with its own text; the credit card journal account is the one
// that may be deleted.
INSTANTIATE_TEST_SUITE_P(Accounts, DefaultAccounts,
                         ::testing::Values(ProtectedCase{"ProfitAndLoss", &ControlCore::SetPLAccount,
                                                         "Can't delete the Profit and Loss Account"},
                                           ProtectedCase{"IncomeSummary", &ControlCore::SetIncomeSummaryAccount,
                                                         "Can't delete the Income Summary Account"},
                                           ProtectedCase{"VoucherDifference", &ControlCore::SetVoucherDifferenceAccount,
                                                         "Can't delete the Voucher Difference Account"},
                                           ProtectedCase{"CheckRegister", &ControlCore::SetCheckRegisterAccount,
                                                         "Can't delete the default Check Register Account"},
                                           ProtectedCase{"CashJournal", &ControlCore::SetCashJournalAccount,
                                                         "Can't delete the default Cash Journal Account"},
                                           ProtectedCase{"Sales", &ControlCore::SetSalesAccount,
                                                         "Can't delete the default Sales Account"},
                                           ProtectedCase{"CreditCard", &ControlCore::SetCreditCardJournalAccount, ""}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Chart, AccountsWithLinesOrSubAccountsAreKept)
{
    const int bank = addAccount(1000, QStringLiteral("Bank"), test::Assets);
    addAccount(1000.1f, QStringLiteral("Current"), test::Assets);
    addAccount(1000.2f, QStringLiteral("Savings"), test::Assets);
    const int cash = addAccount(1500, QStringLiteral("Cash"), test::Assets);
    post(cash, QDate(2026, 1, 1), Money("1"), 1);
    post(cash, QDate(2026, 1, 2), Money("-1"), 2);
    AccountCore accounts;
    accounts.SetID(cash);
    // Cash has two lines and Bank two sub accounts. Each refusal reports its count, and all four
    // accounts remain.
    EXPECT_FALSE(remove(accounts));
    accounts.SetID(bank);
    EXPECT_FALSE(remove(accounts));
    EXPECT_EQ(refused, (QStringList{"2 transactions are associated with this account. Can't delete the account "
                                    "while there are associated transactions.",
                                    "There are 2 sub accounts associated with this account. Can't delete the "
                                    "account while it has sub accounts."}));
    EXPECT_EQ(accountCount(), 4);

    ui.clear();
    // With no current account, DeleteRecord shows a notice instead of refusing, so the text lands
    // in ui rather than in refused.
    accounts.SetID(0);
    EXPECT_FALSE(accounts.DeleteRecord());
    EXPECT_EQ(ui.texts(), QStringList{"No current Account record"});
}

TEST_F(Chart, DeletingTheLastSubAccountReleasesTheMaster)
{
    const int bank = addAccount(1000, QStringLiteral("Bank"), test::Assets);
    const int current = addAccount(1000.1f, QStringLiteral("Current"), test::Assets);
    const int savings = addAccount(1000.2f, QStringLiteral("Savings"), test::Assets);
    AccountCore accounts;
    accounts.SetID(current);
    ui.answer(Answer::No);
    // Answering No leaves Current in place, and the same AccountCore then asks again.
    EXPECT_FALSE(accounts.DeleteRecord());
    EXPECT_EQ(accountCount(), 3);
    ui.answer(Answer::Yes);
    EXPECT_TRUE(accounts.DeleteRecord());
    // Bank keeps its flag after the first delete because Savings remains.
    EXPECT_TRUE(row(bank).master);
    accounts.SetID(savings);
    ui.answer(Answer::Yes);
    EXPECT_TRUE(accounts.DeleteRecord());
    EXPECT_FALSE(row(bank).master);
    EXPECT_EQ(accountCount(), 1);
}

TEST_F(Chart, AMissingMasterIsFatal)
{
    addAccount(1000, QStringLiteral("Bank"), test::Assets);
    const int current = addAccount(1000.1f, QStringLiteral("Current"), test::Assets);
    // Deletes the master in plain SQL, so Current names a parent that no longer exists.
    RequireLedger()->execute(QStringLiteral("DELETE FROM Accounts WHERE Number = 1000"));
    AccountCore accounts;
    accounts.SetID(current);
    ui.answer(Answer::Yes);
    // Deleting a sub account whose master is gone ends in a fatal exit, seen here as
    // test::FatalExit, and Current stays in the file.
    try {
        accounts.DeleteRecord();
        FAIL() << "no fatal exit";
    } catch (const test::FatalExit &e) {
        EXPECT_EQ(e.code, 4);
        EXPECT_EQ(e.text, "Couldn't find an account");
    }
    EXPECT_EQ(accountCount(), 1);
}

// Names, like descriptions and folios, hold no tabs, line breaks or other control characters,
// however they reach the store.
TEST_F(Chart, ControlCharactersInNamesAreRefusedByEveryStore)
{
    // A tab and a line break, as pasted text might carry.
    const QString pasted = QStringLiteral("Rent\tand\nrates");
    AccountCore accounts;
    AccountRecord account;
    account.Number = 1500;
    account.Name = pasted;
    account.Category = 1;
    // The stores refuse in different ways: AccountCore, CategoryCore and SetCompanyName throw
    // Refusal, while LookupCore::Add returns false.
    try {
        accounts.SaveAccount(account, false);
        ADD_FAILURE() << "account saved";
    } catch (const Refusal &refusal) {
        EXPECT_EQ(refusal.text(), ControlCharacterText);
    }
    CategoryCore categories;
    CategoryRecord category;
    category.Type = 1;
    category.Name = pasted;
    EXPECT_THROW(categories.SaveCategory(category), Refusal);
    ControlCore control;
    EXPECT_THROW(control.SetCompanyName(pasted), Refusal);
    LookupCore lookup;
    EXPECT_FALSE(lookup.Add(pasted));

    // Nothing was written: no account, the categories already in the file unchanged, the company
    // name still empty and no lookup entry.
    EXPECT_EQ(accounts.Records(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Categories")), 6);
    EXPECT_EQ(control.CompanyName(), QString());
    EXPECT_EQ(lookup.Records(), 0);
}
