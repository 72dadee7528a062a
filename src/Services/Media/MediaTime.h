#pragma once

#include <QtGlobal>

#include <compare>

// A point on a media timeline: value / timescale seconds, so frame times such as k/24 s
// stay exact.
struct MediaTime {
    qint64 value = 0;
    qint32 timescale = 1; // ticks per second, above 0

    [[nodiscard]] static constexpr MediaTime fromMicroseconds(qint64 microseconds) {
        return {microseconds, 1000000};
    }

    [[nodiscard]] constexpr double seconds() const { return double(value) / double(timescale); }

    // Compares the instants, whatever the timescales.
    friend constexpr std::strong_ordering operator<=>(const MediaTime &a, const MediaTime &b) {
        return __int128(a.value) * b.timescale <=> __int128(b.value) * a.timescale;
    }
    friend constexpr bool operator==(const MediaTime &a, const MediaTime &b) {
        return (a <=> b) == 0;
    }
};
