/*
 * Maps each error code to the English text staff see. Only `denied` uses its detail: Google's
 * "access_denied" gets a sentence of its own, and any other detail, whether an OAuth code or "HTTP
 * <status>", is shown in parentheses.
 */
#include "Services/GoogleDrive/GoogleDriveAuthError.h"

QString GoogleDriveAuthError::message() const {
    switch (code) {
    case Code::denied:
        if (detail == QLatin1String("access_denied"))
            return QStringLiteral("Access wasn't granted.");
        return QStringLiteral("Google refused the sign-in (") + detail + QStringLiteral(").");
    case Code::notConfigured:
        return QStringLiteral("This build has no Google client ID.");
    case Code::notConnected:
        return QStringLiteral("Google Drive isn't connected.");
    case Code::disconnected:
        return QStringLiteral("Google signed this device out. Connect again.");
    case Code::stateMismatch:
        return QStringLiteral("The sign-in response didn't match this request. Try again.");
    case Code::offline:
        return QStringLiteral("Can't reach Google. Check the internet connection and try again.");
    case Code::invalidResponse:
        return QStringLiteral("Google sent a response the app doesn't understand.");
    case Code::driveNotGranted:
        return QStringLiteral(
            "Google Drive access wasn't allowed. Connect again and allow access to Drive.");
    }
    // Reached only for a value outside the listed codes, which gets an empty text.
    return {};
}
