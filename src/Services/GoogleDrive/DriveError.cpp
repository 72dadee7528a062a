#include "Services/GoogleDrive/DriveError.h"

#include <QLocale>
#include <QStringList>
#include <QTime>

#include <algorithm>

namespace {

// A two-digit year of the obsolete RFC 850 form: the latest year ending in those digits that
// is not more than 50 years after `now`.
int fullYear(int twoDigits, const QDateTime &now) {
    const int thisYear = now.date().year();
    int year = thisYear - thisYear % 100 + twoDigits;
    if (year > thisYear + 50)
        year -= 100;
    return year;
}

// An HTTP date in any of its three forms, always in GMT:
//   "Sun, 06 Nov 1994 08:49:37 GMT"   (the one servers send)
//   "Sunday, 06-Nov-94 08:49:37 GMT"  (RFC 850, obsolete)
//   "Sun Nov  6 08:49:37 1994"        (C's asctime, obsolete)
// Qt's RFC 2822 reader takes none of them: it refuses the zone name "GMT".
QDateTime httpDate(const QString &text, const QDateTime &now) {
    const QStringList parts = text.simplified().split(QLatin1Char(' '));
    QString day;
    QString month;
    QString year;
    QString time;
    if (parts.size() == 6 && parts.at(5) == QLatin1String("GMT")) {
        day = parts.at(1);
        month = parts.at(2);
        year = parts.at(3);
        time = parts.at(4);
    } else if (parts.size() == 4 && parts.at(3) == QLatin1String("GMT")) {
        const QStringList date = parts.at(1).split(QLatin1Char('-'));
        if (date.size() != 3 || date.at(2).size() != 2)
            return {};
        bool ok = false;
        const int twoDigits = date.at(2).toInt(&ok);
        if (!ok)
            return {};
        day = date.at(0);
        month = date.at(1);
        year = QString::number(fullYear(twoDigits, now));
        time = parts.at(2);
    } else if (parts.size() == 5) {
        month = parts.at(1);
        day = parts.at(2);
        time = parts.at(3);
        year = parts.at(4);
    } else {
        return {};
    }
    const QDate date = QLocale::c().toDate(day + QLatin1Char(' ') + month + QLatin1Char(' ') + year,
                                           QStringLiteral("d MMM yyyy"));
    const QTime clock = QTime::fromString(time, QStringLiteral("HH:mm:ss"));
    if (!date.isValid() || !clock.isValid())
        return {};
    return QDateTime(date, clock, Qt::UTC);
}

} // namespace

DriveError DriveError::rejected(int statusCode, std::optional<QString> serverMessage,
                                std::optional<std::chrono::seconds> retryAfter, bool rateLimited) {
    return {Code::rejected, statusCode, std::move(serverMessage), retryAfter, rateLimited};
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
    const QString text = QString::fromLatin1(trimmed);
    QDateTime date = httpDate(text, now);
    // A date with a numeric zone ("+0000") is not HTTP's, but its meaning is plain.
    if (!date.isValid())
        date = QDateTime::fromString(text, Qt::RFC2822Date);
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
