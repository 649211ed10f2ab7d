// SPDX-License-Identifier: GPL-3.0-or-later
// tarvo-cli post and vouchers: entering a voucher through the journal's own posting, and
// listing the posted ones.
#include "app/cli/Cli.h"
#include "journal/Journal.h"
#include "ledger/AccountCore.h"
#include "ledger/ControlCore.h"
#include "ledger/Database.h"
#include "ledger/DbError.h"
#include "ledger/IO.h"
#include "ledger/Schema.h"
#include "ledger/SqlValue.h"
#include "ledger/TransactionCore.h"
#include "ledger/Update.h"
#include "shell/Clock.h"
#include "shell/TextUtil.h"
#include "shell/UserInterface.h"

#include <QHash>

namespace tarvo::cli {

namespace {

// OpenLedger and the journal have already said why on stderr.
constexpr int AlreadyReported = 1;

// Implements the post and vouchers commands. post opens the ledger for writing, turns each --line
// ACCOUNT:AMOUNT[:DESCRIPTION] into an entry on a Voucher, checks the balance, and hands the
// voucher and a PostRequest to Journal::Finish. vouchers lists rows of the Transactions table,
// optionally within a date range, as tab-separated text. Both commands open the ledger through
// openCurrentLedger, which throws CliError for a ledger whose schema version is not the current
// one. User mistakes become CliError exceptions, and failures that have already been explained
// return AlreadyReported without further output.
std::shared_ptr<Database> openCurrentLedger(const QString &path, Access access)
{
    auto db = OpenLedger(path, OnDamage::Report, access);
    if (!db)
        return nullptr;
    const int version = ControlCore(db).DatabaseVersion();
    if (version != Schema::CurrentVersion)
        throw CliError(
            QStringLiteral("%1 is a version %2 ledger; run tarvo-cli upgrade on it first").arg(path).arg(version));
    return db;
}

// Opened to write: the Yes/No values an earlier version left are set right first.
std::shared_ptr<Database> openLedgerToWrite(const QString &path)
{
    auto db = openCurrentLedger(path, Access::ReadWrite);
    // NormaliseYesNo runs only on a ledger that opened; a null result passes through so the caller
    // can return AlreadyReported.
    if (db)
        NormaliseYesNo(*db);
    return db;
}

JournalMode journalNamed(const QString &name)
{
    // An unknown name gives an empty optional, and that case becomes the CliError below.
    if (const std::optional<JournalMode> mode = JournalNamed(name))
        return *mode;
    throw CliError(QStringLiteral("--journal: not a journal (general, checks, cash, credit, sales): ") + name);
}

// A refused line's account, said as the other --line errors are.
CliError lineRefused(const AccountRefused &refused)
{
    QString text = refused.text();
    // Only the first character is lowered, so the refusal's sentence reads on after the "--line: "
    // prefix.
    text[0] = text[0].toLower();
    return CliError(QStringLiteral("--line: ") + text);
}

// The ID of the account the user names by its number; only an account the posting rule
// lets a voucher line take (the same rule the journal's posting holds every line to).
int accountNumbered(AccountCore &accounts, ControlCore &control, const QString &text)
{
    bool ok = false;
    // The number is parsed as a float after trimming spaces, so " 1100 " finds account 1100.
    const float number = text.trimmed().toFloat(&ok);
    // This check comes before the lookup so that an empty chart gets its own message instead of
    // "no account numbered".
    if (accounts.Records() == 0)
        throw CliError(QStringLiteral("--line: the ledger has no accounts"));
    // A text that does not parse and a number with no account share one message, which quotes the
    // text as the user typed it.
    if (!ok || !accounts.MoveToNumber(number, true))
        throw CliError(QStringLiteral("--line: no account numbered ") + text);
    // The AccountCore has just been moved onto the named account, so that is the account the
    // posting rule checks.
    const AccountFault fault = PostingAccountFault(accounts, control);
    if (fault != AccountFault::None)
        throw lineRefused(AccountRefused(fault, accounts.ID(), number));
    return accounts.ID();
}

QString amountText(Currency amount)
{
    const std::int64_t raw = amount.raw();
    // The number of places follows the last digits of raw, which drops zeros beyond the second
    // place. Raw ending in 00 gives 2 places, a single trailing 0 gives 3, and anything else gives
    // 4. For example, raw 125050 ends in 50, so it prints with 3 places.
    const int places = raw % 100 == 0 ? 2 : raw % 10 == 0 ? 3 : 4;
    return QString::fromStdString(amount.toPlain(places));
}

// Returns 0 after printing the new voucher's number. Returns AlreadyReported when the ledger did
// not open or the journal stopped the posting. Throws CliError for mistakes in the arguments.
int runPost(const CliArgs &args)
{
    // The password and the ledger checks come first, so a bad line is not reported for a
    // file that cannot be opened anyway.
    const auto db = openLedgerToWrite(args.ledgerPath());
    if (!db)
        return AlreadyReported;
    Journal journal(db);

    PostRequest request;
    // Without --journal the general journal is used.
    request.Journal = journalNamed(args.value(QStringLiteral("journal"), QStringLiteral("general")));
    request.Deposit = args.has(QStringLiteral("deposit"));
    // --deposit is checked only after the journal is known, because it is valid only for the check
    // register.
    if (request.Deposit && request.Journal != JournalMode::CheckRegister)
        throw CliError(QStringLiteral("--deposit: only in the check register (--journal checks)"));
    request.Header = {args.date(QStringLiteral("date"), Clock::Today()), args.value(QStringLiteral("folio")),
                      args.value(QStringLiteral("description"))};
    // Agreement to a difference is given by the flag below, checked before posting.
    request.ApproveBalancing = [](const BalancingProposal &) { return true; };

    const QStringList lines = args.values(QStringLiteral("line"));
    if (lines.isEmpty())
        throw CliError(QStringLiteral("post: give at least one --line ACCOUNT:AMOUNT[:DESCRIPTION]"));
    Voucher voucher;
    for (const QString &line : lines) {
        // The first colon ends the account. A second colon, if present, ends the amount, and
        // everything after it is the description, colons included. For example, "1100:-50:Rent:
        // May" gives account "1100", amount "-50" and description "Rent: May".
        const qsizetype first = line.indexOf(QLatin1Char(':'));
        if (first < 0)
            throw CliError(QStringLiteral("--line: expected ACCOUNT:AMOUNT[:DESCRIPTION]: ") + line);
        const qsizetype second = line.indexOf(QLatin1Char(':'), first + 1);
        // The account is resolved before the amount is parsed, so a bad account is reported even
        // when the amount is also bad.
        const int account = accountNumbered(journal.Accounts(), journal.Control(), line.left(first));
        const Currency amount =
            ParsePlainAmount(line.mid(first + 1, second < 0 ? -1 : second - first - 1), QStringLiteral("--line"));
        // A line without its own description takes the voucher's --description.
        const QString description = second < 0 ? request.Header.Description : line.mid(second + 1);
        // Any result other than Entered stops the command before Finish is called, so nothing is
        // posted.
        if (voucher.Enter(account, description, amount).Result != EnterResult::Entered)
            return AlreadyReported;
    }
    // A voucher is refused when it has a nonzero running balance, no balancing line
    // (BalancingLine() is below 0) and no --balance-to-difference. A negative balance means the
    // debits are larger. For example, lines -100 and +60 leave -40, which reads "the debits exceed
    // the credits by" 40 as printed by amountText.
    if (!voucher.RunningBalance().isZero() && voucher.BalancingLine() < 0 &&
        !args.has(QStringLiteral("balance-to-difference"))) {
        const Currency balance = voucher.RunningBalance();
        throw CliError(QStringLiteral("the voucher does not balance: the %1 exceed the %2 by %3 "
                                      "(--balance-to-difference puts the difference on the voucher difference account)")
                           .arg(balance.isNegative() ? QStringLiteral("debits") : QStringLiteral("credits"),
                                balance.isNegative() ? QStringLiteral("credits") : QStringLiteral("debits"),
                                amountText(balance.abs())));
    }

    PostResult result;
    try {
        // Finish can throw AccountRefused for a line's account; it is rethrown with the same
        // "--line:" wording as the checks above.
        result = journal.Finish(voucher, request);
    } catch (const AccountRefused &refused) {
        throw lineRefused(refused);
    } catch (const DbError &error) {
        // A database error is shown through ShowCritical together with the not-posted text, and
        // the command exits 1.
        ShowCritical(NotPostedText + QLatin1Char('\n') + ErrorText(error));
        return AlreadyReported;
    }
    // Only Written prints and returns 0. Discarded means every line was empty. Refused, Returned
    // and Failed fall through to AlreadyReported.
    switch (result.Outcome) {
    case PostOutcome::Written:
        Out(QString::number(result.Voucher));
        return 0;
    case PostOutcome::Discarded:
        throw CliError(QStringLiteral("nothing to post: no line has an amount"));
    case PostOutcome::Refused:
    case PostOutcome::Returned:
    case PostOutcome::Failed:
        break;
    }
    return AlreadyReported;
}

int runVouchers(const CliArgs &args)
{
    const auto db = openCurrentLedger(args.ledgerPath(), Access::ReadIfProtected);
    if (!db)
        return AlreadyReported;
    // A missing date is invalid, and its bound is then left out of the query.
    const QDate from = args.date(QStringLiteral("from"));
    const QDate to = args.date(QStringLiteral("to"));
    // Without dates every line is listed, whatever its date holds.
    QStringList within;
    // Each valid date adds one condition, joined with AND. With only --from, the query is "WHERE
    // [Date] >= …".
    if (from.isValid())
        within << QStringLiteral("[Date] >= ") + SqlDate(from);
    if (to.isValid())
        within << QStringLiteral("[Date] <= ") + SqlDate(to);
    TransactionCore transactions(db);
    AccountCore accounts(db);
    QHash<int, QString> numbers;
    // Caches each account ID's number text, so every account is looked up once. ID 0, or an ID
    // that SetID did not land on, shows as "?".
    const auto numberOf = [&](int id) {
        auto it = numbers.find(id);
        if (it == numbers.end()) {
            accounts.SetID(id);
            it = numbers.insert(id, accounts.ID() == id && id != 0 ? AccountNumberText(accounts.Number())
                                                                   : QStringLiteral("?"));
        }
        return *it;
    };
    // SetSQL returns the row count. Sorting by Voucher and then ID keeps each voucher's lines
    // together in ID order.
    const int count = transactions.SetSQL(
        QStringLiteral("SELECT * FROM [Transactions]") +
        (within.isEmpty() ? QString() : QStringLiteral(" WHERE ") + within.join(QStringLiteral(" AND "))) +
        QStringLiteral(" ORDER BY [Voucher], [ID];"));
    // FirstRecord is called only when there are rows. The loop then steps with MoveUp from the
    // second row on, and the count, not MoveUp's result, bounds the loop.
    if (count > 0)
        transactions.FirstRecord();
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            transactions.MoveUp();
        // The fields are voucher, date, folio, account number, amount and description, in the
        // order the vouchers help text promises.
        Out(QStringList{QString::number(transactions.Voucher()), DateText(transactions.TransactionDate()),
                        Printable(transactions.Folio()), numberOf(transactions.Account()),
                        amountText(transactions.Amount()), Printable(transactions.Description())}
                .join(QLatin1Char('\t')));
    }
    return 0;
}

// The two names in the set are the options runPost reads with has() as switches.
const CliCommand postCommand{
    "post",
    "post FILE [--date D] [--folio F] [--description TEXT] --line ACCOUNT:AMOUNT[:DESCRIPTION] ... "
    "[--journal general|checks|cash|credit|sales] [--deposit] [--balance-to-difference]",
    "post one voucher as the journal does and print its number. ACCOUNT is the account number, AMOUNT negative for "
    "a debit and positive for a credit, 0 for the balancing entry that takes the difference; a line's description "
    "defaults to the voucher's. An unbalanced voucher without a balancing entry is refused unless "
    "--balance-to-difference gives the difference to the voucher difference account. The date defaults to today, "
    "the journal to general; its folio (or, in the check register, the check number; with --deposit the deposit "
    "folio) and the voucher counter advance",
    {"deposit", "balance-to-difference"},
    &runPost};
// The vouchers command takes no switches, so its set is empty.
const CliCommand vouchersCommand{
    "vouchers",
    "vouchers FILE [--from D] [--to D]",
    "list the posted lines dated from D to D (without dates: every line) in voucher order, one per line, "
    "tab-separated: voucher, date (YYYY-MM-DD), folio, account number, amount (negative a debit; two decimals, more "
    "when it has them), description; control characters and backslashes in folio and description are escaped "
    "(\\t, \\n, \\xHH, \\\\)",
    {},
    &runVouchers};

} // namespace
} // namespace tarvo::cli
