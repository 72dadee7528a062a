#pragma once

#include <QDateTime>

// One bar of the dashboard chart: the sessions created from `start` to the next bucket's start.
struct SessionBucket {
    QDateTime start;
    qint64 sessions = 0;
    qint64 revenue = 0;

    friend bool operator==(const SessionBucket &, const SessionBucket &) = default;
};
