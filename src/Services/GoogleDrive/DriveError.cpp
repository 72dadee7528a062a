#include "Services/GoogleDrive/DriveError.h"

#include <algorithm>

DriveError DriveError::rejected(int statusCode, std::optional<QString> serverMessage,
                                std::optional<std::chrono::seconds> retryAfter) {
    return {Code::rejected, statusCode, std::move(serverMessage), retryAfter};
}

std::optional<std::chrono::seconds> DriveError::parseRetryAfter(const QByteArray &value,
                                                                const QDateTime &now) {
    const QByteArray trimmed = value.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    bool digitsOnly = true;
    for (const char c : trimmed)
        digitsOnly = digitsOnly && c >= '0' && c <= '9';
    if (digitsOnly) {
        bool ok = false;
        const qint64 seconds = trimmed.toLongLong(&ok);
        // Anything past a day is as good as "later": the caller caps the wait anyway.
        if (!ok || trimmed.size() > 9)
            return std::chrono::seconds(86400);
        return std::chrono::seconds(seconds);
    }
    const QDateTime date = QDateTime::fromString(QString::fromLatin1(trimmed), Qt::RFC2822Date);
    if (!date.isValid())
        return std::nullopt;
    return std::chrono::seconds(std::max<qint64>(0, now.secsTo(date)));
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
