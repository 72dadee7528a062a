/*
 * Supplies the seven progress-bar labels and maps a session step ordinal onto them, capping it at
 * the last index.
 */
#include "DesignSystem/Components/SessionStepProgress.h"

#include <algorithm>

QStringList SessionStepProgress::progressLabels() {
    return {QStringLiteral("Isi nama\n& email"), QStringLiteral("Pilih waktu\nsesi"),
            QStringLiteral("Pembayaran"),        QStringLiteral("Pilih frame"),
            QStringLiteral("Say cheese!"),       QStringLiteral("Review foto"),
            QStringLiteral("Cetak foto")};
}

int SessionStepProgress::currentIndex(int stepOrdinal) {
    // Only the top is capped: 9 gives 6, while a negative ordinal passes through unchanged.
    return std::min(stepOrdinal, 6);
}
