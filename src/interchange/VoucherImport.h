// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/Progress.h"

#include <QString>
#include <memory>
#include <stdexcept>

namespace tarvo {

class Database;

// A row of the file the import refused; nothing was written.
class ImportRefused : public std::runtime_error {
public:
    ImportRefused(int line, const QString &reason);
    int line() const { return line_; } // the file's line, 1 the header
    const QString &reason() const { return reason_; }
    QString text() const; // "line N: reason"

private:
    int line_;
    QString reason_;
};

struct ImportSummary {
    int Vouchers = 0;
    int Lines = 0;
    int FirstVoucher = 0; // the numbers the vouchers took (0 when none)
    int LastVoucher = 0;
};

// Posts the vouchers of a CSV file with the export's columns (voucher, date, folio,
// description, account number, debit, credit, cleared; account name and prior may be there):
// the voucher column only groups the rows; each voucher is posted in the General Journal
// through the journal's one write, taking the next voucher number and advancing the journal's
// folio as a posting there does, with its lines' Cleared marks kept. All or nothing: the
// whole file is one transaction, and a row the file or the posting rules refuse (a voucher
// that does not balance, an account a line can't take, a bad date or amount, an amount finer
// than a cent, a text too long or with control characters, a row brought forward by a
// closing) throws ImportRefused naming it, with nothing written. With dryRun everything is
// checked and nothing kept. DbError passes through. Can be stopped between vouchers
// (OperationCancelled), with nothing written.
ImportSummary ImportVouchers(const std::shared_ptr<Database> &db, const QString &text, bool dryRun,
                             const Progress &progress = {});

} // namespace tarvo
