#pragma once

#include "Repositories/StoredSession.h"

#include <QtGlobal>

// One line of the storage table: a session whose storage folder is recorded, with the
// number of regular files in that folder and their size when it was measured.
struct StorageRow {
    StoredSession session;
    qint64 files = 0;
    qint64 bytes = 0;

    friend bool operator==(const StorageRow &, const StorageRow &) = default;
};
