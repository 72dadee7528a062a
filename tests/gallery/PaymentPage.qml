import QtQuick
import Kilapo.DesignSystem

// The payment panels: order summaries and QR payment cards at 0.75 of their design size.
Rectangle {
    id: page

    // A QR code image handed over by the gallery's host, or null.
    property var qrSample: null

    color: KilapoColor.surfaceRaised

    Column {
        x: 24
        y: 16
        spacing: 10

        GalleryCaption { text: "PixelOrderSummary at 0.75: rows; no rows; a long label" }
        Row {
            spacing: 24
            PixelInstanceScale {
                factor: 0.75
                designSize: Qt.size(400, summary.height)
                PixelOrderSummary {
                    id: summary
                    objectName: "summary"
                    title: "Ringkasan pesanan"
                    reference: "Sesi 3f0c2b1e"
                    rows: [{ label: "Paket Premium", value: "Rp 60.000" }, { label: "Cetak tambahan × 2", value: "Rp 20.000" }]
                    total: "Rp 80.000"
                }
            }
            PixelInstanceScale {
                factor: 0.75
                designSize: Qt.size(400, emptySummary.height)
                PixelOrderSummary {
                    id: emptySummary
                    objectName: "summaryEmpty"
                    title: "Ringkasan pesanan"
                    reference: "Sesi 3f0c2b1e"
                    total: "Rp 0"
                }
            }
            PixelInstanceScale {
                factor: 0.75
                designSize: Qt.size(400, longSummary.height)
                PixelOrderSummary {
                    id: longSummary
                    objectName: "summaryLong"
                    title: "Ringkasan pesanan yang judulnya terlalu panjang"
                    reference: "Sesi 3f0c2b1e"
                    rows: [{ label: "Paket keluarga besar berlima bersama kakek nenek", value: "Rp 150.000" }]
                    total: "Rp 150.000"
                }
            }
        }

        GalleryCaption { text: "PixelQRPayment at 0.75: code, progress 0.5, info; no code yet, progress -0.2, warning; progress 1.7, success; error with long texts" }
        Row {
            spacing: 16
            PixelInstanceScale {
                factor: 0.75
                designSize: Qt.size(400, 608)
                PixelQRPayment {
                    objectName: "qrPayment"
                    title: "Bayar dengan QRIS"
                    amount: "Rp 60.000"
                    qrImage: page.qrSample
                    instructions: "Pindai kode dengan aplikasi bank atau dompet digitalmu."
                    status: "Menunggu pembayaran"
                    statusTone: KilapoTone.Info
                    remaining: "04:11"
                    progress: 0.5
                }
            }
            PixelInstanceScale {
                factor: 0.75
                designSize: Qt.size(400, 608)
                PixelQRPayment {
                    objectName: "qrPending"
                    title: "Bayar dengan QRIS"
                    amount: "Rp 60.000"
                    instructions: "Pindai kode dengan aplikasi bank atau dompet digitalmu."
                    status: "Menyiapkan kode"
                    statusTone: KilapoTone.Warning
                    remaining: "08:88"
                    progress: -0.2
                }
            }
            PixelInstanceScale {
                factor: 0.75
                designSize: Qt.size(400, 608)
                PixelQRPayment {
                    objectName: "qrPaid"
                    title: "Bayar dengan QRIS"
                    amount: "Rp 60.000"
                    qrImage: page.qrSample
                    instructions: "Terima kasih!"
                    status: "Pembayaran diterima"
                    statusTone: KilapoTone.Success
                    remaining: "11:11"
                    progress: 1.7
                }
            }
            PixelInstanceScale {
                factor: 0.75
                designSize: Qt.size(400, 608)
                PixelQRPayment {
                    objectName: "qrFailed"
                    title: "Bayar dengan QRIS untuk paket keluarga besar berlima bersama"
                    amount: "Rp 150.000"
                    qrImage: page.qrSample
                    instructions: "Pindai kode dengan aplikasi bank atau dompet digitalmu, lalu tunggu sampai pembayaran dikonfirmasi oleh bank kamu."
                    status: "Pembayaran gagal. Minta bantuan petugas atau coba lagi dengan kode yang baru."
                    statusTone: KilapoTone.Error
                    remaining: "00:00"
                    progress: 0
                }
            }
        }
    }
}
