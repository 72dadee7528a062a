#pragma once

#include <QString>

// "Rp " and the whole amount grouped by three with the Indonesian separator: "Rp 25.000".
// A negative amount keeps its sign after "Rp ": "Rp -5.000".
[[nodiscard]] QString formatRupiah(qint64 amount);

// A session length as customers read it: "45 detik", "1 menit", "1 menit 30 detik".
[[nodiscard]] QString formatSessionDuration(qint64 seconds);
