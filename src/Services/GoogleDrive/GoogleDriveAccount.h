#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// The connected Google account, kept in the secret store as "google_drive":
// {"email", "accessToken", "refreshToken", "expiresAt", "rootFolderId"}, where "expiresAt" is
// a number of seconds (fraction included) since 2001-01-01 00:00:00 UTC and "rootFolderId" is
// left out while there is none. "unsharedFolderIds" lists session folders made in this
// account's Drive whose sharing with anyone who has the link has not held yet; it is left out
// while empty.
struct GoogleDriveAccount {
    QString email;
    QString accessToken;
    QString refreshToken; // from the sign-in; a refresh never replaces it
    QDateTime expiresAt;  // when the access token stops being valid (UTC, milliseconds)
    std::optional<QString> rootFolderId; // the booth's Drive folder as last confirmed
    QStringList unsharedFolderIds;       // session folders whose share is still to be made

    // Other keys are ignored; a missing or mistyped key among the first four fails. Entries of
    // "unsharedFolderIds" that are not texts are skipped.
    static std::optional<GoogleDriveAccount> fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    friend bool operator==(const GoogleDriveAccount &, const GoogleDriveAccount &) = default;
};
