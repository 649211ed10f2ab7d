// SPDX-License-Identifier: GPL-3.0-or-later
#include "sample/LedgerGenerator.h"

#include "journal/Journal.h"
#include "ledger/AccountCore.h"
#include "ledger/CategoryCore.h"
#include "ledger/ControlCore.h"
#include "ledger/Database.h"
#include "ledger/LookupCore.h"
#include "ledger/NewLedger.h"
#include "ledger/TransactionCore.h"
#include "sample/CompanyPlan.h"
#include "shell/Clock.h"
#include "shell/TextUtil.h"

#include <optional>
#include <stdexcept>

namespace tarvo {

namespace {

// The demo always uses the same seed and line count, so its chart and voucher plan repeat from run
// to run; only the dates move, because the demo's span follows today.
constexpr std::uint64_t DemoSeed = 20240601;
constexpr std::int64_t DemoLines = 900;
// Bank and card lines of the last days are still waiting for their statement.
constexpr int UnclearedDays = 30;

// The folio a journal's first voucher gets; later ones count up from it as the folio box's
// "+" does.
QString firstFolio(JournalMode journal, bool deposit)
{
    // Gives the first folio of each journal; the Check Register keeps two series, "DEP-1" for
    // deposits and "1" for checks.
    switch (journal) {
    case JournalMode::General:
        return QStringLiteral("GJ-1");
    case JournalMode::CheckRegister:
        return deposit ? QStringLiteral("DEP-1") : QStringLiteral("1");
    case JournalMode::Cash:
        return QStringLiteral("CJ-1");
    case JournalMode::CreditCard:
        return QStringLiteral("CC-1");
    case JournalMode::Sales:
        return QStringLiteral("SJ-1");
    }
    // Reached only for a journal value outside the five cases, and then the folio is empty.
    return QString();
}

// What the user types in the folio box: the journal's starting folio, advanced with "+"
// except in the Check Register, which starts on the next check number.
QString folioFor(const ControlCore &control, const VoucherPlan &v)
{
    // Checks take their folio from StartingFolio rather than from the last folio, so they follow
    // the check number kept in Control.
    if (v.journal == JournalMode::CheckRegister && !v.deposit)
        return StartingFolio(control, v.journal);
    // For example, the first Cash voucher finds no last folio and gets "CJ-1"; each later one gets
    // IncrementFolio of the folio posted before it.
    const QString last = LastFolioOf(control, v.journal, v.deposit);
    return last.isEmpty() ? firstFolio(v.journal, v.deposit) : IncrementFolio(last);
}

// The company's checkbook starts after this number.
constexpr int FirstCheckNumber = 1000;

// Writes a planned company into a new ledger through the stores, posting each voucher
// through the journal's own posting, as a user of the journals would.
class LedgerWriter {
public:
    // journal_ is declared after the stores it is given, so control_, accounts_, transactions_ and
    // lookup_ are built before it.
    explicit LedgerWriter(std::shared_ptr<Database> db)
        : db_(db), control_(db), categories_(db), accounts_(db), transactions_(db), lookup_(db),
          journal_(db, control_, accounts_, transactions_, lookup_)
    {
    }

    void writeChart(const CompanyPlan &plan)
    {
        // The whole chart, with the Control defaults, goes into one transaction that is committed
        // only after the last setting.
        TransactionGuard guard(*db_);
        control_.SetCompanyName(plan.companyName);
        std::vector<int> categoryIds;
        for (const CategoryPlan &c : plan.categories) {
            // A category with a defaultId already exists in a new ledger, so its ID is reused and
            // nothing is saved; categoryIds stays parallel to plan.categories, so a.category can
            // index it.
            if (c.defaultId) {
                categoryIds.push_back(c.defaultId);
                continue;
            }
            CategoryRecord record;
            record.Type = c.type;
            record.Name = c.name;
            if (!categories_.SaveCategory(record))
                throw std::runtime_error("a category of the plan was refused");
            categoryIds.push_back(record.ID);
        }
        // In number order each account is saved after its master and after every account of an
        // earlier category, so the chart rules accept every one of them.
        for (const AccountPlan &a : plan.accounts) {
            AccountRecord record;
            record.Number = a.number;
            record.Name = a.name;
            record.Category = categoryIds[a.category];
            record.Reconcilable = a.reconcilable;
            // SaveAccount returns 0 when it refuses an account; ids_ grows in plan order, so
            // ids_[i] is the Accounts.ID of plan account i.
            const int id = accounts_.SaveAccount(record, false);
            if (id == 0)
                throw std::runtime_error("account " + a.name.toStdString() + " of the plan was refused");
            ids_.push_back(id);
        }
        // The default accounts are plan indexes, and ids_ turns each one into its Accounts.ID.
        control_.SetPLAccount(ids_[plan.plAccount]);
        control_.SetIncomeSummaryAccount(ids_[plan.incomeSummaryAccount]);
        control_.SetCheckRegisterAccount(ids_[plan.checkRegisterAccount]);
        control_.SetCashJournalAccount(ids_[plan.cashJournalAccount]);
        control_.SetCreditCardJournalAccount(ids_[plan.creditCardJournalAccount]);
        control_.SetSalesAccount(ids_[plan.salesAccount]);
        control_.SetVoucherDifferenceAccount(ids_[plan.voucherDifferenceAccount]);
        control_.SetAutoComplete(true);
        control_.SetLastCheckNumber(FirstCheckNumber);
        guard.commit();
    }

    // Groups vouchers into transactions of options.vouchersPerCommit. A transaction opens only
    // when a voucher arrives, so no empty one is committed. With 4500 vouchers at 2000 per commit
    // there are commits after 2000 and 4000, and one more at the end for the last 500, with three
    // progress calls. With exactly 4000 the loop ends with no open guard, so there is no extra
    // commit or call.
    void writeVouchers(VoucherStream &stream, const GeneratorOptions &options, GeneratedLedger &result)
    {
        VoucherPlan v;
        std::optional<TransactionGuard> guard;
        int inBatch = 0;
        while (stream.next(v)) {
            if (!guard)
                guard.emplace(*db_);
            post(v);
            ++result.vouchers;
            result.lines += static_cast<std::int64_t>(v.lines.size());
            // The stream dates its vouchers in order, so the first voucher's date is the earliest
            // and the last one's is the latest. With no vouchers both dates stay null.
            if (!result.firstDate.isValid())
                result.firstDate = v.date;
            result.lastDate = v.date;
            if (++inBatch == options.vouchersPerCommit) {
                guard->commit();
                guard.reset();
                inBatch = 0;
                if (options.progress)
                    options.progress(result.lines);
            }
        }
        if (guard) {
            guard->commit();
            if (options.progress)
                options.progress(result.lines);
        }
        result.fiscalYearEnds = control_.FiscalYearEnds();
    }

    ControlCore &control() { return control_; }
    // Its result is reported as GeneratedLedger::descriptions.
    int descriptions() { return lookup_.Lookup(QString()); }

private:
    // Goes through the public PostPlannedVoucher, so the generator and its callers post in the
    // same way.
    void post(const VoucherPlan &v) { PostPlannedVoucher(journal_, v, ids_); }

    std::shared_ptr<Database> db_;
    ControlCore control_;
    CategoryCore categories_;
    AccountCore accounts_;
    TransactionCore transactions_;
    LookupCore lookup_;
    Journal journal_;
    std::vector<int> ids_; // Accounts.ID of each planned account
};

struct Span {
    QDate first, last, clearedUntil;
};

// CreateLedgerFile failing ends the build with false before anything is written. The writer lives
// in an inner block, so it and its Database handle are gone before the result is filled in.
bool build(const QString &path, const QString &key, const CompanyPlan &plan, std::int64_t lines,
           const std::function<Span(ControlCore &)> &span, std::uint64_t seed, const GeneratorOptions &options,
           GeneratedLedger *result)
{
    if (!CreateLedgerFile(path, key))
        return false;
    WriteLedgerDefaults(path, key);
    GeneratedLedger out;
    {
        LedgerWriter writer(Database::open(path, key));
        writer.writeChart(plan);
        // span is called only after the chart is written, because GenerateLedger reads the fiscal
        // year end from the new ledger's Control.
        const Span s = span(writer.control());
        VoucherStream stream(plan, lines, s.first, s.last, s.clearedUntil, seed);
        writer.writeVouchers(stream, options, out);
        out.descriptions = writer.descriptions();
    }
    out.companyName = plan.companyName;
    out.categories = static_cast<int>(plan.categories.size());
    out.accounts = static_cast<int>(plan.accounts.size());
    if (result)
        *result = out;
    return true;
}

} // namespace

int PostPlannedVoucher(Journal &journal, const VoucherPlan &plan, const std::vector<int> &accounts)
{
    PostRequest request;
    request.Journal = plan.journal;
    request.Deposit = plan.deposit;
    // The folio is worked out from the journal's Control just before posting, so it counts every
    // voucher posted so far.
    request.Header = {plan.date, folioFor(journal.Control(), plan), plan.description};
    Voucher voucher;
    for (const LinePlan &line : plan.lines) {
        const Entered entered =
            voucher.Enter(accounts.at(static_cast<std::size_t>(line.account)), line.description, line.amount);
        if (entered.Result != EnterResult::Entered)
            throw std::runtime_error("a voucher line of the plan was refused");
        // The cleared flag is set on the line Enter reports, not on a position counted here.
        voucher.SetCleared(entered.Line, line.cleared);
    }
    return journal.Write(voucher, request);
}

bool GenerateLedger(const QString &path, const GeneratorOptions &options, GeneratedLedger *result)
{
    // Every voucher has at least two lines, so a single line cannot be generated.
    if (options.lines < 0 || options.lines == 1)
        throw std::invalid_argument("the number of lines must be 0 or at least 2");
    if (options.years < 1 || options.years > 50)
        throw std::invalid_argument("the number of years must lie between 1 and 50");
    if (options.vouchersPerCommit < 1)
        throw std::invalid_argument("at least one voucher per commit");
    const CompanyPlan plan = MakeCompany(options.accounts, options.seed);
    auto span = [&](ControlCore &control) {
        QDate end;
        const QDate last = control.FiscalYearEnds();
        // With years 3 and a fiscal year ending in year Y, this asks for the start of fiscal year
        // Y-2, so the vouchers spread over three fiscal years that end at last. The end that
        // GetFYStart fills in is not used.
        const QDate first = control.GetFYStart(end, last.year() - options.years + 1);
        return Span{first, last, last.addDays(-UnclearedDays)};
    };
    return build(path, options.key, plan, options.lines, span, options.seed, options, result);
}

bool BuildDemoLedger(const QString &path, const QString &key, GeneratedLedger *result)
{
    // The demo has the base chart and default options, so there is no progress callback and 2000
    // vouchers per commit. The key comes from the parameter.
    const CompanyPlan plan = MakeCompany(BaseAccountCount(), DemoSeed);
    auto span = [](ControlCore &) {
        const QDate today = Clock::Today();
        // The span starts a year back plus one day, so it ends today and does not include the same
        // day of last year.
        return Span{today.addYears(-1).addDays(1), today, today.addDays(-UnclearedDays)};
    };
    return build(path, key, plan, DemoLines, span, DemoSeed, GeneratorOptions(), result);
}

} // namespace tarvo
