/*
 * Carries a session row with its file totals and upload state as one line of the staff sessions
 * list, and compares as a whole.
 */
#pragma once

#include "Database/Records/SessionRecord.h"
#include "Repositories/SessionUploadState.h"

// One row of the staff sessions list.
struct SessionListItem {
    SessionRecord record;
    qint64 fileCount = 0;
    qint64 uploadedCount = 0;
    qint64 failedCount = 0;
    SessionUploadState uploadState = SessionUploadState::none;

    friend bool operator==(const SessionListItem &, const SessionListItem &) = default;
};
