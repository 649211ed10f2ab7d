// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/Currency.h"

#include <cctype>

namespace tarvo {

std::optional<Currency> Currency::parse(std::string_view text)
{
    std::size_t i = 0;
    bool negative = false;
    // At most one leading sign; everything after it must be digits and one optional point, or the
    // end check refuses the text.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    // Accumulate as unsigned magnitude in ten-thousandths to catch overflow exactly.
    unsigned __int128 magnitude = 0;
    bool anyDigit = false;
    // Negatives reach one further than positives, because INT64_MIN has magnitude INT64_MAX + 1.
    const unsigned __int128 limit = static_cast<unsigned __int128>(INT64_MAX) + (negative ? 1 : 0);
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        anyDigit = true;
        magnitude = magnitude * 10 + static_cast<unsigned>(text[i] - '0');
        // Checked after each whole digit with the scale applied, so the 128-bit magnitude stays
        // small enough that the next multiply by 10 cannot wrap.
        if (magnitude * Scale > limit)
            return std::nullopt;
    }
    magnitude *= Scale;
    if (i < text.size() && text[i] == '.') {
        ++i;
        // The first four decimals add 1000, 100, 10 and 1; only the fifth decides rounding and
        // later ones are ignored, so 0.12345 reads as raw 1234 plus 1, that is 1235.
        std::int64_t place = Scale / 10;
        bool roundUp = false;
        bool first = true;
        for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
            anyDigit = true;
            const int digit = text[i] - '0';
            if (place > 0) {
                magnitude += static_cast<unsigned __int128>(digit) * place;
                place /= 10;
            } else if (first) {
                roundUp = digit >= 5;
                first = false;
            }
        }
        if (roundUp)
            magnitude += 1;
    }
    // Refuses a lone sign or point and any trailing character; it also refuses a round-up that
    // takes the value just past the range.
    if (!anyDigit || i != text.size() || magnitude > limit)
        return std::nullopt;
    if (negative)
        return Currency(static_cast<std::int64_t>(-static_cast<__int128>(magnitude)));
    return Currency(static_cast<std::int64_t>(magnitude));
}

std::string Currency::toPlain(int places) const
{
    if (places < 0)
        places = 0;
    if (places > 4)
        places = 4;
    unsigned __int128 magnitude =
        raw_ < 0 ? static_cast<unsigned __int128>(-static_cast<__int128>(raw_)) : static_cast<unsigned __int128>(raw_);
    std::int64_t divisor = 1;
    // divisor is 10 to the power 4 minus places: at two places it is 100, so raw 12345 (1.2345)
    // becomes (12345 + 50) / 100 = 123, printed as 1.23.
    for (int p = places; p < 4; ++p)
        divisor *= 10;
    magnitude = (magnitude + divisor / 2) / divisor; // half away from zero
    std::int64_t unitScale = 1;
    for (int p = 0; p < places; ++p)
        unitScale *= 10;
    const unsigned __int128 units = magnitude / unitScale;
    const unsigned __int128 fraction = magnitude % unitScale;

    std::string digits;
    unsigned __int128 u = units;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(u % 10)));
        u /= 10;
    } while (u != 0);
    // The sign appears only when something nonzero is left, so raw -40 at two places prints 0.00,
    // not -0.00.
    std::string out = (raw_ < 0 && magnitude != 0) ? "-" + digits : digits;
    if (places > 0) {
        // Fraction digits are filled from the right and keep their leading zeros: a fraction of 5
        // at two places prints as 05.
        std::string frac(static_cast<std::size_t>(places), '0');
        unsigned __int128 f = fraction;
        for (int p = places - 1; p >= 0; --p) {
            frac[static_cast<std::size_t>(p)] = static_cast<char>('0' + static_cast<int>(f % 10));
            f /= 10;
        }
        out += "." + frac;
    }
    return out;
}

std::optional<Currency> Currency::checkedAdd(Currency a, Currency b)
{
    std::int64_t r = 0;
    // Unlike operator+, a sum outside the int64 range comes back as nullopt rather than as a
    // wrapped value.
    if (__builtin_add_overflow(a.raw_, b.raw_, &r))
        return std::nullopt;
    return Currency(r);
}

} // namespace tarvo
