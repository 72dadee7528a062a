import QtQuick
import Kilapo.DesignSystem

// The dialogs: dialog cards in their variants, and a modal dialog over a page of controls.
Rectangle {
    id: page

    property int underneathClicks: 0

    color: KilapoColor.surfaceRaised

    Row {
        x: 24
        y: 24
        spacing: 24

        PixelDialogCard {
            objectName: "dialogCard"
            width: 420
            title: "Cetak tambahan?"
            titleColor: KilapoColor.primaryAction
            message: "Setiap lembar Rp 10.000."
            PixelQuantityStepper { value: 2; lowerBound: 0; upperBound: 5 }
            actions: [
                PixelButton { text: "Lewati"; variant: KilapoButton.Secondary },
                PixelButton { text: "Bayar" }
            ]
        }

        PixelDialogCard {
            objectName: "dialogCardBare"
            width: 420
            title: "Tanpa pesan"
            titleColor: KilapoColor.ink
            Rectangle { objectName: "dialogCardContent"; width: 200; height: 40; color: KilapoColor.primary.shade1 }
            actions: [ PixelButton { text: "Oke" } ]
        }

        PixelDialogCard {
            objectName: "dialogCardLong"
            width: 440
            title: "Beri nilai sesi ini"
            titleColor: KilapoColor.ink
            message: "Pesan yang panjang sekali turun ke baris-baris berikutnya, setiap baris di tengah, dan panelnya ikut memanjang tanpa melebar."
            PixelInstanceScale { factor: 0.5; designSize: Qt.size(5 * 85 + 4 * 24, 100); PixelRatingStars { rating: 4 } }
            actions: [ PixelButton { text: "Kirim" } ]
        }
    }

    PixelDialogCard {
        objectName: "dialogCardEmpty"
        x: 900
        y: 690
        width: 420
        title: "Isi kosong"
        titleColor: KilapoColor.negative
        message: "Tidak ada isi di antara pesan dan tombol."
        actions: [ PixelButton { text: "Oke" } ]
    }

    PixelButton {
        id: underneath
        objectName: "underneathButton"
        x: 40
        y: 900
        text: "Di bawah dialog"
        onClicked: page.underneathClicks += 1
    }

    PixelDialog {
        objectName: "dialog"
        title: "Batalkan pembayaran?"
        message: "Kode QRIS ini tidak bisa dipakai lagi setelah dibatalkan."
        PixelButton { text: "Kembali"; variant: KilapoButton.Secondary }
        PixelButton { objectName: "dialogConfirm"; text: "Batalkan"; variant: KilapoButton.Danger }
    }
}
