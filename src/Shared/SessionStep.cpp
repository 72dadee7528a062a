/*
 * Steps through the flow by each step's ordinal into allSessionSteps and gives each screen its
 * headline; both payment steps share one headline.
 */
#include "Shared/SessionStep.h"

std::optional<SessionStep> next(SessionStep step) {
    // Relies on each case's value equalling its index in allSessionSteps; rating (9) gives 10,
    // past the end, so none.
    const int following = ordinal(step) + 1;
    if (following >= static_cast<int>(allSessionSteps.size()))
        return std::nullopt;
    return allSessionSteps[following];
}

QString title(SessionStep step) {
    switch (step) {
    case SessionStep::userInfo:
        return QStringLiteral("Kenalan dulu yuk!");
    case SessionStep::duration:
        return QStringLiteral("Eits pilih waktu sesi dulu");
    case SessionStep::payment:
    case SessionStep::extraPayment:
        return QStringLiteral("Selangkah lagi menuju seru!");
    case SessionStep::frame:
        return QStringLiteral("Cari frame yang kamu banget");
    case SessionStep::capture:
        return QStringLiteral("Siap, pose, cekrek!");
    case SessionStep::review:
        return QStringLiteral("Lihat lagi fotomu");
    case SessionStep::result:
        return QStringLiteral("Bawa pulang momenmu");
    case SessionStep::extraPrint:
        return QStringLiteral("Mau cetak foto tambahan?");
    case SessionStep::rating:
        return QStringLiteral("Terima kasih telah menggunakan Kilapo");
    }
    // Reached only for a value outside the enum's cases, which gets an empty title.
    return {};
}
