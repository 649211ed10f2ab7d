// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/Progress.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <cstdint>

class QIODevice;

namespace tarvo {

class Database;

enum class ExportFormat {
    Ledger, // a plain-text journal the common plain-text accounting tools read
    Csv,    // one row per stored line
};

struct ExportOptions {
    ExportFormat Format = ExportFormat::Ledger;
    QDate From; // invalid: from the first line
    QDate To;   // invalid: to the last line
};

struct ExportSummary {
    std::int64_t Lines = 0;
    std::int64_t Transactions = 0; // vouchers (the ledger format's opening transaction included)
};

// The journal's name of every account of the chart, by account ID: type, category, master
// (for a sub account) and the account itself, each as "number name", joined by ':'.
// Characters the journal format reserves are replaced, and a name that would repeat another
// gets the account's ID, so every account has a name of its own that stays the same from one
// export to the next.
QHash<int, QString> JournalAccountNames(Database &db);

// Writes the ledger's lines dated From to To. The ledger format writes one transaction per
// voucher with a debit positive (the stored sign turned round), amounts exactly as stored,
// and the lines a closing brought forward (which balance only together) as one opening
// transaction dated on the latest of them. Throws DbError, or std::runtime_error when the
// device does not take the text. Can be stopped anywhere (OperationCancelled); what was
// written so far is the caller's to throw away.
ExportSummary ExportBooks(Database &db, const ExportOptions &options, QIODevice &out, const Progress &progress = {});

// The CSV file's header, which the voucher import reads back.
inline constexpr const char *CsvHeader[] = {"voucher",      "date",  "folio",  "description", "account number",
                                            "account name", "debit", "credit", "cleared",     "prior"};

} // namespace tarvo
