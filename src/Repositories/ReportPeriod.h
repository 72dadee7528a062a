#pragma once

#include "Repositories/DateInterval.h"
#include "Repositories/ReportCalendar.h"

#include <QString>

#include <optional>

// The calendar period around the present moment that staff figures are counted over.
enum class ReportPeriod { today, week, month };

[[nodiscard]] QString storedText(ReportPeriod period);
[[nodiscard]] std::optional<ReportPeriod> reportPeriodFromText(const QString &text);

// The day, week or month of the calendar that holds `now`.
[[nodiscard]] DateInterval interval(ReportPeriod period, const QDateTime &now,
                                    const ReportCalendar &calendar);
