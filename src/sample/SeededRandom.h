// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

namespace tarvo {

// xoshiro256** seeded through splitmix64. Everything derived from it uses integer
// arithmetic only, so a seed gives the same ledger on every machine and library version
// (the standard distributions and libm do not promise that).
class SeededRandom {
public:
    explicit SeededRandom(std::uint64_t seed)
    {
        for (std::uint64_t &s : s_)
            s = splitmix(seed);
    }

    std::uint64_t next()
    {
        const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
        const std::uint64_t t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = rotl(s_[3], 45);
        return result;
    }

    // Uniform in [0, n), n > 0; rejection keeps it free of modulo bias.
    std::uint64_t below(std::uint64_t n)
    {
        const std::uint64_t limit = UINT64_MAX - UINT64_MAX % n;
        std::uint64_t x;
        do {
            x = next();
        } while (x >= limit);
        return x % n;
    }

    // Uniform in [lo, hi].
    std::int64_t between(std::int64_t lo, std::int64_t hi)
    {
        return lo + static_cast<std::int64_t>(below(static_cast<std::uint64_t>(hi - lo) + 1));
    }

    // True with the given chance in thousandths.
    bool chance(int perMille) { return below(1000) < static_cast<std::uint64_t>(perMille); }

    template <typename T> const T &pick(const std::vector<T> &items) { return items[below(items.size())]; }

    // An independent stream for a sub-task, so adding draws in one place does not shift another.
    SeededRandom fork() { return SeededRandom(next()); }

private:
    static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    static std::uint64_t splitmix(std::uint64_t &state)
    {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }

    std::uint64_t s_[4];
};

} // namespace tarvo
