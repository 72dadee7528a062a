/*
 * Turns money, session lengths, moments and byte counts into display text. The two date-time
 * functions share one builder that takes the locale's own long date and short time patterns,
 * strips the weekday and the seconds from them, and joins date and time with a comma. The file
 * size picks a decimal unit, rounds to that unit's digits, and trims trailing zeros in the
 * locale's own digits.
 */
#include "Shared/Formatting.h"

#include <QLocale>
#include <QRegularExpression>

#include <array>
#include <cmath>

QString formatRupiah(qint64 amount) {
    // Built once on the first call; its toString groups the thousands by the Indonesian
    // convention.
    static const QLocale indonesian(QLocale::Indonesian, QLocale::Indonesia);
    return QStringLiteral("Rp ") + indonesian.toString(amount);
}

QString formatSessionDuration(qint64 seconds) {
    // C++ division truncates toward zero, so -90 is -1 minute and -30 seconds.
    const qint64 minutes = seconds / 60;
    const qint64 rest = seconds % 60;
    // A whole minute count of zero shows only the seconds, so 45 gives "45 detik" and 0 gives "0
    // detik".
    if (minutes == 0)
        return QStringLiteral("%1 detik").arg(rest);
    if (rest == 0)
        return QStringLiteral("%1 menit").arg(minutes);
    return QStringLiteral("%1 menit %2 detik").arg(minutes).arg(rest);
}

namespace {

// The locale's long date without its weekday, with the month abbreviated when asked.
QString dateFormatWithoutWeekday(const QLocale &locale, bool abbreviateMonth) {
    QString format = locale.dateFormat(QLocale::LongFormat);
    // Takes a leading full weekday with the commas and spaces after it, or a later one with those
    // before it, so a pattern like "dddd, MMMM d, yyyy" becomes "MMMM d, yyyy".
    static const QRegularExpression weekday(QStringLiteral("^dddd[,\\s]*|[,\\s]*dddd"));
    format.remove(weekday);
    if (abbreviateMonth)
        format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    // Drops any space left at either end once the weekday is gone.
    return format.trimmed();
}

// Hours and minutes: some locales' short time (the C locale's among them) carries seconds.
QString timeFormatWithoutSeconds(const QLocale &locale) {
    QString format = locale.timeFormat(QLocale::ShortFormat);
    // Removes ":ss", ".ss" or a one-letter seconds field, so "HH:mm:ss" becomes "HH:mm".
    static const QRegularExpression seconds(QStringLiteral("[:.]ss?"));
    format.remove(seconds);
    return format;
}

QString formatDateTime(const QDateTime &moment, const QLocale &locale, bool abbreviateMonth) {
    // Both the date and the time are taken from the local moment, so they always agree on the day.
    const QDateTime local = moment.toLocalTime();
    return locale.toString(local.date(), dateFormatWithoutWeekday(locale, abbreviateMonth)) +
           QStringLiteral(", ") + locale.toString(local.time(), timeFormatWithoutSeconds(locale));
}

// A number with at most `digits` fraction digits, trailing zeros dropped.
QString trimmedDecimal(double value, int digits, const QLocale &locale) {
    QString text = locale.toString(value, 'f', digits);
    const QString point = locale.decimalPoint();
    // With no decimal point there are no fraction zeros to drop; stripping anyway would turn "100"
    // into "1".
    if (digits == 0 || !text.contains(point))
        return text;
    // Uses the locale's zero digit, so a locale with its own digits is trimmed too: 1.50 with 2
    // digits gives "1.5", and 2.00 gives "2".
    while (text.endsWith(locale.zeroDigit()))
        text.chop(1);
    if (text.endsWith(point))
        text.chop(point.size());
    return text;
}

} // namespace

QString formatAbbreviatedDateTime(const QDateTime &moment, const QLocale &locale) {
    return formatDateTime(moment, locale, true);
}

QString formatLongDateTime(const QDateTime &moment, const QLocale &locale) {
    return formatDateTime(moment, locale, false);
}

QString formatFileSize(qint64 bytes, const QLocale &locale) {
    if (bytes <= 0)
        return QStringLiteral("Zero KB");
    if (bytes == 1)
        return QStringLiteral("1 byte");
    if (bytes < 1000)
        return QStringLiteral("%1 bytes").arg(bytes);
    struct Unit {
        const char *name;
        double size;
        int digits;
    };
    static constexpr std::array<Unit, 5> units{
        {{"KB", 1e3, 0}, {"MB", 1e6, 1}, {"GB", 1e9, 2}, {"TB", 1e12, 2}, {"PB", 1e15, 2}}};
    std::size_t at = 0;
    // Climbs to the largest unit the size reaches, starting at KB: 1,500,000 bytes stops at MB,
    // and 999,999 bytes stays at KB.
    while (at + 1 < units.size() && static_cast<double>(bytes) >= units[at + 1].size)
        ++at;
    const auto rounded = [&](std::size_t unit) {
        const double scale = std::pow(10.0, units[unit].digits);
        // Rounds to the unit's digits: 1,234,567 bytes in MB is 12.34567 tenths, which rounds to
        // 12, giving 1.2.
        return std::round(static_cast<double>(bytes) / units[unit].size * scale) / scale;
    };
    // 999,999 bytes in KB round to 1000; the next unit then rounds 9.99999 tenths to 10, giving
    // 1.0 MB. PB has no unit above it, so it may exceed 1000.
    double value = rounded(at);
    // 999,999 bytes round to 1000 KB: that is 1 MB.
    if (value >= 1000 && at + 1 < units.size())
        value = rounded(++at);
    return trimmedDecimal(value, units[at].digits, locale) + QLatin1Char(' ') +
           QLatin1String(units[at].name);
}
