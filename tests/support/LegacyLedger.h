// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace tarvo::test {

struct LegacyLine {
    int voucher;
    int account;
    QDate date;
    QString folio;
    QString description;
    Currency amount;
    bool cleared = false;
};

// A ledger file as an earlier version of the program left it. Its tables are today's
// without the rules the file now keeps (texts may be null, no CHECKs) and:
//   version 5: today's columns, without today's rules (a file an earlier upgrade left);
//   version 4: without Transactions.Prior;
//   version 3: the same tables (its upgrade rebuilds the file);
//   version 2: version 3 without Control's three option columns and without Lookup.
struct LegacyLedger {
    int version = 4;
    QString password; // encrypted when not empty
    QString companyName = QStringLiteral("Old Books Ltd");
    bool nullFolios = false; // the five folio columns hold null
    std::vector<LegacyLine> lines;
    QStringList lookup;          // versions 3 and 4
    int transactionSequence = 0; // the last Transactions.ID handed out, when above the lines'
    // Yes as -1 and nulls, as earlier versions could leave them: Bank 1000 a master (-1) with
    // the reconcilable (-1) sub account 1000.1, Sales 4000 with Master and Reconcilable null,
    // a sale of 30.00 from 1000.1 (Cleared -1) to 4000 (Cleared null) on 5 January 2026, and
    // from version 3 on Auto Complete -1 and Use Today's Date null.
    bool oldYesNo = false;

    void build(const QString &path) const;
};

} // namespace tarvo::test
