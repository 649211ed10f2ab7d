// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/LookupCore.h"

#include "support/StoreFixture.h"

using namespace tarvo;

namespace {

using Descriptions = test::StoreTest;

// FirstRecord() fails on an empty set, and NextRecord() returns an empty string at the end, so
// either case ends the list.
QStringList listAll(LookupCore &lookup)
{
    QStringList out;
    if (!lookup.FirstRecord())
        return out;
    for (QString s = lookup.NextRecord(); !s.isEmpty(); s = lookup.NextRecord())
        out << s;
    return out;
}

} // namespace

TEST_F(Descriptions, AddTrimsAndRefusesEmptyLongAndDuplicateTexts)
{
    {
        // This instance is destroyed at the end of the block, yet the next one finds 3 records, so
        // the texts are kept in the store.
        LookupCore lookup;
        EXPECT_TRUE(lookup.Add(QStringLiteral("  Office rent  ")));
        EXPECT_TRUE(lookup.Add(QStringLiteral("Coffee")));
        // After trimming, "office RENT" is the same text as "Office rent" when case is ignored.
        EXPECT_FALSE(lookup.Add(QStringLiteral("office RENT"))); // alike without regard to case
        EXPECT_FALSE(lookup.Add(QStringLiteral("   ")));
        EXPECT_FALSE(lookup.Add(QString()));
        EXPECT_FALSE(lookup.Add(QString(41, QLatin1Char('x'))));
        // Trimmed to 40 characters, which is accepted, while 41 is refused.
        EXPECT_TRUE(lookup.Add(QStringLiteral(" ") + QString(40, QLatin1Char('y')) + QStringLiteral(" ")));
    }
    LookupCore lookup;
    EXPECT_EQ(lookup.Records(), 3);
    EXPECT_EQ(listAll(lookup), (QStringList{"Coffee", "Office rent", QString(40, QLatin1Char('y'))}));
    EXPECT_FALSE(lookup.Add(QStringLiteral("Coffee")));
    // None of the refusals showed the user a message.
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(Descriptions, PrefixSearchListsTheMatchesInOrder)
{
    LookupCore lookup;
    for (const char *text : {"Office supplies", "Bank charges", "Office rent", "Off-site storage"})
        ASSERT_TRUE(lookup.Add(QString::fromLatin1(text)));
    EXPECT_EQ(lookup.Lookup(QStringLiteral("offi")), 2);
    // Both matches start with "Office"; "rent" sorts before "supplies", so supplies is the last
    // match.
    EXPECT_EQ(lookup.Name(), "Office supplies"); // the last match is current
    // After a search, Records() counts only the matches.
    EXPECT_EQ(lookup.Records(), 2);
    ASSERT_TRUE(lookup.FirstRecord());
    EXPECT_EQ(lookup.NextRecord(), "Office rent");
    EXPECT_EQ(lookup.NextRecord(), "Office supplies");
    EXPECT_EQ(lookup.NextRecord(), "");
    // Past the end, NextRecord() keeps returning an empty string.
    EXPECT_EQ(lookup.NextRecord(), "");

    // "Off" matches "Off-site storage", "Office rent" and "Office supplies"; two MoveUp calls
    // reach the third.
    EXPECT_EQ(lookup.Lookup(QStringLiteral("Off")), 3);
    ASSERT_TRUE(lookup.FirstRecord());
    EXPECT_TRUE(lookup.MoveUp());
    EXPECT_TRUE(lookup.MoveUp());
    EXPECT_FALSE(lookup.MoveUp()); // past the end the last stays current
    EXPECT_EQ(lookup.Name(), "Office supplies");

    EXPECT_EQ(lookup.Lookup(QStringLiteral("Zebra")), 0);
    EXPECT_FALSE(lookup.FirstRecord());
    EXPECT_EQ(lookup.NextRecord(), "");
    EXPECT_FALSE(lookup.MoveUp());
    EXPECT_EQ(lookup.Name(), "");
    // The table is back for the next Add.
    EXPECT_TRUE(lookup.Add(QStringLiteral("Zebra crossing")));
    // 5 = the four earlier texts plus the new one, so Records() covers the whole table again.
    EXPECT_EQ(lookup.Records(), 5);
}

struct PrefixCase {
    const char *name;
    const char *prefix;
    QStringList matches;
};

class DescriptionPrefixes : public test::StoreTest, public ::testing::WithParamInterface<PrefixCase> {};

// Whatever the user types is a plain prefix: quotes, wildcards of either dialect and the
// escape character are just characters.
TEST_P(DescriptionPrefixes, TheUsersTextIsMatchedLiterally)
{
    LookupCore lookup;
    for (const char *text : {"O'Brien & Sons", "Obelisk", "50% deposit", "500 pens", "a_b rate", "axb rate", "*star*",
                             "stars", "back\\slash", "back/slash", "what?", "whats", "[x] box", "x box"})
        ASSERT_TRUE(lookup.Add(QString::fromUtf8(text)));
    const PrefixCase &c = GetParam();
    // Posting's quick question gives the search's answer.
    EXPECT_EQ(lookup.AnyStartingWith(QString::fromUtf8(c.prefix)), !c.matches.isEmpty());
    EXPECT_EQ(lookup.Lookup(QString::fromUtf8(c.prefix)), c.matches.size());
    EXPECT_EQ(listAll(lookup), c.matches);
}

// "stars and" and "x box!" are longer than any text they begin, so nothing matches. The empty
// prefix lists all 14 texts in sorted order without regard to case, for example "back/slash"
// before "back\slash".
INSTANTIATE_TEST_SUITE_P(
    Characters, DescriptionPrefixes,
    ::testing::Values(PrefixCase{"Apostrophe", "O'B", {"O'Brien & Sons"}},
                      PrefixCase{"Percent", "50%", {"50% deposit"}}, PrefixCase{"Underscore", "a_", {"a_b rate"}},
                      PrefixCase{"Star", "*", {"*star*"}}, PrefixCase{"QuestionMark", "what?", {"what?"}},
                      PrefixCase{"Backslash", "back\\", {"back\\slash"}}, PrefixCase{"Brackets", "[x]", {"[x] box"}},
                      PrefixCase{"CaseIgnored", "o", {"O'Brien & Sons", "Obelisk"}},
                      PrefixCase{"Nothing", "stars and", {}}, PrefixCase{"Longer", "x box!", {}},
                      PrefixCase{"Empty",
                                 "",
                                 {"*star*", "50% deposit", "500 pens", "[x] box", "a_b rate", "axb rate", "back/slash",
                                  "back\\slash", "O'Brien & Sons", "Obelisk", "stars", "what?", "whats", "x box"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Descriptions, DeleteForgetsOneTextAlsoAfterASearch)
{
    LookupCore lookup;
    // On an empty table both deletes report that nothing was removed.
    EXPECT_FALSE(lookup.DeleteAll());
    EXPECT_FALSE(lookup.Delete(QStringLiteral("Coffee")));
    ASSERT_TRUE(lookup.Add(QStringLiteral("Coffee")));
    ASSERT_TRUE(lookup.Add(QStringLiteral("Tea")));
    ASSERT_TRUE(lookup.Add(QStringLiteral("Toner")));
    EXPECT_EQ(lookup.Lookup(QStringLiteral("T")), 2);
    // Delete trims and ignores case, and it works while a search has narrowed the records.
    EXPECT_TRUE(lookup.Delete(QStringLiteral("  tea ")));
    EXPECT_FALSE(lookup.Delete(QStringLiteral("Tea")));
    EXPECT_FALSE(lookup.Delete(QStringLiteral("  ")));
    // After the delete, the full table is listed again, not just the earlier "T" matches.
    EXPECT_EQ(listAll(lookup), (QStringList{"Coffee", "Toner"}));

    EXPECT_TRUE(lookup.DeleteAll());
    EXPECT_EQ(lookup.Records(), 0);
    EXPECT_FALSE(lookup.FirstRecord());
    // DeleteAll reports false when the table is already empty.
    EXPECT_FALSE(lookup.DeleteAll());
    EXPECT_TRUE(lookup.Add(QStringLiteral("Coffee")));
}
