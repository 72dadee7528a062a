/*
 * Maps a payment's purpose, text stage and failure to the payment screen's fixed Indonesian
 * strings, and builds the order summary rows and the countdown text. Every function reads only its
 * arguments and, for orderRows, the session state passed in, so the view model can call them on
 * every property read. Each switch returns from every enumerator, and the trailing returns only
 * cover a value outside the enum.
 */
#include "Features/Payment/PaymentTexts.h"

#include "Features/SessionFlow/SessionState.h"
#include "Shared/Formatting.h"
#include "Shared/SessionStep.h"

namespace PaymentTexts {

// The failure argument is ignored unless the stage is Failed, so callers may pass any failure
// while creating, waiting or paid.
QString headline(Stage stage, PaymentFailure failure) {
    if (stage != Stage::Failed)
        return title(SessionStep::payment);
    switch (failure) {
    case PaymentFailure::Cancelled:
        return QStringLiteral("Pembayaran dibatalkan");
    case PaymentFailure::Expired:
        return QStringLiteral("Waktu pembayaran habis");
    case PaymentFailure::Rejected:
        return QStringLiteral("Pembayaran gagal");
    case PaymentFailure::Unavailable:
        return QStringLiteral("Pembayaran belum bisa dibuat");
    case PaymentFailure::SaveFailed:
        return QStringLiteral("Sesi belum tersimpan");
    }
    // Reached only for a failure value outside the enumerators; it falls back to the step's own
    // title.
    return title(SessionStep::payment);
}

QString failureMessage(PaymentFailure failure, PaymentPurpose purpose) {
    // Only Cancelled, Expired and Rejected differ by purpose: the session texts send the customer
    // back to the start, and the extra-print texts send them back to their photo.
    const bool session = purpose == PaymentPurpose::Session;
    switch (failure) {
    case PaymentFailure::Cancelled:
        return session ? QStringLiteral("Kalau mau foto lagi, mulai dari awal ya.")
                       : QStringLiteral("Cetak tambahan dibatalkan. Fotomu tetap aman.");
    case PaymentFailure::Expired:
        return session ? QStringLiteral("Kode QRIS sudah tidak berlaku. Mulai lagi dari awal ya.")
                       : QStringLiteral("Kode QRIS sudah tidak berlaku. Kembali ke fotomu untuk "
                                        "mencoba lagi.");
    case PaymentFailure::Rejected:
        return session
                   ? QStringLiteral("Pembayaranmu tidak berhasil. Coba lagi atau mulai dari awal.")
                   : QStringLiteral(
                         "Pembayaranmu tidak berhasil. Coba lagi atau kembali ke fotomu.");
    case PaymentFailure::Unavailable:
        return QStringLiteral(
            "Cek koneksi internet, lalu coba lagi. Kalau masih gagal, panggil petugas.");
    case PaymentFailure::SaveFailed:
        return QStringLiteral("Pembayaran sudah diterima. Coba lagi, atau panggil petugas.");
    }
    // An out-of-range failure gives empty text.
    return {};
}

// Cancelled and Expired fall through to none, so PaymentViewModel::offersRetry reports false for
// them and no retry button title is given.
std::optional<QString> retryTitle(PaymentFailure failure) {
    switch (failure) {
    case PaymentFailure::Rejected:
    case PaymentFailure::Unavailable:
    case PaymentFailure::SaveFailed:
        return QStringLiteral("Coba lagi");
    case PaymentFailure::Cancelled:
    case PaymentFailure::Expired:
        break;
    }
    return std::nullopt;
}

QString restartTitle(PaymentPurpose purpose) {
    return purpose == PaymentPurpose::Session ? QStringLiteral("Kembali ke awal")
                                              : QStringLiteral("Kembali ke foto");
}

QString summaryTitle(Stage stage) {
    return stage == Stage::Paid ? QStringLiteral("Pembayaran berhasil")
                                : QStringLiteral("Menunggu pembayaran");
}

// For ExtraPrint the rows are the amount and the print count: a request of 3 shows "3 lembar", and
// a null state or no request shows "0 lembar". For Session they are the package label (or "Paket")
// with the amount, then its duration (or "-" without a package).
QList<OrderRow> orderRows(PaymentPurpose purpose, const SessionState *state, qint64 amount) {
    const std::optional<SessionConfigSnapshot> package =
        state ? state->sessionConfig : std::nullopt;
    if (purpose == PaymentPurpose::ExtraPrint) {
        // A null state counts as zero prints rather than being dereferenced.
        const qint64 prints = state ? state->extraPrintRequest.value_or(0) : 0;
        return {{QStringLiteral("Cetak tambahan"), formatRupiah(amount)},
                {QStringLiteral("Jumlah"), QString::number(prints) + QStringLiteral(" lembar")}};
    }
    return {{package ? package->label : QStringLiteral("Paket"), formatRupiah(amount)},
            {QStringLiteral("Waktu"),
             package ? formatSessionDuration(package->durationSeconds) : QStringLiteral("-")}};
}

QString total(qint64 amount) {
    return QStringLiteral("Total  ") + formatRupiah(amount);
}

QString qrTitle(PaymentPurpose purpose) {
    return purpose == PaymentPurpose::ExtraPrint ? QStringLiteral("Pembayaran cetak")
                                                 : QStringLiteral("Pembayaran sesi");
}

QString instructions() {
    return QStringLiteral("Scan QRIS dengan aplikasi\ne-wallet atau m-banking.");
}

// Failed yields empty text because the QR card is hidden then.
QString status(Stage stage) {
    switch (stage) {
    case Stage::Creating:
        return QStringLiteral("Menyiapkan kode QRIS...");
    case Stage::Waiting:
        return QStringLiteral("Menunggu pembayaran");
    case Stage::Paid:
        return QStringLiteral("Pembayaran berhasil!");
    case Stage::Failed:
        break;
    }
    return {};
}

// Only Paid is shown as success; Creating, Waiting and Failed all use Info.
KilapoTone statusTone(Stage stage) {
    return stage == Stage::Paid ? KilapoTone::Success : KilapoTone::Info;
}

// Clamps at zero, then pads minutes and seconds to at least two digits. For example, 299 gives
// "04:59", -5 gives "00:00", and 3600 gives "60:00", because minutes are not folded into hours.
QString countdown(int seconds) {
    const int shown = std::max(0, seconds);
    return QStringLiteral("%1:%2")
        .arg(shown / 60, 2, 10, QLatin1Char('0'))
        .arg(shown % 60, 2, 10, QLatin1Char('0'));
}

QString cancelLink() {
    return QStringLiteral("Batalkan pembayaran");
}

QString cancelTitle() {
    return QStringLiteral("Batalkan pembayaran?");
}

QString cancelMessage(PaymentPurpose purpose) {
    return purpose == PaymentPurpose::Session
               ? QStringLiteral("Kode QRIS ini tidak bisa dipakai lagi dan kamu harus mulai dari "
                                "awal.")
               : QStringLiteral("Kode QRIS ini tidak bisa dipakai lagi.");
}

QString keepPaying() {
    return QStringLiteral("Lanjut bayar");
}

QString confirmCancel() {
    return QStringLiteral("Ya, batalkan");
}

} // namespace PaymentTexts
