// SPDX-License-Identifier: GPL-3.0-or-later
#include "journal/JournalKinds.h"

#include "ledger/ControlCore.h"

#include <cmath>
#include <limits>

namespace tarvo {

namespace {

using C = ControlCore;

// Entries left nullptr mark what a journal lacks: the General Journal has no default account, and
// the Check Register has neither a folio getter nor a setter. The functions below fall back to the
// check number and deposit folio counters for those nullptr members.
constexpr std::array<JournalKind, 5> Kinds{{
    {JournalMode::General, "GENERAL JOURNAL", "general", false, 0, nullptr, &C::LastGeneralFolio,
     &C::SetLastGeneralFolio},
    {JournalMode::CheckRegister, "CHECK REGISTER", "checks", true, 7, &C::CheckRegisterAccount, nullptr, nullptr},
    {JournalMode::Cash, "CASH JOURNAL", "cash", true, 6, &C::CashJournalAccount, &C::LastCashFolio,
     &C::SetLastCashFolio},
    {JournalMode::CreditCard, "CREDIT CARD JOURNAL", "credit", true, 31, &C::CreditCardJournalAccount,
     &C::LastCreditCardFolio, &C::SetLastCreditCardFolio},
    {JournalMode::Sales, "SALES JOURNAL", "sales", false, 8, &C::SalesAccount, &C::LastSalesFolio,
     &C::SetLastSalesFolio},
}};

} // namespace

const std::array<JournalKind, 5> &JournalKinds()
{
    return Kinds;
}

// A linear search over the five entries. A mode that matches none of them gets the first entry,
// the General Journal, so callers always receive a usable kind.
const JournalKind &KindOf(JournalMode mode)
{
    for (const JournalKind &kind : Kinds) {
        if (kind.Mode == mode)
            return kind;
    }
    return Kinds.front();
}

std::optional<JournalMode> JournalNamed(const QString &name)
{
    // Trimmed and lowercased before the comparison, so " Checks " or "CHECKS" finds the "checks"
    // entry.
    const QString wanted = name.trimmed().toLower();
    for (const JournalKind &kind : Kinds) {
        if (wanted == QLatin1String(kind.Name))
            return kind.Mode;
    }
    return std::nullopt;
}

int DefaultAccountOf(const ControlCore &control, JournalMode mode)
{
    const JournalKind &kind = KindOf(mode);
    // Calls the pointer to member on the given Control. The General Journal's entry holds nullptr,
    // so it yields 0 without reading Control.
    return kind.DefaultAccount ? (control.*kind.DefaultAccount)() : 0;
}

QString LastFolioOf(const ControlCore &control, JournalMode mode, bool deposit)
{
    const JournalKind &kind = KindOf(mode);
    if (kind.LastFolio)
        return (control.*kind.LastFolio)();
    // Only the Check Register reaches this point. A deposit reports the last deposit folio;
    // otherwise the last check number as text, for example 1041 gives "1041".
    return deposit ? control.LastDepositFolio() : QString::number(control.LastCheckNumber());
}

QString StartingFolio(const ControlCore &control, JournalMode mode)
{
    // In the Check Register the box starts one past the last check. For example, a last check of
    // 1041 starts the box at "1042".
    const JournalKind &kind = KindOf(mode);
    // Wide, so the largest check number does not overflow.
    return kind.LastFolio ? (control.*kind.LastFolio)() : QString::number(qint64(control.LastCheckNumber()) + 1);
}

void StoreFolio(ControlCore &control, JournalMode mode, bool deposit, const QString &folio)
{
    const JournalKind &kind = KindOf(mode);
    // A journal with a setter stores the folio as it stands. In the Check Register a deposit
    // stores the deposit folio, and a check stores a number only when CheckNumberOf accepts the
    // folio, so a folio such as "DEPOSIT" leaves the check counter unchanged.
    if (kind.SetLastFolio)
        (control.*kind.SetLastFolio)(folio);
    else if (deposit)
        control.SetLastDepositFolio(folio);
    else if (const auto check = CheckNumberOf(folio))
        control.SetLastCheckNumber(*check);
}

std::optional<int> CheckNumberOf(const QString &folio)
{
    bool ok = false;
    // Read as a double, so "1042" and " 1042.0 " both count. ok is false for text that is not a
    // number, and an infinite value is refused as well.
    const double value = folio.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    // The value is rounded to the nearest whole number, so "1042.4" gives 1042. A result of 0 is
    // refused, and so is one outside the int range, because the stored check number is an int.
    const double rounded = std::nearbyint(value);
    if (rounded == 0 || rounded < std::numeric_limits<int>::min() || rounded > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(rounded);
}

} // namespace tarvo
