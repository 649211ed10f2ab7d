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

    void build(const QString &path) const;
};

} // namespace tarvo::test
