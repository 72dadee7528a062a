#pragma once

#include "Repositories/ReportPeriod.h"
#include "Repositories/SessionUploadState.h"

#include <QString>

#include <array>
#include <optional>

// What the staff sessions list asks for.
struct SessionQuery {
    QString text;                                  // as typed, untrimmed
    std::optional<ReportPeriod> period;            // absent: all time
    std::optional<SessionUploadState> uploadState; // absent: any
    qint64 page = 0;                               // 0-based
    qint64 pageSize = 10;

    // The page sizes the sessions page offers; it starts with the first.
    static constexpr std::array<qint64, 3> pageSizes{10, 50, 100};

    friend bool operator==(const SessionQuery &, const SessionQuery &) = default;
};
