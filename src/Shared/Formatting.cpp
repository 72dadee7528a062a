#include "Shared/Formatting.h"

#include <QLocale>

QString formatRupiah(qint64 amount) {
    static const QLocale indonesian(QLocale::Indonesian, QLocale::Indonesia);
    return QStringLiteral("Rp ") + indonesian.toString(amount);
}

QString formatSessionDuration(qint64 seconds) {
    // C++ division truncates toward zero, so -90 is -1 minute and -30 seconds.
    const qint64 minutes = seconds / 60;
    const qint64 rest = seconds % 60;
    if (minutes == 0)
        return QStringLiteral("%1 detik").arg(rest);
    if (rest == 0)
        return QStringLiteral("%1 menit").arg(minutes);
    return QStringLiteral("%1 menit %2 detik").arg(minutes).arg(rest);
}
