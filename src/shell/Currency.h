// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarvo {

// Fixed-point money: a signed count of ten-thousandths. Never goes through double,
// so sums over a balanced voucher are exactly zero.
class Currency {
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromRaw(std::int64_t raw) { return Currency(raw); }
    static constexpr Currency fromUnits(std::int64_t units) { return Currency(units * Scale); }
    static constexpr Currency max() { return Currency(INT64_MAX); }
    static constexpr Currency min() { return Currency(INT64_MIN); }

    // Exact reading of a plain decimal ("-1234.5", "12", ".25"); more than four decimals
    // round half away from zero. Empty or malformed text, or a value out of range, gives nullopt.
    static std::optional<Currency> parse(std::string_view text);

    constexpr std::int64_t raw() const { return raw_; }
    constexpr bool isZero() const { return raw_ == 0; }
    constexpr bool isNegative() const { return raw_ < 0; }
    constexpr Currency abs() const { return Currency(raw_ < 0 ? -raw_ : raw_); }

    // Plain decimal with the given number of places (rounded half away from zero), '-' for negatives.
    std::string toPlain(int places = 2) const;
    double toDouble() const { return static_cast<double>(raw_) / Scale; }

    constexpr Currency operator-() const { return Currency(-raw_); }
    constexpr Currency operator+(Currency o) const { return Currency(raw_ + o.raw_); }
    constexpr Currency operator-(Currency o) const { return Currency(raw_ - o.raw_); }
    constexpr Currency &operator+=(Currency o)
    {
        raw_ += o.raw_;
        return *this;
    }
    constexpr Currency &operator-=(Currency o)
    {
        raw_ -= o.raw_;
        return *this;
    }
    constexpr auto operator<=>(const Currency &) const = default;

    // Overflow-checked sum; nullopt when the result leaves the 64-bit range.
    static std::optional<Currency> checkedAdd(Currency a, Currency b);

private:
    constexpr explicit Currency(std::int64_t raw) : raw_(raw) {}
    std::int64_t raw_ = 0;
};

} // namespace tarvo
