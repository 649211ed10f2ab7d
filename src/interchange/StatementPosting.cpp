// SPDX-License-Identifier: GPL-3.0-or-later
#include "interchange/StatementPosting.h"

#include "journal/Journal.h"
#include "ledger/Database.h"
#include "ledger/Refusal.h"
#include "shell/TextUtil.h"

namespace tarvo {

PostedStatementLine PostStatementLine(const std::shared_ptr<Database> &db, int account, int against,
                                      const StatementLine &line)
{
    // The two accounts are compared before the journal is opened, so this refusal comes before any
    // other work.
    if (account == against)
        throw Refusal(SameAccountText);
    Journal journal(db);
    // Control characters become spaces, and simplified() folds runs of whitespace into one space.
    // The text is cut to MaxDescriptionLength and trimmed again, because the cut can leave a space
    // at the end.
    const QString description =
        ControlCharactersToSpaces(line.Description).simplified().left(MaxDescriptionLength).trimmed();
    const QString check = line.Check.trimmed();
    // A check number that is too long is refused rather than cut short.
    if (check.size() > MaxFolioLength)
        throw Refusal(FolioTooLongText);

    std::vector<VoucherLine> lines(2);
    lines[0].Account = account;
    // The reconciled account takes the statement amount negated, the sign rule MatchStatement
    // uses, and the other account takes the amount as it is, so the two lines sum to zero.
    lines[0].Amount = -line.Amount;
    lines[1].Account = against;
    lines[1].Amount = line.Amount;
    for (VoucherLine &l : lines)
        l.Description = description;
    Voucher voucher;
    voucher.Load(std::move(lines));
    PostRequest request;
    request.Journal = JournalMode::General;
    // With no check number, the folio is whatever StartingFolio gives for the General Journal.
    request.Header = {line.Date, check.isEmpty() ? StartingFolio(journal.Control(), JournalMode::General) : check,
                      description};
    PostedStatementLine posted;
    // The write and the lookup of the new row run in one transaction; nothing is committed until
    // both have succeeded.
    TransactionGuard guard(*db);
    posted.Voucher = journal.Write(voucher, request);
    // MAX(ID) picks the newest line of this voucher on the reconciled account; the voucher puts
    // only one line on that account.
    posted.Row = static_cast<int>(
        db->queryValue(QStringLiteral("SELECT MAX(ID) FROM Transactions WHERE Voucher = ?1 AND Account = ?2"),
                       {posted.Voucher, account})
            .toInt64());
    guard.commit();
    return posted;
}

} // namespace tarvo
