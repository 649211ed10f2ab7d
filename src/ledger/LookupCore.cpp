// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/LookupCore.h"

#include "ledger/Database.h"
#include "ledger/IO.h"
#include "ledger/SqlDialect.h"
#include "shell/TextUtil.h"
#include "shell/UserInterface.h"

namespace tarvo {

namespace {
const QString NameColumn = QStringLiteral("Name");
} // namespace

// RequireLedger throws DbError when no ledger opens, so a LookupCore never exists without a
// connection.
LookupCore::LookupCore() : LookupCore(RequireLedger()) {}

// db_ is declared before rs_, so db is copied into db_ before the move hands it to the record set;
// reversing the declarations would leave db_ empty.
LookupCore::LookupCore(std::shared_ptr<Database> db)
    : db_(db), rs_(std::move(db), QStringLiteral("Lookup"), QStringLiteral("NameIdx"), nullptr)
{
    // The record set starts on the first row in NameIdx order.
    rs_.firstCurrent();
}

QString LookupCore::Name() const
{
    return rs_.cursor().value(NameColumn).toText();
}

int LookupCore::Records() const
{
    return static_cast<int>(rs_.cursor().recordCount());
}

int LookupCore::Lookup(const QString &prefix)
{
    // The prefix is a bound parameter matched literally, so a quote, % or _ typed by the
    // user is just a character.
    rs_.openQuery(QStringLiteral("SELECT * FROM [Lookup] WHERE [Name] LIKE ? ESCAPE '\\' ORDER BY [Name];"),
                  {SqlDialect::LikePrefix(prefix)});
    rs_.lastCurrent();
    return static_cast<int>(rs_.cursor().recordCount());
}

bool LookupCore::FirstRecord()
{
    return rs_.firstCurrent();
}

bool LookupCore::AnyStartingWith(const QString &prefix)
{
    // The range on the name's index finds the candidates; LIKE decides, as Lookup does.
    if (!startingWith_)
        startingWith_.emplace(db_->prepare(QStringLiteral(
            "SELECT 1 FROM [Lookup] WHERE [Name] >= ?1 AND [Name] < ?2 AND [Name] LIKE ?3 ESCAPE '\\' LIMIT 1")));
    // Every text that begins with the prefix sorts below the prefix and the last code point.
    const QString past = prefix + QString::fromUcs4(U"\U0010FFFF", 1);
    // For prefix "Ab" the range runs from "Ab" up to "Ab" followed by U+10FFFF, and LIKE then
    // checks each candidate with the same pattern Lookup uses.
    startingWith_->bindText(1, prefix).bindText(2, past).bindText(3, SqlDialect::LikePrefix(prefix));
    const bool found = startingWith_->step();
    // The statement is prepared on the first call and kept; resetting it lets the next call bind
    // new values.
    startingWith_->reset();
    return found;
}

bool LookupCore::Add(const QString &text)
{
    // Seek, addNew and deleteCurrent work on the table, not on a prefix query that Lookup left
    // open.
    rs_.leaveQueryMode();
    const QString name = text.trimmed();
    if (name.isEmpty() || CharacterCount(name) > MaxLength || HasControlCharacter(name))
        return false;
    // An equal key already present refuses the add, so no second row is stored.
    if (rs_.table().seek(TableCursor::Seek::Equal, name))
        return false;
    rs_.table().addNew({{NameColumn, name}});
    return true;
}

bool LookupCore::Delete(const QString &text)
{
    rs_.leaveQueryMode();
    const QString name = text.trimmed();
    if (name.isEmpty() || !rs_.table().seek(TableCursor::Seek::Equal, name))
        return false;
    rs_.table().deleteCurrent();
    // The deleted row was current, so clearing leaves the record set on no row rather than on a
    // removed one.
    rs_.clearCurrent();
    return true;
}

bool LookupCore::DeleteAll()
{
    rs_.leaveQueryMode();
    if (rs_.empty())
        return false;
    BusyCursor busy;
    // One statement removes every row; the record set is then reopened on the table so that it
    // sees the table empty.
    db_->execute(QStringLiteral("DELETE FROM [Lookup];"));
    rs_.openTable();
    rs_.clearCurrent();
    return true;
}

QString LookupCore::NextRecord()
{
    Cursor &c = rs_.cursor();
    if (c.isBOF() || c.isEOF())
        return QString();
    // The name is read before the step, so the last row's text is still returned and the call
    // after it finds EOF.
    const QString name = c.value(NameColumn).toText();
    // The record set takes the cursor's new place only when the step landed on a row.
    if (c.next())
        rs_.takePosition();
    return name;
}

bool LookupCore::MoveUp()
{
    return rs_.moveNext();
}

} // namespace tarvo
