// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/Currency.h"

#include "shell/Formats.h"

#include <gtest/gtest.h>

using tarvo::Currency;

namespace {

// Dereferences the parse result, so it is only for literals known to be valid.
Currency c(const char *text)
{
    return *Currency::parse(text);
}

struct ParseCase {
    const char *text;
    // The stored integer value expected; nullopt means parsing must fail.
    std::optional<std::int64_t> raw;
};

class CurrencyParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CurrencyParse, ReadsExactly)
{
    const auto result = Currency::parse(GetParam().text);
    ASSERT_EQ(result.has_value(), GetParam().raw.has_value()) << GetParam().text;
    if (result) {
        EXPECT_EQ(result->raw(), *GetParam().raw) << GetParam().text;
    }
}

// The raw value counts ten-thousandths: "12.5" is 125000, and "1.23456" rounds its fifth digit up
// to 12346. The negative case rounds away from zero to -12346. The raw value ranges over the full
// int64 span, so one past the maximum, a 20-digit whole number, exponents, two points, an empty
// string and a lone minus are all refused.
INSTANTIATE_TEST_SUITE_P(Cases, CurrencyParse,
                         ::testing::Values(ParseCase{"0", 0}, ParseCase{"12.5", 125000}, ParseCase{"-0.0001", -1},
                                           ParseCase{".25", 2500}, ParseCase{"1.23456", 12346},
                                           ParseCase{"-1.23455", -12346}, ParseCase{"922337203685477.5807", INT64_MAX},
                                           ParseCase{"-922337203685477.5808", INT64_MIN},
                                           ParseCase{"922337203685477.5808", std::nullopt},
                                           ParseCase{"99999999999999999999", std::nullopt}, ParseCase{"", std::nullopt},
                                           ParseCase{"-", std::nullopt}, ParseCase{"1e5", std::nullopt},
                                           ParseCase{"1.2.3", std::nullopt}));

TEST(Currency, BalancedVoucherSumsToExactlyZero)
{
    // Thirds that would drift in binary floating point.
    Currency sum = c("-100") + c("33.3333") + c("33.3333") + c("33.3334");
    EXPECT_TRUE(sum.isZero());
    Currency tenths;
    // Ten times 1000 ten-thousandths gives exactly 10000, which is 1.
    for (int i = 0; i < 10; ++i)
        tenths += c("0.1");
    EXPECT_EQ(tenths, c("1"));
}

TEST(Currency, CheckedAddRefusesOverflow)
{
    // Adding one unit to the maximum overflows, so checkedAdd returns an empty optional; an
    // in-range sum comes back wrapped.
    EXPECT_FALSE(Currency::checkedAdd(Currency::max(), c("0.0001")));
    EXPECT_EQ(*Currency::checkedAdd(c("1"), c("-2")), c("-1"));
}

TEST(Currency, PlainText)
{
    // Rounds half away from zero at two places. An amount that rounds to zero prints without a
    // minus sign, 0 places prints no decimal point, and the minimum prints in full at 4 places.
    EXPECT_EQ(c("-1234.565").toPlain(2), "-1234.57");
    EXPECT_EQ(c("-0.001").toPlain(2), "0.00");
    EXPECT_EQ(c("7").toPlain(0), "7");
    EXPECT_EQ(Currency::min().toPlain(4), "-922337203685477.5808");
}

struct MoneyCase {
    const char *amount;
    // The amount without its sign, with thousands separators and two decimals.
    const char *money;
    // Negative amounts in parentheses, and zero as a bare "0". Unlike toPlain, -0.004 keeps its
    // sign here as "(0.00)".
    const char *signedMoney;
};

class MoneyFormats : public ::testing::TestWithParam<MoneyCase> {};

TEST_P(MoneyFormats, FormatAsColumnsShowThem)
{
    const Currency amount = c(GetParam().amount);
    EXPECT_EQ(tarvo::FormatMoney(amount).toStdString(), GetParam().money);
    EXPECT_EQ(tarvo::FormatMoneySigned(amount).toStdString(), GetParam().signedMoney);
}

// Rounding can carry into a new group: 999.995 becomes 1,000.00.
INSTANTIATE_TEST_SUITE_P(Cases, MoneyFormats,
                         ::testing::Values(MoneyCase{"0", "0.00", "0"}, MoneyCase{"5", "5.00", "5.00"},
                                           MoneyCase{"-5", "5.00", "(5.00)"},
                                           MoneyCase{"1234567.891", "1,234,567.89", "1,234,567.89"},
                                           MoneyCase{"-1234.5", "1,234.50", "(1,234.50)"},
                                           MoneyCase{"999.995", "1,000.00", "1,000.00"},
                                           MoneyCase{"-0.004", "0.00", "(0.00)"}, MoneyCase{"0.5", "0.50", "0.50"}));

TEST(Formats, PercentHasNoLeadingZero)
{
    // The fraction times 100 with one decimal. The sign is dropped, as in -0.5 giving 50.0, and no
    // zero comes before the point, as in 0.005 giving ".5". A Currency of 1.5 gives 150.0.
    EXPECT_EQ(tarvo::FormatPercent(0.1234), "12.3");
    EXPECT_EQ(tarvo::FormatPercent(-0.5), "50.0");
    EXPECT_EQ(tarvo::FormatPercent(0.005), ".5");
    EXPECT_EQ(tarvo::FormatPercent(0.0), ".0");
    EXPECT_EQ(tarvo::FormatPercent(c("1.5")), "150.0");
}

TEST(Formats, DatesAreUsEnglish)
{
    const QDate d(2026, 3, 5);
    // 2026-03-05 is a Thursday. Short and medium dates use two-digit years, the entry date four,
    // and time is shown on a 12-hour clock.
    EXPECT_EQ(tarvo::MediumDate(d), "05-Mar-26");
    EXPECT_EQ(tarvo::LongDate(d), "Thursday, March 5, 2026");
    EXPECT_EQ(tarvo::MonthYear(d), "March, 2026");
    EXPECT_EQ(tarvo::ShortDate(d), "3/5/26");
    EXPECT_EQ(tarvo::MediumTime(QTime(14, 7)), "02:07 PM");
    EXPECT_EQ(tarvo::EntryDate(d), "3/5/2026");
}

struct TypedDateCase {
    const char *text;
    // An invalid date means ReadTypedDate must return nothing; mayBecome says whether the text
    // could still grow into a date as more is typed.
    QDate date; // invalid: not read
    bool mayBecome;
};

class TypedDates : public ::testing::TestWithParam<TypedDateCase> {};

// A full date in the usual forms is that date; an impossible one is no date at all, never
// a day of the next month or a year made of the leftover digits.
TEST_P(TypedDates, AreReadWholeOrNotAtAll)
{
    const TypedDateCase c = GetParam();
    const std::optional<QDate> read = tarvo::ReadTypedDate(QString::fromUtf8(c.text));
    EXPECT_EQ(read.value_or(QDate()), c.date) << c.text;
    EXPECT_EQ(tarvo::MayBecomeDate(QString::fromUtf8(c.text)), c.mayBecome) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TypedDates,
    ::testing::Values(TypedDateCase{"12/20/2026", QDate(2026, 12, 20), true},
                      TypedDateCase{"12202026", QDate(2026, 12, 20), true},
                      TypedDateCase{"2026-12-20", QDate(2026, 12, 20), true},
                      TypedDateCase{" 2/3/2026 ", QDate(2026, 2, 3), true},
                      TypedDateCase{"02.29.2028", QDate(2028, 2, 29), true}, TypedDateCase{"2/30/2026", QDate(), true},
                      TypedDateCase{"02302026", QDate(), true}, TypedDateCase{"2/29/2026", QDate(), true},
                      TypedDateCase{"13/1/2026", QDate(), true}, TypedDateCase{"2026-02-30", QDate(), true},
                      TypedDateCase{"12/20/26", QDate(), true}, TypedDateCase{"12/20-2026", QDate(), true},
                      TypedDateCase{"12/20", QDate(), true}, TypedDateCase{"", QDate(), true},
                      TypedDateCase{"Dec 20 2026", QDate(), false}, TypedDateCase{"12/20/20266", QDate(), false}));

} // namespace
