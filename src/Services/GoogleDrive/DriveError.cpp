#include "Services/GoogleDrive/DriveError.h"

DriveError DriveError::rejected(int statusCode, std::optional<QString> serverMessage) {
    return {Code::rejected, statusCode, std::move(serverMessage)};
}

QString DriveError::message() const {
    switch (code) {
    case Code::rejected: {
        const QString start =
            QStringLiteral("Drive refused the request (HTTP ") + QString::number(statusCode);
        if (serverMessage)
            return start + QStringLiteral("): ") + *serverMessage;
        return start + QStringLiteral(").");
    }
    case Code::notConnected:
        return QStringLiteral("Google Drive isn't connected.");
    case Code::offline:
        return QStringLiteral("Can't reach Google Drive.");
    case Code::invalidResponse:
        return QStringLiteral("Drive sent a response the app doesn't understand.");
    case Code::missingFile:
        return QStringLiteral("The file is missing on this device.");
    }
    return {};
}
