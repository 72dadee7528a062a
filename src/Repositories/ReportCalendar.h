#pragma once

#include <QDate>
#include <QDateTime>
#include <QTimeZone>

// The calendar the staff figures are counted in: where days begin (the time zone) and on
// which day a week begins.
struct ReportCalendar {
    QTimeZone timeZone = QTimeZone::utc();
    Qt::DayOfWeek firstDayOfWeek = Qt::Monday;

    // The booth's own: the system time zone and the system locale's first weekday.
    [[nodiscard]] static ReportCalendar system();

    // The calendar date of a moment in this calendar's zone.
    [[nodiscard]] QDate dateOf(const QDateTime &moment) const;
    // The first moment of a date; on a day whose midnight is skipped by a clock change, the
    // first moment that exists.
    [[nodiscard]] QDateTime startOfDay(const QDate &date) const;
    // The first day of the week that holds the date.
    [[nodiscard]] QDate startOfWeek(const QDate &date) const;

    friend bool operator==(const ReportCalendar &, const ReportCalendar &) = default;

private:
    [[nodiscard]] QTimeZone zone() const;
};
