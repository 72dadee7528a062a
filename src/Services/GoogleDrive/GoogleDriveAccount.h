#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// The connected Google account, kept in the secret store as "google_drive":
// {"email", "accessToken", "refreshToken", "expiresAt", "rootFolderId"}, where "expiresAt" is
// a number of seconds (fraction included) since 2001-01-01 00:00:00 UTC and "rootFolderId" is
// left out while there is none. "unsharedFolderIds" is what an earlier version of the booth
// kept here: session folders whose share with anyone who has the link had not held yet. The
// upload queue moves it into the sessions' rows once and then drops it; it is left out while
// empty.
struct GoogleDriveAccount {
    QString email;
    QString accessToken;
    QString refreshToken; // from the sign-in; a refresh never replaces it
    QDateTime expiresAt;  // when the access token stops being valid (UTC, milliseconds)
    std::optional<QString> rootFolderId; // the booth's Drive folder as last confirmed
    QStringList unsharedFolderIds;       // from an earlier version: shares still to be made

    // Other keys are ignored; a missing or mistyped key among the first four fails. Entries of
    // "unsharedFolderIds" that are not texts are skipped.
    static std::optional<GoogleDriveAccount> fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    friend bool operator==(const GoogleDriveAccount &, const GoogleDriveAccount &) = default;
};
