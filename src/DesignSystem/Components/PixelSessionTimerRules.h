#pragma once

#include <QDateTime>
#include <QString>

// What the session timer badge shows and says, and the whole seconds left before a deadline.
namespace PixelSessionTimerRules {
// "mm:ss" of the seconds, negative read as 0; minutes of 100 or more print in full.
[[nodiscard]] QString text(qint64 seconds);
// "<m> menit <s> detik" from the same non-negative seconds.
[[nodiscard]] QString spokenValue(qint64 seconds);
// The deadline minus now, rounded up to whole seconds, never below 0.
[[nodiscard]] qint64 remainingSeconds(const QDateTime &deadline, const QDateTime &now);
} // namespace PixelSessionTimerRules
