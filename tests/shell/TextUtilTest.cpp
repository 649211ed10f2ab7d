// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/TextUtil.h"

#include <gtest/gtest.h>
#include <limits>

using namespace tarvo;

namespace {

// One ParseAmount case. A null expected means the amount is too large and ParseAmount must return
// nothing.
struct AmountCase {
    const char *text;
    const char *expected; // nullptr: too large
};

class ParseAmountCases : public ::testing::TestWithParam<AmountCase> {};

TEST_P(ParseAmountCases, Reads)
{
    const auto result = ParseAmount(QString::fromUtf8(GetParam().text));
    if (!GetParam().expected) {
        EXPECT_FALSE(result.has_value()) << GetParam().text;
        return;
    }
    ASSERT_TRUE(result.has_value()) << GetParam().text;
    // The expected text goes through Currency::parse, so both sides are compared as Currency
    // values.
    EXPECT_EQ(*result, *Currency::parse(GetParam().expected)) << GetParam().text;
}

// ParseAmount is lenient. "$1,234.50" drops the sign and commas to give 1234.50. Parentheses
// negate, so "(12.00)" gives -12 and "(-5)" gives 5. Text with no digits gives 0. Reading stops at
// a second point or an inner minus, so "1.2.3" gives 1.2 and "1-2" gives 1. Extra decimals round
// to four places, so 1.23456 gives 1.2346. An unclosed "(3" stays positive. The largest value
// shown is accepted, but one more whole unit, or negating the most negative value, returns
// nothing.
INSTANTIATE_TEST_SUITE_P(Cases, ParseAmountCases,
                         ::testing::Values(AmountCase{"$1,234.50", "1234.50"}, AmountCase{"(12.00)", "-12"},
                                           AmountCase{"abc", "0"}, AmountCase{"", "0"}, AmountCase{"1.2.3", "1.2"},
                                           AmountCase{"1-2", "1"}, AmountCase{"-5", "-5"}, AmountCase{"(-5)", "5"},
                                           AmountCase{"-.5", "-0.5"}, AmountCase{".75", "0.75"}, AmountCase{"5.", "5"},
                                           AmountCase{"1.23456", "1.2346"}, AmountCase{"( 3 )", "-3"},
                                           AmountCase{"(3", "3"}, AmountCase{"- 7", "-7"},
                                           AmountCase{"922,337,203,685,477.5807", "922337203685477.5807"},
                                           AmountCase{"922337203685478", nullptr},
                                           AmountCase{"99999999999999999999999", nullptr},
                                           AmountCase{"(-922337203685477.5808)", nullptr}));

// value is read only when fault is None, and is left empty otherwise.
struct TypedCase {
    const char *text;
    const char *value; // the amount read, when fault is None
    AmountFault fault;
};

class ReadAmountCases : public ::testing::TestWithParam<TypedCase> {};

// ReadAmount is strict: either the whole text is a valid amount or the returned fault says why it
// is not.
TEST_P(ReadAmountCases, ReadsOnlyWhatIsANumberInWholeCents)
{
    const TypedCase c = GetParam();
    const TypedAmount read = ReadAmount(QString::fromUtf8(c.text));
    EXPECT_EQ(read.Fault, c.fault) << c.text;
    if (c.fault == AmountFault::None) {
        EXPECT_EQ(read.Value, *Currency::parse(c.value)) << c.text;
    }
}

constexpr AmountFault Fine = AmountFault::None;
constexpr AmountFault NaN = AmountFault::NotANumber;
constexpr AmountFault Cents = AmountFault::NotWholeCents;

// Surrounding spaces are trimmed. Commas must group three digits before the point, so "1,23",
// ",123" and "12,3456" are rejected, and a space is not a group separator. Parentheses negate but
// cannot be combined with a minus sign. "+", "$" and exponents are not numbers. More than two
// decimal places is NotWholeCents even when the extra digits are zeros, as in "1.000".
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadAmountCases,
    ::testing::Values(TypedCase{"", "0", Fine}, TypedCase{" 12 ", "12", Fine},
                      TypedCase{"1,234,567.89", "1234567.89", Fine}, TypedCase{"(25.00)", "-25", Fine},
                      TypedCase{"-7.5", "-7.5", Fine}, TypedCase{".25", "0.25", Fine}, TypedCase{"5.", "5", Fine},
                      TypedCase{"0", "0", Fine},
                      // Not a number: nothing of it is read, so it cannot become a balancing entry.
                      TypedCase{"1e20", "", NaN}, TypedCase{"abc", "", NaN}, TypedCase{"$5", "", NaN},
                      TypedCase{"1,23", "", NaN}, TypedCase{"12,3456", "", NaN}, TypedCase{",123", "", NaN},
                      TypedCase{"1.2.3", "", NaN}, TypedCase{"(-5)", "", NaN}, TypedCase{"-(5)", "", NaN},
                      TypedCase{"--5", "", NaN}, TypedCase{"-", "", NaN}, TypedCase{"()", "", NaN},
                      TypedCase{"1 000", "", NaN}, TypedCase{"+5", "", NaN},
                      // Money is entered in cents.
                      TypedCase{"12.3456", "", Cents}, TypedCase{"0.004", "", Cents}, TypedCase{"0.00004", "", Cents},
                      TypedCase{"1.000", "", Cents}, TypedCase{"92,233,720,368,547,758.07", "", AmountFault::TooLarge},
                      TypedCase{"-922337203685477.58", "-922337203685477.58", Fine}));

// Tab, line feed, carriage return, escape, DEL and U+0085 each count as control characters and
// each becomes one space. Accented letters and the euro sign do not count.
TEST(ControlCharacters, AreFoundAndReplacedBySpaces)
{
    for (const QString &text : {QStringLiteral("a\tb"), QStringLiteral("a\nb"), QStringLiteral("a\rb"),
                                QStringLiteral("a\x1b"
                                               "b"),
                                QString(QStringLiteral("a")) + QChar(0x7f) + QLatin1Char('b'),
                                QString(QStringLiteral("a")) + QChar(0x85) + QLatin1Char('b')}) {
        EXPECT_TRUE(HasControlCharacter(text)) << text.toStdString();
        EXPECT_EQ(ControlCharactersToSpaces(text), QStringLiteral("a b"));
    }
    EXPECT_FALSE(HasControlCharacter(QStringLiteral("Caf\u00e9 r\u00e9sum\u00e9 \u20ac5")));
}

struct FolioCase {
    const char *text;
    const char *next;
};

class IncrementFolioCases : public ::testing::TestWithParam<FolioCase> {};

TEST_P(IncrementFolioCases, Advances)
{
    // Compared as std::string so that a failure prints both texts.
    EXPECT_EQ(IncrementFolio(QString::fromUtf8(GetParam().text)).toStdString(), GetParam().next);
}

// Trailing digits are incremented with leading zeros dropped, so "007" gives "8" and " GJ-009 "
// gives "GJ-10" after trimming. Text without trailing digits is returned unchanged, as "X" and
// "12A" show. Blank text gives "". A 20-digit run still increments without overflowing.
INSTANTIATE_TEST_SUITE_P(Cases, IncrementFolioCases,
                         ::testing::Values(FolioCase{"A9", "A10"}, FolioCase{"007", "8"}, FolioCase{"X", "X"},
                                           FolioCase{"", ""}, FolioCase{"   ", ""}, FolioCase{" GJ-009 ", "GJ-10"},
                                           FolioCase{"ABC", "ABC"}, FolioCase{"1000", "1001"}, FolioCase{"99", "100"},
                                           FolioCase{"000", "1"},
                                           FolioCase{"INV99999999999999999999", "INV100000000000000000000"},
                                           FolioCase{"12A", "12A"}));

struct LeadingCase {
    const char *text;
    double value;
    float asFloat;
    int asInt;
};

class LeadingNumberCases : public ::testing::TestWithParam<LeadingCase> {};

// The same text is read three ways: as a double, as a float and as an int.
TEST_P(LeadingNumberCases, ReadsTheFrontAndStaysInRange)
{
    const LeadingCase c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    EXPECT_DOUBLE_EQ(LeadingValue(text), c.value) << c.text;
    EXPECT_EQ(LeadingNumber<float>(text), c.asFloat) << c.text;
    EXPECT_EQ(LeadingNumber<int>(text), c.asInt) << c.text;
}

constexpr float FloatMax = std::numeric_limits<float>::max();
constexpr int IntMax = std::numeric_limits<int>::max();

// Leading spaces are skipped, and a sign counts only when it touches the digits, so "- 3" gives 0.
// Reading stops at the first character that cannot continue the number, so "1e5" gives 1. The int
// drops the fraction toward zero, so -12.75 gives -12. Values beyond the float or int range clamp
// to that type's largest or smallest value.
INSTANTIATE_TEST_SUITE_P(
    Cases, LeadingNumberCases,
    ::testing::Values(LeadingCase{"1010 : Cash", 1010, 1010, 1010}, LeadingCase{"  1000.5x", 1000.5, 1000.5f, 1000},
                      LeadingCase{"Cash", 0, 0, 0}, LeadingCase{"", 0, 0, 0},
                      LeadingCase{"-12.75", -12.75, -12.75f, -12}, LeadingCase{"+7", 7, 7, 7},
                      LeadingCase{"1.2.3", 1.2, 1.2f, 1}, LeadingCase{".5", 0.5, 0.5f, 0}, LeadingCase{"- 3", 0, 0, 0},
                      LeadingCase{"1e5", 1, 1, 1},
                      // Beyond the float's and the int's range: their largest, never an overflow.
                      LeadingCase{"1"
                                  "000000000000000000000000000000000000000000000000",
                                  1e48, FloatMax, IntMax},
                      LeadingCase{"-99999999999", -99999999999.0, -99999999999.0f, std::numeric_limits<int>::min()}));

// Each date becomes month/day/year between # marks, with no leading zeros on month or day.
TEST(SqlDate, HasNoLeadingZeros)
{
    EXPECT_EQ(SqlDate(QDate(2026, 3, 5)), "#3/5/2026#");
    EXPECT_EQ(SqlDate(QDate(1899, 12, 30)), "#12/30/1899#");
    EXPECT_EQ(SqlDate(QDate(9999, 12, 31)), "#12/31/9999#");
}

// FileNamePart accepts either path separator. It returns the file name in upper case and stores
// the folder, with its trailing separator, through the pointer; the folder is empty when there is
// none. BaseName drops only the last extension of the file name itself. A name that is only an
// extension, or a dot that appears only in a folder, leaves the text unchanged.
TEST(FileNames, PartsAndBaseName)
{
    QString folder;
    EXPECT_EQ(FileNamePart(QStringLiteral("c:\\books\\shop.mdb"), &folder), "SHOP.MDB");
    EXPECT_EQ(folder, "c:\\books\\");
    EXPECT_EQ(FileNamePart(QStringLiteral("/home/ann/books/Shop.mdb"), &folder), "SHOP.MDB");
    EXPECT_EQ(folder, "/home/ann/books/");
    EXPECT_EQ(FileNamePart(QStringLiteral("plain.mdb"), &folder), "PLAIN.MDB");
    EXPECT_EQ(folder, "");
    EXPECT_EQ(BaseName(QStringLiteral("/home/ann/shop.mdb")), "SHOP");
    EXPECT_EQ(BaseName(QStringLiteral("/home/ann/shop.2026.mdb")), "SHOP.2026");
    EXPECT_EQ(BaseName(QStringLiteral(".mdb")), ".mdb");
    EXPECT_EQ(BaseName(QStringLiteral("/home/a.b/shop")), "/home/a.b/shop");
    EXPECT_FALSE(FileExists(QString()));
    EXPECT_FALSE(FileExists(QStringLiteral("/no/such/file/here")));
    EXPECT_TRUE(FileExists(QStringLiteral(TARVO_SOURCE_DIR "/CMakeLists.txt")));
}

} // namespace
