// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/AccountCore.h"

#include "ledger/DbError.h"
#include "ledger/IO.h"
#include "ledger/Refusal.h"
#include "ledger/SqlDialect.h"
#include "shell/TextUtil.h"
#include "shell/UserInterface.h"

#include <algorithm>
#include <cmath>
#include <sqlite3.h>

namespace tarvo {

namespace {

const QString AccountsTable = QStringLiteral("Accounts");
const QString NumberIndex = QStringLiteral("Number");
const QString NameIndex = QStringLiteral("Name");
const QString IDIndex = QStringLiteral("ID");

// IDs, counts and flags come back from the engine as 64-bit values and are narrowed to int here.
int intValue(const SqlValue &value)
{
    return static_cast<int>(value.toInt64());
}

QString number(long long n)
{
    return QString::number(n);
}

bool hasFraction(float n)
{
    return n != std::floor(n);
}

// The sub number with its integer part replaced, the fraction kept as the user sees it
// (1000.25 under 1100 is 1100.25, not the float sum's neighbour).
float underMaster(float sub, float master)
{
    // Traced: sub 1000.25 gives the text "1000.25", the point at index 4 and the fraction ".25";
    // master 1100 floors to "1100", so the result is "1100.25". A whole sub number has no point,
    // and only the master's integer part is returned.
    const QString text = AccountNumberText(sub);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    const QString fraction = point < 0 ? QString() : text.mid(point);
    return (number(static_cast<long long>(std::floor(master))) + fraction).toFloat();
}

// Types 4, 5 and 6 feed the profit and loss totals in SumAllAccounts. SumRevenueAccounts sums only
// type 4.
bool isIncomeType(int type)
{
    return type == 4 || type == 5 || type == 6;
}

// What an existing account holds before a save rewrites it.
struct StoredAccount {
    float number = 0.0f;
    bool master = false;
    int parent = 0;
};

// Read before anything is rewritten, so SaveAccount can compare the old number, master flag and
// parent with the new ones. An ID with no row throws DbError with SQLITE_NOTFOUND.
StoredAccount readStored(const std::shared_ptr<Database> &db, int id)
{
    Statement s = db->prepare(QStringLiteral("SELECT [Number], [Master], [Parent] FROM [Accounts] WHERE [ID] = ?1"));
    s.bindInt64(1, id);
    if (!s.step())
        throw DbError(SQLITE_NOTFOUND, QStringLiteral("No current record."), ErrorKind::Other);
    return {static_cast<float>(s.real(0)), s.int64(1) != 0, static_cast<int>(s.int64(2))};
}

// The category of the account just before (number, id) in "Number" order, skipping the
// account being saved.
std::optional<int> categoryBefore(const std::shared_ptr<Database> &db, float n, std::int64_t id, int self)
{
    // Rows are ordered by Number, then ID, so accounts with the same number still have a strict
    // "before". The account being saved (?3) is left out so it never counts as its own neighbour.
    Statement s =
        db->prepare(QStringLiteral("SELECT [Category] FROM [Accounts] WHERE ([Number] < ?1 OR ([Number] = ?1 "
                                   "AND [ID] < ?2)) AND [ID] <> ?3 ORDER BY [Number] DESC, [ID] DESC LIMIT 1"));
    s.bind(1, SqlValue(n)).bindInt64(2, id).bindInt64(3, self);
    if (!s.step())
        return std::nullopt;
    return static_cast<int>(s.int64(0));
}

} // namespace

// Delegates to the database constructor, so both constructors build the record set the same way.
AccountCore::AccountCore() : AccountCore(RequireLedger()) {}

// The record set calls ShowNoCurrentRecord itself whenever it is read with no current row.
AccountCore::AccountCore(std::shared_ptr<Database> db)
    : db_(db), rs_(db, AccountsTable, IDIndex, [this] { ShowNoCurrentRecord(); }), control_(db), categories_(db),
      transactions_(db)
{
}

// Counts the rows of whichever cursor is active: the whole table in table mode, or the open
// query's rows in query mode.
int AccountCore::Records() const
{
    return static_cast<int>(rs_.cursor().recordCount());
}

void AccountCore::SetID(int id)
{
    // In query mode the account is looked up among the query's rows only. An ID outside the query
    // leaves no current account, and query mode stays in force.
    if (QueryCursor *q = rs_.query()) {
        if (q->findFirst(QStringLiteral("[ID] = ") + number(id)))
            rs_.takePosition();
        else
            rs_.clearCurrent();
        return;
    }
    // ID is the row key: going to the bookmark is the seek on "ID", and the index stays.
    rs_.makeCurrent(id);
}

int AccountCore::ID() const
{
    return rs_.hasCurrent() ? intValue(rs_.read(QStringLiteral("ID"))) : 0;
}

void AccountCore::SetIndex(const QString &name)
{
    // Query mode is left even when the name is then ignored. An unknown name therefore still
    // returns the record set to table mode.
    rs_.leaveQueryMode();
    if (name != NumberIndex && name != IDIndex && name != NameIndex)
        return;
    rs_.table().setIndex(name);
    // Going back to the bookmark keeps the same account current under the new index order.
    if (rs_.hasCurrent())
        rs_.makeCurrent(rs_.currentBookmark());
}

QString AccountCore::Index() const
{
    // A query has no index, so the caller gets an empty name along with a notice.
    if (rs_.sqlMode()) {
        ShowNoSQLIndex();
        return QString();
    }
    return rs_.table().index();
}

int AccountCore::Transactions() const
{
    // With no current account ID() is 0, so this counts the rows posted to account 0.
    return intValue(db_->queryValue(QStringLiteral("SELECT COUNT (*) AS Total FROM [Transactions] WHERE [Account] = ") +
                                    number(ID())));
}

float AccountCore::Number() const
{
    return static_cast<float>(rs_.read(QStringLiteral("Number")).toDouble());
}

QString AccountCore::Name() const
{
    return rs_.read(QStringLiteral("Name")).toText();
}

int AccountCore::Category() const
{
    return intValue(rs_.read(QStringLiteral("Category")));
}

int AccountCore::AccountType() const
{
    return intValue(rs_.read(QStringLiteral("Type")));
}

Currency AccountCore::YTDBalance() const
{
    // Balances are stored as Currency's raw integer, not as a float.
    return Currency::fromRaw(rs_.read(QStringLiteral("YTDBalance")).toInt64());
}

Currency AccountCore::MonthBalance() const
{
    return Currency::fromRaw(rs_.read(QStringLiteral("MonthBalance")).toInt64());
}

bool AccountCore::Master() const
{
    return rs_.read(QStringLiteral("Master")).toInt64() != 0;
}

int AccountCore::Parent() const
{
    return intValue(rs_.read(QStringLiteral("Parent")));
}

bool AccountCore::Reconcilable() const
{
    return rs_.read(QStringLiteral("Reconcilable")).toInt64() != 0;
}

bool AccountCore::FirstRecord()
{
    // An empty table gives a notice and false; a table with rows gives true.
    if (rs_.firstCurrent())
        return true;
    ShowNoRecords();
    return false;
}

bool AccountCore::LastRecord()
{
    if (rs_.lastCurrent())
        return true;
    ShowNoRecords();
    return false;
}

bool AccountCore::MoveToNumber(float n, bool exact)
{
    return seekIn(NumberIndex, SqlValue(n), exact);
}

bool AccountCore::MoveToName(const QString &name, bool exact)
{
    return seekIn(NameIndex, SqlValue(name), exact);
}

bool AccountCore::MoveUp(bool fromJournal)
{
    (void)fromJournal;
    // MoveUp steps forward (next row) and MoveDown steps backward.
    return fallBack(true);
}

bool AccountCore::MoveDown(bool fromJournal)
{
    (void)fromJournal;
    return fallBack(false);
}

int AccountCore::SelectActiveAccounts(bool masters)
{
    // The query is ordered by Number, and its first row becomes current, so the count and the
    // position agree.
    rs_.openQuery(masters ? QStringLiteral("SELECT * FROM [Accounts] WHERE [Master] = True ORDER BY [Number]")
                          : QStringLiteral("SELECT * FROM [Accounts] WHERE [Master] = False ORDER BY [Number]"));
    rs_.firstCurrent();
    return Records();
}

int AccountCore::SetSQL(const QString &sql)
{
    rs_.openQuery(sql);
    rs_.firstCurrent();
    return Records();
}

int AccountCore::SaveAccount(AccountRecord &record, bool editing)
{
    const float n = record.Number;
    // Written as a negation, so a NaN fails both comparisons and is refused too. 9999.9 passes;
    // 10000 and 999.99 are refused.
    if (!(n >= 1000.0f && n < 10000.0f)) {
        throw Refusal(QStringLiteral("Account number must be between 1000 and 9999.9"));
    }
    if (HasControlCharacter(record.Name))
        throw Refusal(ControlCharacterText);
    // Every step below writes inside this one transaction; a refusal or a "No" leaves the
    // ledger exactly as it was.
    TransactionGuard guard(*db_);
    // ID 0 is a new account. It has no stored row, so the defaults (number 0, not a master, parent
    // 0) stand in for the comparisons below.
    const bool existing = record.ID != 0;
    const StoredAccount stored = existing ? readStored(db_, record.ID) : StoredAccount{};

    // The duplicate check runs first, so a number already in use is refused before the category
    // order is judged.
    if (IsDuplicateNumber(record, editing)) {
        throw Refusal(QStringLiteral("Duplicate Account Number"));
    }
    if (IsOutOfSequence(record)) {
        throw Refusal(QStringLiteral("Account category is out of sequence"));
    }

    // Checked before AttachToMaster runs, so a refusal leaves no master flag set. A master without
    // sub accounts may still take a fractional number.
    if (hasFraction(n) && existing && stored.master && CountSubAccounts(record.ID) > 0) {
        // Its sub accounts would be left under a number that is not theirs.
        throw Refusal(QStringLiteral("A master account can't become a sub account"));
    }
    if (hasFraction(n)) {
        // For example, 1000.25 looks for account 1000. If found, that account is flagged a master
        // and its ID becomes this account's parent.
        record.Parent = AttachToMaster(record, false);
        if (record.Parent == 0) {
            throw Refusal(QStringLiteral("This sub account has no master account. ") +
                          QStringLiteral("You must create a master account first."));
        }
        // Any line already posted to the master must follow the new sub account, since only sub
        // accounts hold lines once a master has subs.
        if (transactions_.SetSQL(QStringLiteral("SELECT * FROM [Transactions] WHERE [Account] = ") +
                                 number(record.Parent)) > 0) {
            const Answer answer =
                MessageBox(MessageIcon::Exclamation, AppTitle,
                           QStringLiteral("All transactions in this account's master account") + QLatin1Char('\n') +
                               QStringLiteral("will be moved to the new sub-account you're creating."),
                           MessageButtons::YesNo);
            if (answer != Answer::Yes) {
                // Clears the parent and takes back the master flag this save set. Returning 0
                // tells the caller that nothing was saved.
                record.Parent = 0;
                AttachToMaster(record, true);
                return 0;
            }
            // A new account has no ID yet, so its transactions are moved to the ID asked of the
            // control record before the row is written.
            const int subID = existing ? record.ID : control_.NextAccountID(false);
            db_->execute(QStringLiteral("UPDATE [Transactions] SET [Account] = ") + number(subID) +
                         QStringLiteral(" WHERE [Account] = ") + number(record.Parent) + QStringLiteral(";"));
        }
        // A sub account moved to another master leaves its old master.
        if (existing && stored.parent > 0 && stored.parent != record.Parent)
            ReleaseMaster(stored.parent);
    } else {
        // A sub account that becomes a whole number leaves its old master. ReleaseMaster still
        // counts it as a sub at this point, so a count of 1 means it was the last one.
        if (existing && hasFraction(stored.number))
            ReleaseMaster(stored.parent);
        record.Parent = 0;
        // Renumbering a master carries its subs along. For example, master 1000 becoming 1100
        // turns sub 1000.25 into 1100.25.
        if (existing && stored.master && stored.number != n)
            RenumberSubAccounts(record.ID, n);
    }

    // The type is copied from the category into the account row, and both reconcilable checks
    // below use it.
    const int type = categoryType(record.Category);
    if (record.Reconcilable && record.Master) {
        Inform(QStringLiteral("A master account can't be reconcilable. Changing."));
        record.Reconcilable = false;
    }
    // Types 1 and 2 are the ones the message calls asset and liability. Any other type loses the
    // reconcilable flag, with a notice.
    if (record.Reconcilable && type != 1 && type != 2) {
        Inform(QStringLiteral("Only an asset or liability account can be reconcilable. ") +
               QStringLiteral("Changing."));
        record.Reconcilable = false;
    }

    Fields fields = {{QStringLiteral("Number"), n},
                     {QStringLiteral("Name"), record.Name},
                     {QStringLiteral("Category"), record.Category},
                     {QStringLiteral("Type"), type},
                     {QStringLiteral("Master"), record.Master},
                     {QStringLiteral("Parent"), record.Parent},
                     {QStringLiteral("Reconcilable"), record.Reconcilable}};
    TableCursor table(db_, AccountsTable);
    // An existing row is rewritten through its bookmark. A new row gets its ID from the control
    // record and has that ID placed first among the fields.
    if (existing) {
        table.gotoBookmark(record.ID);
        table.update(fields);
    } else {
        record.ID = control_.NextAccountID(true);
        fields.insert(fields.begin(), {QStringLiteral("ID"), record.ID});
        table.addNew(fields);
    }
    // Nothing above reaches the file until this commit; every earlier throw or return leaves it
    // uncommitted.
    guard.commit();

    // A query that does not hold the written row gives way to the table.
    if (!rs_.makeCurrent(record.ID)) {
        // The saved account may fall outside the open query. The table is reopened so that the
        // saved account can still be made current.
        rs_.openTable();
        rs_.makeCurrent(record.ID);
    }
    return record.ID;
}

bool AccountCore::DeleteRecord()
{
    if (!rs_.hasCurrent()) {
        ShowNoCurrentRecord();
        return false;
    }
    // A control account ID that matches the current ID refuses the delete before any question is
    // asked.
    const int id = ID();
    const std::pair<int, const char *> protectedAccounts[] = {
        {control_.PLAccount(), "Can't delete the Profit and Loss Account"},
        {control_.IncomeSummaryAccount(), "Can't delete the Income Summary Account"},
        {control_.VoucherDifferenceAccount(), "Can't delete the Voucher Difference Account"},
        {control_.CheckRegisterAccount(), "Can't delete the default Check Register Account"},
        {control_.CashJournalAccount(), "Can't delete the default Cash Journal Account"},
        {control_.SalesAccount(), "Can't delete the default Sales Account"}};
    for (const auto &[account, text] : protectedAccounts) {
        if (account == id)
            throw Refusal(QString::fromLatin1(text));
    }
    // Each refusal comes before the confirmation, so the user is asked only about a delete that
    // can go ahead.
    const int lines = Transactions();
    if (lines > 0)
        throw Refusal(number(lines) + QStringLiteral(" transactions are associated with this account. ") +
                      QStringLiteral("Can't delete the account while there are associated transactions."));
    if (Master()) {
        const int subs = CountSubAccounts(id);
        if (subs > 0)
            throw Refusal(QStringLiteral("There are ") + number(subs) +
                          QStringLiteral(" sub accounts associated with this account. ") +
                          QStringLiteral("Can't delete the account while it has sub accounts."));
    }
    // The question names the account, so the answer is about the one the user means.
    if (!Confirm(QStringLiteral("Checking"), AccountNumberText(Number()) + QStringLiteral(" : ") + Name()))
        return false;
    TransactionGuard guard(*db_);
    // The account still exists at this point, so its master is released only when this is its
    // single remaining sub account. A parent of 0 returns at once.
    ReleaseMaster(Parent());
    // The credit card journal may lose its account; it is then no longer offered.
    if (control_.CreditCardJournalAccount() == id)
        control_.SetCreditCardJournalAccount(0);
    // The row is deleted through the record set's position, and the current account is cleared
    // only after the commit succeeds.
    rs_.position().deleteCurrent();
    guard.commit();
    rs_.clearCurrent();
    return true;
}

int AccountCore::ActiveAccountsForCategory(int category) const
{
    // Parent below 1 means the account is not a sub account. Only the sum of the two working
    // balances is tested, so +50 and -50 do not count.
    return intValue(db_->queryValue(QStringLiteral("SELECT COUNT (*) As Total FROM [Accounts] WHERE [Category] = ") +
                                    number(category) +
                                    QStringLiteral(" AND [Parent] < 1 AND ([MonthBalance] + [YTDBalance] <> 0);")));
}

void AccountCore::SumAllAccounts(const QDate &urDate, const QDate &firstDate, const QDate &lastDate, bool balanceSheet)
{
    // The figures are those of zeroing every account, writing each account's SumAccount
    // results and then each master's SumSubAccounts; here the sums run as statements
    // prepared once and bound per account, whole months before the period come from the
    // month totals, a master's figures come from one grouped query, and only rows whose
    // figures change are written, all in one transaction.
    TransactionGuard guard(*db_);
    // The three sums are, in the header's terms: everything before firstDate, from urDate up to
    // firstDate, and from firstDate through lastDate.
    PeriodSum allBefore(*db_, SumAccountPeriod(QDate(), firstDate, QDate()));
    PeriodSum sinceStart(*db_, SumAccountPeriod(urDate, firstDate, QDate()));
    PeriodSum inPeriod(*db_, SumAccountPeriod(QDate(), firstDate, lastDate));
    Statement write =
        db_->prepare(QStringLiteral("UPDATE [Accounts] SET [YTDBalance] = ?1, [MonthBalance] = ?2 WHERE [ID] = ?3"));
    // The statement is bound again for each account instead of being prepared once per row.
    const auto store = [&write](std::int64_t account, Currency ytd, Currency month) {
        write.bind(1, ytd).bind(2, month).bindInt64(3, account);
        write.run();
    };

    struct Figures {
        std::int64_t id;
        Currency ytd, month;
        bool changed;
    };
    // p1 and p2 collect the before-period and within-period totals of the income-type accounts;
    // the profit and loss account receives them.
    std::vector<Figures> figures;
    Currency p1, p2;
    Statement accounts = db_->prepare(SqlDialect::Translate(QStringLiteral(
        "SELECT [ID], [Type], [YTDBalance], [MonthBalance] FROM [Accounts] WHERE [Master] = False ORDER BY [Number]")));
    while (accounts.step()) {
        const std::int64_t id = accounts.int64(0);
        const bool income = isIncomeType(static_cast<int>(accounts.int64(1)));
        // Only a non-income account on a balance sheet run counts everything before the period.
        // Income accounts always count from urDate.
        const Currency before = balanceSheet && !income ? allBefore(id) : sinceStart(id);
        const Currency within = inPeriod(id);
        if (income) {
            p1 += before;
            p2 += within;
        }
        // An account is marked for writing only when a figure differs from what its row already
        // holds.
        figures.push_back({id, before, within, before.raw() != accounts.int64(2) || within.raw() != accounts.int64(3)});
    }

    // The profit and loss account's own sums are replaced by the income totals and always written.
    const int pl = control_.PLAccount();
    if (pl != 0) {
        const auto it = std::find_if(figures.begin(), figures.end(), [pl](const Figures &f) { return f.id == pl; });
        if (it == figures.end())
            AccountNotFound(22);
        *it = {pl, p1, p2, true};
    }
    for (const Figures &f : figures) {
        if (f.changed)
            store(f.id, f.ytd, f.month);
    }
    // Master balances are zeroed first, because a master with no nonzero sub sums gets no row in
    // the grouped query below.
    db_->execute(QStringLiteral("UPDATE [Accounts] SET [YTDBalance] = 0, [MonthBalance] = 0 WHERE [Master] = True AND "
                                "([YTDBalance] <> 0 OR [MonthBalance] <> 0);"));
    // With no profit and loss account, the sub-level figures and the zeroed masters are still
    // committed. The record set is then the non-master query rather than the master query.
    if (pl == 0) {
        SelectActiveAccounts(false);
        guard.commit();
        Inform(QStringLiteral("You MUST identify a profit and loss account before you can proceed"));
        return;
    }

    Statement subs = db_->prepare(SqlDialect::Translate(QStringLiteral(
        "SELECT [Parent], SUM([YTDBalance]), SUM([MonthBalance]) FROM [Accounts] WHERE [Parent] IN (SELECT [ID] FROM "
        "[Accounts] WHERE [Master] = True) GROUP BY [Parent]")));
    // These sums read the balances just written in this same transaction. For example, subs with
    // 50 and -20 give their master 30.
    while (subs.step()) {
        const Currency ytd = Currency::fromRaw(subs.int64(1)), month = Currency::fromRaw(subs.int64(2));
        if (!ytd.isZero() || !month.isZero())
            store(subs.int64(0), ytd, month);
    }
    SelectActiveAccounts(true);
    guard.commit();
}

Currency AccountCore::SumRevenueAccounts() const
{
    // Only type 4 accounts that are not sub accounts are summed, over both working balances.
    return Currency::fromRaw(
        db_->queryValue(
               QStringLiteral("SELECT SUM (YTDBalance + MonthBalance) AS Total FROM [Accounts] Where [Type] = ") +
               number(4) + QStringLiteral(" AND [Parent] < 1;"))
            .toInt64());
}

bool AccountCore::IsDuplicateNumber(const AccountRecord &record, bool editing)
{
    // When editing without a change of number, the account would otherwise find itself under
    // "Number" and count as a duplicate.
    if (editing && record.ID != 0 && readStored(db_, record.ID).number == record.Number)
        return false;
    // A cursor of its own, so the record set keeps its position and index.
    TableCursor byNumber(db_, AccountsTable);
    byNumber.setIndex(NumberIndex);
    // Any account holding exactly this number is a duplicate, including another account while
    // editing.
    return byNumber.seek(TableCursor::Seek::Equal, SqlValue(record.Number));
}

bool AccountCore::IsOutOfSequence(const AccountRecord &record)
{
    // The new account must sit between its neighbours in category sequence. Its sequence may not
    // be above the next account's nor below the previous one's.
    const int sequence = categorySequence(record.Category);
    // The first account numbered above the new one, or else the last account.
    Statement above = db_->prepare(QStringLiteral(
        "SELECT [Category], [Number], [ID] FROM [Accounts] WHERE [Number] > ?1 AND [ID] <> ?2 ORDER BY [Number], [ID] "
        "LIMIT 1"));
    above.bind(1, SqlValue(record.Number)).bindInt64(2, record.ID);
    float foundNumber = 0.0f;
    std::int64_t foundID = 0;
    // For example, if the next account's category has sequence 5 and the new one has 6, the new
    // account would sort ahead of a lower category and is refused.
    if (above.step()) {
        if (categorySequence(static_cast<int>(above.int64(0))) < sequence)
            return true;
        foundNumber = static_cast<float>(above.real(1));
        foundID = above.int64(2);
    } else {
        // With no account above, the new number goes last, so its sequence may not fall below the
        // last account's.
        Statement last = db_->prepare(QStringLiteral(
            "SELECT [Category], [Number], [ID] FROM [Accounts] WHERE [ID] <> ?1 ORDER BY [Number] DESC, [ID] DESC "
            "LIMIT 1"));
        last.bindInt64(1, record.ID);
        if (!last.step())
            return false;
        if (sequence < categorySequence(static_cast<int>(last.int64(0))))
            return true;
        foundNumber = static_cast<float>(last.real(1));
        foundID = last.int64(2);
    }
    // The account just below the found one, the record excluded, is the record's lower neighbour.
    const std::optional<int> before = categoryBefore(db_, foundNumber, foundID, record.ID);
    return before && sequence < categorySequence(*before);
}

int AccountCore::AttachToMaster(const AccountRecord &record, bool undo)
{
    // The master is the account whose number is the record's integer part. For example, 1000.25
    // looks up Number = 1000.
    QueryCursor master(db_, QStringLiteral("SELECT * FROM [Accounts] WHERE [Number] = ") +
                                number(static_cast<long long>(std::floor(record.Number))));
    // An account edited into a sub number of its own is not its own master.
    if (!master.first() || (record.ID != 0 && master.integer(QStringLiteral("ID")) == record.ID))
        return 0;
    // Undo clears only a flag that the last attach set. An account that was a master before stays
    // one.
    if (undo) {
        if (attachSetFlag_)
            master.update({{QStringLiteral("Master"), false}});
        attachSetFlag_ = false;
        return 0;
    }
    // Remembers between calls whether this attach changed the flag. The undo in SaveAccount
    // depends on this being the last attach made.
    attachSetFlag_ = !master.boolean(QStringLiteral("Master"));
    if (attachSetFlag_)
        master.update({{QStringLiteral("Master"), true}});
    return intValue(master.value(QStringLiteral("ID")));
}

void AccountCore::RenumberSubAccounts(int master, float newNumber)
{
    // Each sub account of the master gets the new integer part and keeps its own fraction.
    QueryCursor subs(db_, QStringLiteral("SELECT * FROM [Accounts] WHERE [Parent] = ") + number(master));
    for (bool ok = subs.first(); ok; ok = subs.next())
        subs.update({{QStringLiteral("Number"), underMaster(subs.single(QStringLiteral("Number")), newNumber)}});
}

void AccountCore::ReleaseMaster(int master)
{
    // Zero or negative IDs are no master. With two or more subs the master stays one, because the
    // caller's account is still counted among them.
    if (master <= 0 || CountSubAccounts(master) >= 2)
        return;
    QueryCursor account(db_, QStringLiteral("SELECT * FROM [Accounts] WHERE [ID] = ") + number(master));
    // Exactly one row must match the ID; any other count goes to AccountNotFound.
    if (account.recordCount() != 1)
        AccountNotFound(4);
    account.first();
    account.update({{QStringLiteral("Master"), false}});
}

int AccountCore::CountSubAccounts(int master) const
{
    return intValue(db_->queryValue(QStringLiteral("SELECT COUNT (*) AS Total FROM [Accounts] WHERE [Parent] = ") +
                                    number(master)));
}

void AccountCore::ShowNoSQLIndex() const
{
    Inform(QStringLiteral("SQL is set in AccountCore"));
}

void AccountCore::ShowNoCurrentRecord() const
{
    Inform(QStringLiteral("No current Account record"));
}

void AccountCore::ShowNoRecords() const
{
    Inform(QStringLiteral("There are no records in the Account database"));
}

bool AccountCore::seekIn(const QString &index, const SqlValue &key, bool exact)
{
    // A seek needs the table; a query in force gives way to it (as an Index write does).
    rs_.leaveQueryMode();
    // The query has already been left, so an empty check here looks at the whole table.
    if (rs_.empty()) {
        ShowNoRecords();
        return false;
    }
    // The chosen index stays in force after the seek, whether or not it finds a row.
    rs_.table().setIndex(index);
    // A non-exact seek lands on the first key at or after the one asked for.
    if (rs_.table().seek(exact ? TableCursor::Seek::Equal : TableCursor::Seek::GreaterOrEqual, key)) {
        rs_.takePosition();
        return true;
    }
    // A failed seek may have moved the table cursor, so the previous account is made current again
    // by its bookmark.
    if (rs_.hasCurrent())
        rs_.makeCurrent(rs_.currentBookmark());
    return false;
}

bool AccountCore::fallBack(bool forward)
{
    // The active cursor is used, so stepping follows the query's rows in query mode and the index
    // order in table mode.
    Cursor &c = rs_.cursor();
    if (forward ? c.next() : c.previous()) {
        rs_.takePosition();
        return true;
    }
    // Neither end exists only when there are no rows at all.
    if (!(forward ? c.last() : c.first())) {
        rs_.clearCurrent();
        ShowNoRecords();
        return false;
    }
    // Past an end: back over the master accounts and the profit and loss account.
    const int pl = control_.PLAccount();
    // Walks back from the end reached. For example, if the last rows are 4000, master 9000 and the
    // profit and loss account 9999, account 4000 becomes current and false is returned.
    do {
        if (!c.boolean(QStringLiteral("Master")) && c.integer(QStringLiteral("ID")) != pl) {
            rs_.takePosition();
            return false;
        }
    } while (forward ? c.previous() : c.next());
    // Every row was a master or the profit and loss account, so no account is left current.
    rs_.clearCurrent();
    return false;
}

int AccountCore::categorySequence(int category)
{
    // Moves the shared categories_ cursor. Any earlier position of categories_ is lost on each
    // call here or in categoryType.
    categories_.SetID(category);
    return categories_.Sequence();
}

int AccountCore::categoryType(int category)
{
    categories_.SetID(category);
    return categories_.CategoryType();
}

} // namespace tarvo
