/*
 * Converts report periods to and from their stored text and turns a period into a span of moments
 * that holds its start but not its end, around a given moment.
 */
#include "Repositories/ReportPeriod.h"

QString storedText(ReportPeriod period) {
    switch (period) {
    case ReportPeriod::today:
        return QStringLiteral("today");
    case ReportPeriod::week:
        return QStringLiteral("week");
    case ReportPeriod::month:
        return QStringLiteral("month");
    }
    // Reached only for a value outside the enum; the resulting text matches no period when read
    // back.
    return {};
}

std::optional<ReportPeriod> reportPeriodFromText(const QString &text) {
    // Unknown text, including a different case such as "Week", gives nullopt.
    for (ReportPeriod period : {ReportPeriod::today, ReportPeriod::week, ReportPeriod::month}) {
        if (storedText(period) == text)
            return period;
    }
    return std::nullopt;
}

DateInterval interval(ReportPeriod period, const QDateTime &now, const ReportCalendar &calendar) {
    const QDate today = calendar.dateOf(now);
    QDate first = today;
    // Dates are worked out first and turned into moments last, so both ends fall on the start of a
    // local day.
    QDate afterLast = today.addDays(1);
    switch (period) {
    case ReportPeriod::today:
        break;
    case ReportPeriod::week:
        first = calendar.startOfWeek(today);
        afterLast = first.addDays(7);
        break;
    case ReportPeriod::month:
        first = QDate(today.year(), today.month(), 1);
        afterLast = first.addMonths(1);
        break;
    }
    DateInterval span{calendar.startOfDay(first), calendar.startOfDay(afterLast)};
    // If the zone gives no valid start or the span comes out empty, the result falls back to 86400
    // seconds from the start of today.
    if (!span.start.isValid() || !span.end.isValid() || span.end <= span.start) {
        const QDateTime start = calendar.startOfDay(today);
        span = {start, start.addSecs(86400)};
    }
    return span;
}
