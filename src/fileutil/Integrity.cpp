// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileutil/Integrity.h"

#include "ledger/Database.h"
#include "ledger/DbError.h"
#include "ledger/EngineProgress.h"
#include "ledger/MonthTotals.h"
#include "ledger/Refusal.h"
#include "shell/Currency.h"
#include "shell/Formats.h"

#include <sqlite3.h>

namespace tarvo {

namespace {

// Damage is an error already classed Damaged or any SQLite I/O error. Extended result codes keep
// the primary code in their low eight bits, so every SQLITE_IOERR variant matches.
bool isDamage(const DbError &e)
{
    return e.kind() == ErrorKind::Damaged || (e.code() & 0xff) == SQLITE_IOERR;
}

void checkEngine(Database &db, IntegrityReport &report)
{
    Statement check = db.prepare(QStringLiteral("PRAGMA integrity_check"));
    while (check.step()) {
        const QString line = check.text(0);
        if (line != QLatin1String("ok"))
            report.engine << line;
    }
}

void checkBooks(Database &db, IntegrityReport &report)
{
    const bool hasPrior =
        db.columnNames(QStringLiteral("Transactions")).contains(QStringLiteral("Prior"), Qt::CaseInsensitive);
    // A ledger from before the Prior column has its brought-forward lines among the others.
    const QString ordinary = hasPrior ? QStringLiteral("WHERE Prior = 0 ") : QString();
    // Vouchers whose lines do not net to zero, in voucher order. The filter ends in a space so it
    // joins GROUP BY. Without a Prior column it is empty and every line counts.
    Statement unbalanced = db.prepare(QStringLiteral("SELECT Voucher FROM Transactions %1GROUP BY Voucher "
                                                     "HAVING SUM(Amount) <> 0 ORDER BY Voucher")
                                          .arg(ordinary));
    while (unbalanced.step())
        report.unbalanced.push_back(unbalanced.int64(0));
    // COALESCE makes the sum of no rows 0 rather than NULL, so a ledger without brought-forward
    // lines passes.
    if (hasPrior)
        report.priorSum =
            db.queryValue(QStringLiteral("SELECT COALESCE(SUM(Amount), 0) FROM Transactions WHERE Prior = 1"))
                .toInt64();
    Statement counts = db.prepare(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT Voucher) FROM Transactions"));
    if (counts.step()) {
        report.lines = counts.int64(0);
        report.vouchers = counts.int64(1);
    }
    // Without the month totals table, monthTotalsOff stays 0. The query stacks kept totals and
    // lines in separate columns and groups them by account and month (the first seven characters
    // of Date). It then counts the groups whose two sums differ: a kept 500 against lines of 200
    // and 300 passes, while lines netting 40 with no kept row count once.
    if (!db.hasTable(MonthTotals::Table))
        return;
    // A month whose lines net to zero may keep a zero row.
    report.monthTotalsOff =
        db.queryValue(QStringLiteral("SELECT COUNT(*) FROM (SELECT Account, Month FROM ("
                                     "SELECT Account, Month, Amount AS Kept, 0 AS Lines FROM %1 UNION ALL "
                                     "SELECT Account, substr(Date, 1, 7), 0, Amount FROM Transactions) "
                                     "GROUP BY Account, Month HAVING SUM(Kept) <> SUM(Lines))")
                          .arg(MonthTotals::Table))
            .toInt64();
}

} // namespace

IntegrityReport CheckLedgerIntegrity(Database &db, const Progress &progress)
{
    IntegrityReport report;
    // WithEngineTicks wraps both checks, so the caller's progress is used while the engine works.
    WithEngineTicks(db, progress, [&] {
        try {
            // The engine tells no share of its check: only that it goes on.
            Checkpoint(progress, "file", -1, QStringLiteral("Checking the file"));
            checkEngine(db, report);
            // Sums over a file the engine finds damaged would only repeat the damage.
            if (report.engine.isEmpty()) {
                Checkpoint(progress, "sums", 75, QStringLiteral("Checking the sums"));
                checkBooks(db, report);
            }
        } catch (const DbError &e) {
            // Only damage becomes a finding, recorded with the error's numbered text. Any other
            // error leaves the function, and the partial report is dropped.
            if (!isDamage(e))
                throw;
            report.engine << QStringLiteral("the file could not be read (%1)").arg(e.numbered());
        }
    });
    Report(progress, "checked", 100, QStringLiteral("Checked"));
    return report;
}

// Sentences come in a fixed order: engine findings, unbalanced vouchers, the prior sum, then the
// month totals. The sound sentence appears exactly when none of these did, which is the same
// condition sound() tests.
QStringList IntegrityReport::text(int listed) const
{
    QStringList out;
    for (const QString &line : engine)
        out << QStringLiteral("The file is damaged: %1").arg(line);
    if (!unbalanced.empty()) {
        QStringList numbers;
        // With listed 20 and 25 unbalanced vouchers, the first 20 numbers are shown and " and 5
        // more" is appended. With listed 0 or below, all are shown.
        const std::size_t shown =
            listed > 0 ? std::min<std::size_t>(std::size_t(listed), unbalanced.size()) : unbalanced.size();
        for (std::size_t i = 0; i < shown; ++i)
            numbers << QString::number(unbalanced[i]);
        QString line = QStringLiteral("These vouchers do not balance: ") + numbers.join(QStringLiteral(", "));
        if (shown < unbalanced.size())
            line += QStringLiteral(" and %1 more").arg(unbalanced.size() - shown);
        out << line + QLatin1Char('.');
    }
    if (priorSum != 0)
        out << QStringLiteral("The brought-forward lines do not balance: they sum to %1.")
                   .arg(FormatMoneySigned(Currency::fromRaw(priorSum)));
    if (monthTotalsOff != 0)
        out << QStringLiteral("The month totals differ from the lines in %1 account-months.").arg(monthTotalsOff);
    if (out.isEmpty())
        out << QStringLiteral("The ledger is sound: %1 lines in %2 vouchers, and the books balance.")
                   .arg(lines)
                   .arg(vouchers);
    return out;
}

void RequireSoundLedger(Database &db, const QString &what, const Progress &progress)
{
    const IntegrityReport report = CheckLedgerIntegrity(db, progress);
    if (report.sound())
        return;
    // The what text goes after the damage note, followed by the findings one per line, with at
    // most 20 vouchers named.
    throw Refusal(QStringLiteral("The ledger is damaged. %1\n").arg(what) + report.text(20).join(QLatin1Char('\n')));
}

} // namespace tarvo
