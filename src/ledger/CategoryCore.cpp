// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/CategoryCore.h"

#include "ledger/IO.h"
#include "ledger/Refusal.h"
#include "shell/TextUtil.h"
#include "shell/UserInterface.h"

namespace tarvo {

namespace {

// Keeps one current category through a RecordSet over Categories opened on the Sequence index, and
// answers reads from that row or from counting queries on the shared database. The move methods
// report through noRows, which shows a notice only when nothing is current afterwards.
// SaveCategory works on a separate TableCursor inside a transaction, renumbers Sequence to make
// room, and then makes the saved row current in the record set. A ControlCore on the same database
// hands out new category IDs.
const QString SequenceIndex = QStringLiteral("Sequence");
const QString IDIndex = QStringLiteral("ID");

int intValue(const SqlValue &value)
{
    return static_cast<int>(value.toInt64());
}

} // namespace

CategoryCore::CategoryCore() : CategoryCore(RequireLedger()) {}

CategoryCore::CategoryCore(std::shared_ptr<Database> db)
    : db_(db), control_(db),
      rs_(std::move(db), QStringLiteral("Categories"), SequenceIndex, [this] { ShowNoCurrentRecord(); })
{
    // Starts on the first category in Sequence order, so reads work without a prior move.
    rs_.firstCurrent();
}

int CategoryCore::Records() const
{
    return static_cast<int>(rs_.cursor().recordCount());
}

void CategoryCore::SetID(int id)
{
    // ID is the row key: going to the bookmark is the seek on "ID", and the index stays.
    rs_.makeCurrent(id);
}

int CategoryCore::ID() const
{
    return rs_.hasCurrent() ? intValue(rs_.read(QStringLiteral("ID"))) : 0;
}

void CategoryCore::SetIndex(const QString &name)
{
    if (name != SequenceIndex && name != IDIndex)
        return;
    // The index switch can change which row the record set stands on, so the current row is found
    // again by its bookmark; with no current row there is nothing to restore.
    rs_.table().setIndex(name);
    if (rs_.hasCurrent())
        rs_.makeCurrent(rs_.currentBookmark());
}

QString CategoryCore::Index() const
{
    return rs_.table().index();
}

int CategoryCore::Accounts() const
{
    // With no current row ID() returns 0, so this counts the accounts whose Category is 0.
    return intValue(db_->queryValue(QStringLiteral("SELECT COUNT (*) AS Total FROM [Accounts] Where [Category] = ") +
                                    QString::number(ID())));
}

void CategoryCore::SetSequence(int sequence)
{
    if (!rs_.hasCurrent()) {
        ShowNoCurrentRecord();
        return;
    }
    rs_.position().update({{QStringLiteral("Sequence"), sequence}});
    // The new Sequence can move the row within the Sequence order, so the row is found again by
    // its bookmark to keep the record set on it.
    rs_.makeCurrent(rs_.currentBookmark());
}

int CategoryCore::Sequence() const
{
    return intValue(rs_.read(QStringLiteral("Sequence")));
}

int CategoryCore::AssetCount() const
{
    // Type 1 is Asset in CategoryRecord's numbering.
    return intValue(db_->queryValue(QStringLiteral("SELECT COUNT (*) AS Total FROM [Categories] WHERE [Type] = ") +
                                    QString::number(1)));
}

int CategoryCore::CategoryType() const
{
    return intValue(rs_.read(QStringLiteral("Type")));
}

QString CategoryCore::Name() const
{
    return rs_.read(QStringLiteral("Name")).toText();
}

bool CategoryCore::FirstRecord()
{
    // noRows always returns false, so each move returns the record set's own result.
    return rs_.firstCurrent() || noRows();
}

bool CategoryCore::LastRecord()
{
    return rs_.lastCurrent() || noRows();
}

bool CategoryCore::MoveUp()
{
    return rs_.moveNext() || noRows();
}

bool CategoryCore::MoveDown()
{
    return rs_.movePrevious() || noRows();
}

bool CategoryCore::SaveCategory(CategoryRecord &record)
{
    if (HasControlCharacter(record.Name))
        throw Refusal(ControlCharacterText);
    TransactionGuard guard(*db_);
    // A walk of its own in Sequence order, so the record set keeps its index and position.
    TableCursor walk(db_, QStringLiteral("Categories"));
    walk.setIndex(SequenceIndex);
    std::vector<std::int64_t> following;
    int sequence = 0;
    // The first row whose Type is greater gives up its Sequence to the saved row, and that row and
    // every row after it are collected. Example: rows with Sequence/Type 1/1, 2/1, 3/2, 4/3,
    // saving Type 1: sequence becomes 3 and the rows at 3 and 4 are collected.
    for (bool ok = walk.first(); ok; ok = walk.next()) {
        if (following.empty() && walk.integer(QStringLiteral("Type")) > record.Type)
            sequence = intValue(walk.value(QStringLiteral("Sequence")));
        if (!following.empty() || walk.integer(QStringLiteral("Type")) > record.Type)
            following.push_back(walk.bookmark());
    }
    if (following.empty()) {
        // No greater type: the row goes after the last one (last Sequence 4 gives 5), or gets 1 in
        // an empty table.
        sequence = walk.last() ? intValue(walk.value(QStringLiteral("Sequence"))) + 1 : 1;
    } else {
        // Collected first and moved after: raising a Sequence reorders the walk.
        for (const std::int64_t key : following) {
            // Each collected row moves up by one; in the example 3 and 4 become 4 and 5, freeing
            // 3.
            db_->execute(QStringLiteral("UPDATE [Categories] SET [Sequence] = [Sequence] + 1 WHERE [ID] = ?"),
                         {static_cast<long long>(key)});
        }
    }

    const Fields fields = {{QStringLiteral("Sequence"), sequence},
                           {QStringLiteral("Type"), record.Type},
                           {QStringLiteral("Name"), record.Name}};
    // A rewritten row that was itself collected has just been raised; the update below replaces
    // that with the chosen sequence.
    if (record.ID != 0) {
        if (!walk.gotoBookmark(record.ID))
            CategoryNotFound(12);
        walk.update(fields);
    } else {
        // The counter is read and advanced in one call, so the next new category gets the
        // following ID.
        record.ID = control_.NextCategoryID(true);
        Fields withID = fields;
        withID.insert(withID.begin(), {QStringLiteral("ID"), record.ID});
        walk.addNew(withID);
    }
    record.Sequence = sequence;
    // Reached only after every write succeeded; CategoryNotFound and engine errors leave the guard
    // uncommitted.
    guard.commit();
    rs_.makeCurrent(record.ID);
    return true;
}

bool CategoryCore::DeleteRecord()
{
    if (!rs_.hasCurrent())
        return false;
    // Records counts the whole table, not rows reachable from the current position.
    if (Records() == 1)
        throw Refusal(QStringLiteral("Can't delete the last category!"), Refusal::Box::Sorry);
    rs_.position().deleteCurrent();
    // The deleted row is gone, so the record set steps on to the row that followed it.
    rs_.moveNext();
    return true;
}

bool CategoryCore::noRows() const
{
    if (!rs_.hasCurrent())
        ShowNoRecords();
    return false;
}

void CategoryCore::ShowNoRecords() const
{
    Inform(QStringLiteral("There are no Category records."));
}

void CategoryCore::ShowNoCurrentRecord() const
{
    Inform(QStringLiteral("No current Category record"));
}

} // namespace tarvo
