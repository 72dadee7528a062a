#pragma once

#include <QString>

#include <optional>

// Where a session's files go on Drive: its folder, the Google account that made it, whether
// the folder's share with anyone who has the link is still to be made, and whether the
// customer still has to be sent its link (it replaced a folder whose link they were given).
struct SessionDriveFolder {
    std::optional<QString> folderId;
    // The e-mail of the account that made the folder; none for a folder made before the
    // booth kept it.
    std::optional<QString> account;
    bool sharePending = false;
    bool linkOwed = false;

    friend bool operator==(const SessionDriveFolder &, const SessionDriveFolder &) = default;
};

// A request to Drive to make a session's folder that went unanswered (Drive may have made it):
// the e-mail of the account it was asked in and the id of the parent folder.
struct AskedDriveFolder {
    QString account;
    QString parent;

    friend bool operator==(const AskedDriveFolder &, const AskedDriveFolder &) = default;
};

// A session whose customer is owed the link of its shared Drive folder.
struct OwedDriveLink {
    QString sessionId;
    SessionDriveFolder folder;

    friend bool operator==(const OwedDriveLink &, const OwedDriveLink &) = default;
};
