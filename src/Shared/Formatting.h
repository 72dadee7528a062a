#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// "Rp " and the whole amount grouped by three with the Indonesian separator: "Rp 25.000".
// A negative amount keeps its sign after "Rp ": "Rp -5.000".
[[nodiscard]] QString formatRupiah(qint64 amount);

// A session length as customers read it: "45 detik", "1 menit", "1 menit 30 detik".
[[nodiscard]] QString formatSessionDuration(qint64 seconds);

// A moment for staff tables: the locale's date with the month abbreviated and no weekday,
// then its short time, in the system's time zone: "Jan 5, 2024, 2:30 PM".
[[nodiscard]] QString formatAbbreviatedDateTime(const QDateTime &moment,
                                                const QLocale &locale = QLocale());
// The same with the month written out: "January 5, 2024, 2:30 PM".
[[nodiscard]] QString formatLongDateTime(const QDateTime &moment,
                                         const QLocale &locale = QLocale());

// A file's size for staff in decimal units, rounded, never the exact byte count: "Zero KB",
// "1 byte", "999 bytes", "2 KB", "1.5 MB", "1.25 GB". A negative size reads as zero.
[[nodiscard]] QString formatFileSize(qint64 bytes, const QLocale &locale = QLocale());
