#include "Repositories/ReportCalendar.h"

#include <QLocale>

ReportCalendar ReportCalendar::system() {
    return {QTimeZone::systemTimeZone(), QLocale::system().firstDayOfWeek()};
}

QTimeZone ReportCalendar::zone() const {
    // A zone that failed to load counts as UTC rather than making every date invalid.
    return timeZone.isValid() ? timeZone : QTimeZone::utc();
}

QDate ReportCalendar::dateOf(const QDateTime &moment) const {
    return moment.toTimeZone(zone()).date();
}

QDateTime ReportCalendar::startOfDay(const QDate &date) const {
    return date.startOfDay(zone());
}

QDate ReportCalendar::startOfWeek(const QDate &date) const {
    const int back = (date.dayOfWeek() - int(firstDayOfWeek) + 7) % 7;
    return date.addDays(-back);
}
