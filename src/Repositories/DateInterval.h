#pragma once

#include <QDateTime>

// A span of time that holds its start and not its end.
struct DateInterval {
    QDateTime start;
    QDateTime end;

    [[nodiscard]] bool contains(const QDateTime &moment) const {
        return moment >= start && moment < end;
    }

    friend bool operator==(const DateInterval &, const DateInterval &) = default;
};
