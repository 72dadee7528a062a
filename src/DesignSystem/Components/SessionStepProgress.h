#pragma once

#include <QStringList>

// The customer progress bar's view of the session steps: its seven labels and which of them a
// step marks as current.
namespace SessionStepProgress {
// "Isi nama\n& email" … "Cetak foto", in order.
[[nodiscard]] QStringList progressLabels();
// A step's ordinal in the session's step order, capped at the last label (6).
[[nodiscard]] int currentIndex(int stepOrdinal);
} // namespace SessionStepProgress
