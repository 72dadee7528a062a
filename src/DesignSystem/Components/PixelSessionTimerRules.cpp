/*
 * Formats a count of seconds as a clock text and as spoken Indonesian words, and rounds the time
 * left before a deadline up to whole seconds.
 */
#include "DesignSystem/Components/PixelSessionTimerRules.h"

#include <algorithm>

QString PixelSessionTimerRules::text(qint64 seconds) {
    const qint64 s = std::max<qint64>(0, seconds);
    // Each field is padded to two digits with '0', so 125 seconds gives "02:05".
    return QStringLiteral("%1:%2")
        .arg(s / 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString PixelSessionTimerRules::spokenValue(qint64 seconds) {
    const qint64 s = std::max<qint64>(0, seconds);
    return QStringLiteral("%1 menit %2 detik").arg(s / 60).arg(s % 60);
}

qint64 PixelSessionTimerRules::remainingSeconds(const QDateTime &deadline, const QDateTime &now) {
    const qint64 ms = now.msecsTo(deadline);
    if (ms <= 0)
        return 0;
    // Adding 999 before dividing rounds up, so 1001 ms left gives 2 while 1000 ms gives 1.
    return (ms + 999) / 1000;
}
