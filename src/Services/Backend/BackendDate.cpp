#include "Services/Backend/BackendDate.h"

#include <QRegularExpression>

namespace {

// [0-9] rather than \d: \d would also match digits of other scripts.
const QRegularExpression &pattern() {
    static const QRegularExpression expression(QStringLiteral(
        "^([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2}):([0-9]{2})(?:\\.([0-9]+))?"
        "(Z|[+-][0-9]{4})$"));
    return expression;
}

int number(const QRegularExpressionMatch &match, int group) {
    return match.capturedView(group).toInt();
}

// Milliseconds of a fraction of a second; further digits are cut off.
int milliseconds(QStringView fraction) {
    const QString digits = fraction.left(3).toString().leftJustified(3, QLatin1Char('0'));
    return digits.toInt();
}

// The zone designator as seconds east of UTC, or nothing when out of range.
std::optional<int> offsetSeconds(QStringView zone) {
    if (zone == u"Z")
        return 0;
    const int hours = zone.mid(1, 2).toInt();
    const int minutes = zone.mid(3, 2).toInt();
    if (hours > 23 || minutes > 59)
        return std::nullopt;
    const int seconds = hours * 3600 + minutes * 60;
    return zone.front() == u'-' ? -seconds : seconds;
}

} // namespace

namespace BackendDate {

tl::expected<QDateTime, QString> parse(const QString &text) {
    const auto failure = tl::unexpected(QStringLiteral("Unknown date ") + text);
    const QRegularExpressionMatch match = pattern().match(text);
    if (!match.hasMatch())
        return failure;

    const QDate date(number(match, 1), number(match, 2), number(match, 3));
    const int hour = number(match, 4);
    const int minute = number(match, 5);
    const int second = number(match, 6);
    if (!date.isValid() || hour > 23 || minute > 59 || second > 59)
        return failure;
    const auto offset = offsetSeconds(match.capturedView(8));
    if (!offset)
        return failure;

    const QTime time(hour, minute, second, milliseconds(match.capturedView(7)));
    return QDateTime(date, time, Qt::UTC).addSecs(-*offset);
}

} // namespace BackendDate
