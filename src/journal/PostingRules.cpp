// SPDX-License-Identifier: GPL-3.0-or-later
#include "journal/PostingRules.h"

#include "journal/Journal.h"
#include "journal/Voucher.h"
#include "shell/Formats.h"
#include "shell/TextUtil.h"

namespace tarvo {

// An invalid date fails the same test as one before the earliest date. The latest date allowed is
// one year past the fiscal year end: for example, a year end of 12/31/2024 allows dates up to
// 12/31/2025.
QString VoucherDateFault(const QDate &date, const QDate &fiscalYearEnds)
{
    if (!date.isValid() || date < EarliestVoucherDate)
        return QStringLiteral("A voucher can't be dated before %1.").arg(EntryDate(EarliestVoucherDate));
    const QDate latest = fiscalYearEnds.addYears(1);
    if (date > latest)
        return QStringLiteral("A voucher can't be dated after %1, one year after the fiscal year end (%2).")
            .arg(EntryDate(latest), EntryDate(fiscalYearEnds));
    return QString();
}

namespace {

// A line is written when it is not deleted and is either new (ID below 1) or changed.
bool written(const VoucherLine &line)
{
    return !line.Deleted && (line.ID < 1 || line.Changed);
}

// A posted row counts as keeping its amount when the absolute values match. A line moved to the
// other side therefore keeps its older, non-whole-cent amount.
bool keepsItsAmount(const VoucherLine &line)
{
    return line.ID > 0 && line.Amount.abs() == line.Posted.abs();
}

} // namespace

QString VoucherFault(const Voucher &voucher, const VoucherHeader &header, const QDate &fiscalYearEnds)
{
    bool writes = false;
    // The line checks run only on written lines, and the first fault found is returned.
    for (const VoucherLine &line : voucher.Lines()) {
        if (!written(line))
            continue;
        writes = true;
        if (CharacterCount(line.Description) > MaxDescriptionLength)
            return DescriptionTooLongText;
        if (HasControlCharacter(line.Description))
            return ControlCharacterText;
        if (!IsWholeCents(line.Amount) && !keepsItsAmount(line))
            return WholeCentsText;
    }
    // When no line is written the header is not checked at all, and the voucher passes.
    if (!writes)
        return QString();
    if (CharacterCount(header.Folio) > MaxFolioLength)
        return FolioTooLongText;
    if (CharacterCount(header.Description) > MaxDescriptionLength)
        return DescriptionTooLongText;
    if (HasControlCharacter(header.Folio) || HasControlCharacter(header.Description))
        return ControlCharacterText;
    // The date rule is checked last, once every text check has passed.
    return VoucherDateFault(header.Date, fiscalYearEnds);
}

} // namespace tarvo
