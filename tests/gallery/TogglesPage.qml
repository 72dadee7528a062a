import QtQuick
import Kilapo.DesignSystem

// The customer toggles: switches, chips and the rating stars.
Rectangle {
    color: KilapoColor.surfaceRaised

    Column {
        x: 32
        y: 24
        spacing: 12

        GalleryCaption { text: "PixelSwitch: off / on, enabled / disabled, label after; then label before" }
        Grid {
            columns: 2
            columnSpacing: 48
            rowSpacing: 4
            PixelSwitch { objectName: "switchOff"; width: 420; text: "Cermin foto" }
            PixelSwitch { objectName: "switchOn"; width: 420; text: "Cermin foto"; checked: true }
            PixelSwitch { objectName: "switchOffDisabled"; width: 420; text: "Tidak tersedia"; enabled: false }
            PixelSwitch { objectName: "switchOnDisabled"; width: 420; text: "Terkunci menyala"; checked: true; enabled: false }
            PixelSwitch { objectName: "switchLeading"; width: 420; text: "Label di depan"; labelLeading: true }
            PixelSwitch { objectName: "switchLeadingOn"; width: 420; text: "Label di depan"; labelLeading: true; checked: true }
        }

        GalleryCaption { text: "PixelChip: off, on, on but disabled, off and disabled, focused, a label longer than its width, min width 160" }
        Row {
            spacing: 16
            PixelChip { objectName: "chipOff"; text: "Semua" }
            PixelChip { objectName: "chipOn"; text: "Ulang tahun"; checked: true }
            PixelChip { objectName: "chipOnDisabled"; text: "Wisuda"; checked: true; enabled: false }
            PixelChip { objectName: "chipOffDisabled"; text: "Natal"; enabled: false }
            PixelChip { objectName: "chipFocused"; text: "Fokus"; Component.onCompleted: forceActiveFocus() }
            PixelChip { objectName: "chipCut"; width: 150; text: "Pernikahan dan lamaran"; checked: true }
            PixelChip { objectName: "chipMinWidth"; minWidth: 160; text: "Lucu" }
        }

        GalleryCaption { text: "PixelRatingStars: rating 0; rating 3 (star 3 grown); rating 7 of 5 (all lit, none grown); disabled at 4" }
        Row {
            spacing: 48
            PixelRatingStars { objectName: "starsNone"; rating: 0; maximum: 5; scale: 0.5; transformOrigin: Item.TopLeft; width: implicitWidth / 2 }
            PixelRatingStars { objectName: "starsBeyond"; rating: 7; maximum: 5; scale: 0.5; transformOrigin: Item.TopLeft; width: implicitWidth / 2 }
        }
        Item { width: 1; height: 50 - 12 }
        PixelRatingStars { objectName: "starsThree"; rating: 3; maximum: 5 }
        PixelRatingStars { objectName: "starsDisabled"; rating: 4; maximum: 5; enabled: false }
    }
}
