#pragma once

#include <QtGlobal>

#include <algorithm>
#include <limits>

// A sum of recorded whole-Rupiah amounts. An amount comes from an answer of the backend and
// may lie anywhere in the 64-bit range, so the sum runs in 128 bits (exact for more rows than
// any booth records) and a total past the 64-bit range reads as the nearest end of it, never
// as a wrapped or failed figure.
class AmountSum {
public:
    AmountSum() = default;
    explicit AmountSum(qint64 first) : m_sum(first) {}

    AmountSum &operator+=(qint64 amount) {
        m_sum += amount;
        return *this;
    }

    // Adds a total kept in two halves, high * 2^32 + low, as the database sums them.
    void addHalves(qint64 high, qint64 low) { m_sum += __int128(high) * (__int128(1) << 32) + low; }

    [[nodiscard]] qint64 value() const {
        constexpr __int128 lowest = std::numeric_limits<qint64>::min();
        constexpr __int128 highest = std::numeric_limits<qint64>::max();
        return qint64(std::clamp(m_sum, lowest, highest));
    }

private:
    __int128 m_sum = 0;
};

// The two amounts of one session together, held to the 64-bit range.
[[nodiscard]] inline qint64 sumOfAmounts(qint64 first, qint64 second) {
    AmountSum sum(first);
    sum += second;
    return sum.value();
}
