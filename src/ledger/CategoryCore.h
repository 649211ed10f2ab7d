// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ledger/ControlCore.h"
#include "ledger/RecordSet.h"

#include <QString>
#include <memory>

namespace tarvo {

// What SaveCategory writes. Sequence is set by the store; ID 0 is a new category and
// receives its new ID.
struct CategoryRecord {
    int ID = 0;
    int Sequence = 0;
    int Type = 0; // 1 Asset ... 6 Expense
    QString Name;
};

// The only way into Categories: a current category, stepping in report order
// ("Sequence") or by key ("ID"), and the rule that a saved category goes last among the
// categories of its type. Created with index "Sequence" and its first row current.
// Its notices go through Inform; engine errors pass to the caller as DbError.
class CategoryCore {
public:
    // On the remembered ledger (OpenLedger); throws DbError when there is none.
    CategoryCore();
    explicit CategoryCore(std::shared_ptr<Database> db);

    int Records() const;
    // Makes the category with that ID current; none when there is no such category.
    void SetID(int id);
    // The current row's ID; 0 when there is none.
    int ID() const;
    // "Sequence" or "ID"; anything else is ignored. The current row stays current.
    void SetIndex(const QString &name);
    QString Index() const;
    // Number of accounts in the current category.
    int Accounts() const;
    void SetSequence(int sequence);
    int Sequence() const;
    // Number of categories of type Asset.
    int AssetCount() const;
    int CategoryType() const;
    QString Name() const;
    bool FirstRecord();
    bool LastRecord();
    // The next row in index order; past the end the last row stays current and the result is false.
    bool MoveUp();
    // The previous row; before the beginning the first row stays current and the result is false.
    bool MoveDown();
    // Adds (ID 0) or rewrites a category, placing it after every category of its own type and
    // before every category of a greater type; the written row becomes current. A name with
    // a control character is refused (Refusal); a category that vanished is the fatal exit 12.
    bool SaveCategory(CategoryRecord &record);
    // Deletes the current category; the next row becomes current. The last one left is
    // refused with Refusal ("Sorry"). false when there is no current category.
    bool DeleteRecord();

private:
    void ShowNoRecords() const;
    void ShowNoCurrentRecord() const;
    // After a move that found no row: ShowNoRecords when no row is current; always false.
    bool noRows() const;

    std::shared_ptr<Database> db_;
    ControlCore control_;
    RecordSet rs_;
};

} // namespace tarvo
