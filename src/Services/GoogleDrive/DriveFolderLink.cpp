/*
 * Builds the web address of a Drive folder's page from its id, or none when the id cannot be a
 * path segment.
 */
#include "Services/GoogleDrive/DriveFolderLink.h"

#include "BuildConfig.h"

std::optional<QUrl> driveFolderLink(const QString &folderId) {
    // Percent-encoding leaves "." and "..", which a path would resolve away, so they are refused
    // first.
    if (folderId.isEmpty() || folderId == QLatin1String(".") || folderId == QLatin1String(".."))
        return std::nullopt;
    QUrl link;
    link.setScheme(QStringLiteral("https"));
    link.setHost(QString::fromLatin1(BuildConfig::googleDriveWebHost));
    // Everything but the unreserved characters is encoded, "/", "?" and "#" included.
    const QByteArray segment = QUrl::toPercentEncoding(folderId);
    link.setPath(QStringLiteral("/drive/folders/") + QString::fromLatin1(segment),
                 QUrl::StrictMode);
    if (!link.isValid())
        return std::nullopt;
    return link;
}
