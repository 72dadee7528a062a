#include "Database/StoredDate.h"

namespace {
const QString storedFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");
}

QString StoredDate::format(const QDateTime &date) {
    return date.toUTC().toString(storedFormat);
}

std::optional<QDateTime> StoredDate::parse(const QString &text) {
    if (text.size() != 23 || text.at(10) != QLatin1Char(' '))
        return std::nullopt;
    // Date and time are read apart so no local-time gap can make a stored UTC time invalid.
    const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    const QTime time = QTime::fromString(text.mid(11), QStringLiteral("HH:mm:ss.zzz"));
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::UTC);
}

QString StoredDate::now() {
    return format(QDateTime::currentDateTimeUtc());
}
