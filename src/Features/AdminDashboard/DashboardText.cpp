/*
 * Works out the dashboard's strings and chart scale from plain figures and a locale, and keeps no
 * state between calls. Date texts start from the locale's long date pattern, cut parts out of it
 * with regular expressions, tidy the separators left behind and then format. Chart labels come
 * from each bucket's start in local time and the period's marking rule, made distinct for the
 * chart. The y scale runs to the busiest bucket, at least 4, with a 1-2-5 tick step.
 */
#include "Features/AdminDashboard/DashboardText.h"

#include "Shared/Formatting.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace DashboardText {

namespace {
// Zero-width spaces keep labels apart without drawing anything.
const QChar zeroWidthSpace(0x200B);

QString hourLabel(const QTime &time, const QLocale &locale) {
    const QString shortFormat = locale.timeFormat(QLocale::ShortFormat);
    // A locale whose short time format has an AM/PM marker gets "3 PM" for hour 15; any other
    // locale gets "15".
    const bool twelveHour = shortFormat.contains(QLatin1Char('a'), Qt::CaseInsensitive);
    return locale.toString(time, twelveHour ? QStringLiteral("h AP") : QStringLiteral("H"));
}

QString markedLabel(ReportPeriod period, const QDateTime &start, const QLocale &locale) {
    const QDateTime local = start.toLocalTime();
    switch (period) {
    case ReportPeriod::today:
        // Hours 0, 3, 6 … 21 are labelled; every other hour gets an empty label.
        return local.time().hour() % 3 == 0 ? hourLabel(local.time(), locale) : QString();
    case ReportPeriod::week:
        return locale.dayName(local.date().dayOfWeek(), QLocale::ShortFormat);
    case ReportPeriod::month:
        // Days 1, 6, 11, 16, 21, 26 and 31 are labelled, since (6 - 1) % 5 is 0.
        return (local.date().day() - 1) % 5 == 0 ? QString::number(local.date().day()) : QString();
    }
    return {};
}

// The locale's long date pattern with the parts named removed and tidied.
QString trimmedPattern(QString pattern) {
    // Removing a part leaves separators behind: "dddd, MMMM d, yyyy" without its year is "dddd,
    // MMMM d, ", which this trims to "dddd, MMMM d".
    pattern = pattern.trimmed();
    static const QRegularExpression leading(QStringLiteral("^[\\s,./-]+"));
    static const QRegularExpression trailing(QStringLiteral("[\\s,./-]+$"));
    // A part removed from the middle leaves two commas, as in "d, , MMM", which becomes "d, MMM".
    static const QRegularExpression doubled(QStringLiteral("\\s*,\\s*,"));
    pattern.remove(leading);
    pattern.remove(trailing);
    pattern.replace(doubled, QStringLiteral(","));
    return pattern;
}
} // namespace

QString missing() {
    return QString(QChar(0x2013));
}

QString averageRating(const std::optional<double> &rating, const QLocale &locale) {
    if (!rating)
        return missing();
    // Always one fraction digit: 4 becomes "4.0", and 4.25 keeps only one digit.
    return locale.toString(*rating, 'f', 1);
}

QString totalsLine(qint64 sessions, qint64 revenue) {
    // Only exactly 1 takes the singular; 0 is "0 sessions".
    const QString noun = sessions == 1 ? QStringLiteral(" session") : QStringLiteral(" sessions");
    return QString::number(sessions) + noun + QStringLiteral(" \u00B7 ") + formatRupiah(revenue);
}

QString longDateWithoutYear(const QDate &date, const QLocale &locale) {
    QString pattern = locale.dateFormat(QLocale::LongFormat);
    // Removes a year of any length wherever it stands in the pattern.
    static const QRegularExpression year(QStringLiteral("y+"));
    pattern.remove(year);
    return locale.toString(date, trimmedPattern(pattern));
}

QString abbreviatedDate(const QDate &date, const QLocale &locale) {
    QString pattern = locale.dateFormat(QLocale::LongFormat);
    // Takes the full weekday together with the spaces and commas after it: "dddd, MMMM d, yyyy"
    // becomes "MMMM d, yyyy", then "MMM d, yyyy".
    static const QRegularExpression weekday(QStringLiteral("dddd[\\s,]*"));
    static const QRegularExpression fullMonth(QStringLiteral("MMMM"));
    pattern.remove(weekday);
    pattern.replace(fullMonth, QStringLiteral("MMM"));
    return locale.toString(date, trimmedPattern(pattern));
}

qint64 yUpperBound(const std::vector<SessionBucket> &series) {
    // An empty series or one with fewer than 4 sessions in every bucket gives 4; a busiest bucket
    // of 17 gives 17.
    qint64 busiest = 0;
    for (const auto &bucket : series)
        busiest = std::max(busiest, bucket.sessions);
    return std::max<qint64>(4, busiest);
}

qint64 yTickInterval(qint64 upperBound) {
    // Tries 1, 2, 5, 10, 20, 50 … and returns the first step that fits the bound at most 5 times
    // by integer division. 17 skips 1 (17) and 2 (8) and takes 5 (3). 60 takes 20. A bound of 0 or
    // below returns 1.
    qint64 magnitude = 1;
    while (true) {
        for (qint64 step : {1, 2, 5}) {
            if (upperBound / (step * magnitude) <= 5)
                return step * magnitude;
        }
        magnitude *= 10;
    }
}

QStringList barLabels(ReportPeriod period, const std::vector<SessionBucket> &series,
                      const QLocale &locale) {
    QStringList labels;
    QSet<QString> seen;
    for (const auto &bucket : series) {
        // Unmarked buckets all share the empty label, so the first stays empty, the next gets one
        // zero-width space, the one after two, and so on.
        QString label = markedLabel(period, bucket.start, locale);
        while (seen.contains(label))
            label.append(zeroWidthSpace);
        seen.insert(label);
        labels << label;
    }
    return labels;
}

} // namespace DashboardText
