#pragma once

#include "Repositories/ReportPeriod.h"
#include "Repositories/SessionBucket.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The dashboard's texts and chart figures, worked out from the figures alone.
namespace DashboardText {

// The missing-value mark, an en dash.
[[nodiscard]] QString missing();
// One fraction digit in the locale's form ("4.0"), or the mark without a rating.
[[nodiscard]] QString averageRating(const std::optional<double> &rating, const QLocale &locale);
// "1 session · Rp 35.000", "0 sessions · Rp 0".
[[nodiscard]] QString totalsLine(qint64 sessions, qint64 revenue);
// Weekday and month in full with the day of the month, no year: "Wednesday, July 17".
[[nodiscard]] QString longDateWithoutYear(const QDate &date, const QLocale &locale);
// The locale's date with the month abbreviated and no weekday: "Jul 17, 2024".
[[nodiscard]] QString abbreviatedDate(const QDate &date, const QLocale &locale);

// The chart's scale: 0 to the busiest bucket's count, at least 4.
[[nodiscard]] qint64 yUpperBound(const std::vector<SessionBucket> &series);
// The step between the scale's labelled values: about five of them at most.
[[nodiscard]] qint64 yTickInterval(qint64 upperBound);
// One label per bucket: the hour every 3 hours today, the abbreviated weekday each day of
// the week, the day of the month every 5 days; other buckets get an invisible label. The
// chart's category axis merges equal labels, so every label is made distinct.
[[nodiscard]] QStringList barLabels(ReportPeriod period, const std::vector<SessionBucket> &series,
                                    const QLocale &locale);

} // namespace DashboardText
