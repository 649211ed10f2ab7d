// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <array>
#include <optional>

namespace tarvo {

class ControlCore;

enum class JournalMode { General = 1, CheckRegister = 2, Cash = 3, CreditCard = 4, Sales = 5 };

// What a journal presets when it is entered and which counter posting in it advances. The
// window, posting, tarvo-cli and the sample ledgers all read this one table.
struct JournalKind {
    JournalMode Mode;
    const char *Heading; // what the window's state box shows
    const char *Name;    // the journal's name on the command line
    bool OfferCredit;    // the next amount is expected on the credit side
    // The fatal exit when the journal's default account no longer exists (0: none).
    int MissingAccountCode;
    // The journal's default account in Control; nullptr for the General Journal.
    int (ControlCore::*DefaultAccount)() const;
    // Its folio counter in Control; nullptr for the Check Register, which counts check numbers.
    QString (ControlCore::*LastFolio)() const;
    void (ControlCore::*SetLastFolio)(const QString &folio);
};

// The five journals, in menu order.
const std::array<JournalKind, 5> &JournalKinds();
const JournalKind &KindOf(JournalMode mode);
// The journal a command-line name ("general", "checks", "cash", "credit", "sales") names;
// case and surrounding blanks do not count.
std::optional<JournalMode> JournalNamed(const QString &name);

// The journal's default account (0 when none is set, and always for the General Journal).
int DefaultAccountOf(const ControlCore &control, JournalMode mode);
// The folio a journal's counter holds: its last folio; in the Check Register the last check
// number, or for a deposit the last deposit folio.
QString LastFolioOf(const ControlCore &control, JournalMode mode, bool deposit = false);
// What the folio box starts with when the journal is entered: the last folio, in the Check
// Register the next check number.
QString StartingFolio(const ControlCore &control, JournalMode mode);
// What posting a new voucher leaves in the journal's counter: the folio as it stands; in the
// Check Register the check number it stands for (nothing for a folio that is no check number,
// such as "DEPOSIT"), and a deposit's folio as the last deposit folio.
void StoreFolio(ControlCore &control, JournalMode mode, bool deposit, const QString &folio);

// The check number a Check Register folio stands for: its numeric value when the folio is a
// number other than 0 that fits a check number; nullopt otherwise (a deposit's "DEPOSIT").
std::optional<int> CheckNumberOf(const QString &folio);

} // namespace tarvo
