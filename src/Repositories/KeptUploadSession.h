#pragma once

#include <QString>

#include <optional>

// A file's Drive upload session as the booth keeps it: its address (fully encoded) and the size
// of the file it was opened for; none for a session an earlier version kept without it.
struct KeptUploadSession {
    QString address;
    std::optional<qint64> size;

    friend bool operator==(const KeptUploadSession &, const KeptUploadSession &) = default;
};
