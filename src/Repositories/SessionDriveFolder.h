#pragma once

#include <QString>

#include <optional>

// Where a session's files go on Drive: its folder, the Google account that made it, and
// whether the folder's share with anyone who has the link is still to be made.
struct SessionDriveFolder {
    std::optional<QString> folderId;
    // The e-mail of the account that made the folder; none for a folder made before the
    // booth kept it.
    std::optional<QString> account;
    bool sharePending = false;

    friend bool operator==(const SessionDriveFolder &, const SessionDriveFolder &) = default;
};
