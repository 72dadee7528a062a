import QtQuick
import Kilapo.DesignSystem

// The choice cards: session cards, layout cards, and both at a reduced instance scale.
Rectangle {
    color: KilapoColor.surfaceRaised

    component Preview: Rectangle {
        // A stand-in photo, larger than the preview area so that it must be cut.
        width: 300
        height: 260
        color: KilapoColor.primary.shade3
        Rectangle { x: 40; y: 30; width: 90; height: 90; color: KilapoColor.accent }
        Rectangle { x: 170; y: 120; width: 110; height: 110; color: KilapoColor.error.shade4 }
    }

    Column {
        x: 32
        y: 20
        spacing: 12

        GalleryCaption { text: "PixelSessionCard: not selected; selected; a title too long (shrinks to 0.6, then cut)" }
        Row {
            spacing: 24
            PixelSessionCard {
                objectName: "sessionCard"
                eyebrow: "Paket 1"
                title: "Basic"
                duration: "10 menit"
                price: "Rp 35.000"
                note: "Cetak tambahan Rp 10.000"
            }
            PixelSessionCard {
                objectName: "sessionCardSelected"
                eyebrow: "Paket 2"
                title: "Premium"
                duration: "20 menit"
                price: "Rp 60.000"
                note: "Cetak tambahan Rp 10.000"
                isSelected: true
            }
            PixelInstanceScale {
                objectName: "sessionCardScaled"
                factor: 0.75
                designSize: Qt.size(400, 252)
                PixelSessionCard {
                    objectName: "sessionCardLong"
                    eyebrow: "Paket 3 (pada skala 0,75)"
                    title: "Keluarga besar berlima bersama"
                    duration: "45 menit"
                    price: "Rp 150.000"
                    note: "Cetak tambahan Rp 10.000 per lembar untuk setiap orang"
                }
            }
        }

        GalleryCaption { text: "PixelLayoutCard 280 × 320: without action label; with one, not selected; with one, selected; selected without label" }
        Row {
            spacing: 24
            PixelLayoutCard { objectName: "layoutPlain"; caption: "Tanpa filter"; size: Qt.size(280, 320); Preview {} }
            PixelLayoutCard { objectName: "layoutAction"; caption: "Sepia"; actionLabel: "Pilih"; size: Qt.size(280, 320); Preview {} }
            PixelLayoutCard { objectName: "layoutActionSelected"; caption: "Hangat"; actionLabel: "Dipilih"; isSelected: true; size: Qt.size(280, 320); Preview {} }
            PixelLayoutCard { objectName: "layoutSelected"; caption: "Dramatis"; isSelected: true; size: Qt.size(280, 320); Preview {} }
        }

        GalleryCaption { text: "PixelInstanceScale: a layout card at 0.5 and at 1 (forced to its design size)" }
        Row {
            spacing: 24
            PixelInstanceScale {
                objectName: "layoutHalf"
                factor: 0.5
                designSize: Qt.size(280, 320)
                PixelLayoutCard { caption: "Setengah"; actionLabel: "Pilih"; isSelected: true; size: Qt.size(280, 320); Preview {} }
            }
            PixelInstanceScale {
                objectName: "scaleOne"
                factor: 1
                designSize: Qt.size(200, 120)
                Rectangle { objectName: "scaleOneContent"; width: 120; height: 60; color: KilapoColor.primary.shade2 }
            }
        }
    }
}
