/*
 * Converts the connected account to and from the JSON object kept in the secret store. Dates are
 * stored as seconds since 2001-01-01 00:00:00 UTC, with a fraction, and are read back rounded to
 * whole milliseconds, so an account written by toJson reads back with the same expiry. fromJson
 * rejects the whole object when a required key is missing or mistyped, while toJson leaves
 * optional keys out when they are empty.
 */
#include "Services/GoogleDrive/GoogleDriveAccount.h"

#include <QJsonArray>
#include <QJsonValue>

#include <cmath>

namespace {

// 2001-01-01 00:00:00 UTC in milliseconds since the Unix epoch.
constexpr qint64 referenceDateMs = 978307200000;

// Accepts only a finite JSON number and rounds it to whole milliseconds: 0.5 becomes 500 ms, which
// is 2001-01-01 00:00:00.500 UTC.
std::optional<QDateTime> dateFromSeconds(const QJsonValue &value) {
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        return std::nullopt;
    const double ms = std::round(value.toDouble() * 1000.0);
    // Any value beyond 1e15 ms is refused, so adding the reference date cannot overflow qint64.
    if (std::abs(ms) > 1e15)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(referenceDateMs + qint64(ms), Qt::UTC);
}

} // namespace

std::optional<GoogleDriveAccount> GoogleDriveAccount::fromJson(const QJsonObject &json) {
    const QJsonValue email = json.value(QLatin1String("email"));
    const QJsonValue accessToken = json.value(QLatin1String("accessToken"));
    const QJsonValue refreshToken = json.value(QLatin1String("refreshToken"));
    const QJsonValue rootFolderId = json.value(QLatin1String("rootFolderId"));
    const std::optional<QDateTime> expiresAt =
        dateFromSeconds(json.value(QLatin1String("expiresAt")));
    if (!email.isString() || !accessToken.isString() || !refreshToken.isString() || !expiresAt)
        return std::nullopt;
    GoogleDriveAccount account{email.toString(), accessToken.toString(), refreshToken.toString(),
                               *expiresAt,       std::nullopt,           {}};
    // A text is taken as the root folder. An absent key or null means there is none, and any other
    // type fails the whole account.
    if (rootFolderId.isString())
        account.rootFolderId = rootFolderId.toString();
    else if (!rootFolderId.isUndefined() && !rootFolderId.isNull())
        return std::nullopt;
    // toArray gives an empty array for a missing or non-array value, so that key may be absent or
    // of any type without failing.
    for (const QJsonValue &id : json.value(QLatin1String("unsharedFolderIds")).toArray()) {
        if (id.isString())
            account.unsharedFolderIds.append(id.toString());
    }
    return account;
}

QJsonObject GoogleDriveAccount::toJson() const {
    // expiresAt is written as seconds with a fraction: 2001-01-01 00:01:00.250 UTC becomes 60.25.
    QJsonObject json{
        {QLatin1String("email"), email},
        {QLatin1String("accessToken"), accessToken},
        {QLatin1String("refreshToken"), refreshToken},
        {QLatin1String("expiresAt"),
         double(expiresAt.toMSecsSinceEpoch() - referenceDateMs) / 1000.0},
    };
    if (rootFolderId)
        json.insert(QLatin1String("rootFolderId"), *rootFolderId);
    if (!unsharedFolderIds.isEmpty())
        json.insert(QLatin1String("unsharedFolderIds"),
                    QJsonArray::fromStringList(unsharedFolderIds));
    return json;
}
