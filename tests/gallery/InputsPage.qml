import QtQuick
import Kilapo.DesignSystem

// The customer inputs: pixel text fields, segmented controls and quantity steppers.
Rectangle {
    color: KilapoColor.surfaceRaised

    Grid {
        x: 32
        y: 24
        columns: 2
        columnSpacing: 48
        rowSpacing: 18

        PixelTextField { objectName: "pixelEmpty"; width: 600; title: "Nama"; prompt: "Tulis namamu" }
        PixelTextField { objectName: "pixelFocused"; width: 600; title: "Fokus"; text: "Sari"; Component.onCompleted: input.forceActiveFocus() }
        PixelTextField { objectName: "pixelError"; width: 600; title: "Email"; text: "sari@"; validation: PixelFieldValidation.Error; helper: "Alamat email belum benar." }
        PixelTextField { objectName: "pixelSuccess"; width: 600; title: "Email"; text: "sari@kilapo.id"; validation: PixelFieldValidation.Success; helper: "Email siap dipakai." }
        PixelTextField { objectName: "pixelReadOnly"; width: 600; title: "Kode sesi"; text: "3f0c2b1e"; isReadOnly: true }
        PixelTextField { objectName: "pixelDisabled"; width: 600; title: "Nonaktif"; text: "Tidak bisa diubah"; enabled: false; helper: "Isian dikunci." }
    }

    Column {
        x: 32
        y: 500
        spacing: 14

        GalleryCaption { text: "PixelSegmentedControl: chosen Foto; Video off; no match; chosen and off; a title too long" }
        PixelSegmentedControl {
            objectName: "segments"
            width: 600
            selection: "photo"
            options: [{ title: "Foto", value: "photo" }, { title: "Video", value: "video" }, { title: "Live", value: "live" }]
            disabled: ["video"]
        }
        Row {
            spacing: 48
            PixelSegmentedControl {
                objectName: "segmentsNoMatch"
                width: 600
                segmentHeight: 40
                textScale: "paragraphSmall"
                selection: 9
                options: [{ title: "Satu", value: 1 }, { title: "Dua", value: 2 }]
            }
            PixelSegmentedControl {
                objectName: "segmentsChosenOff"
                width: 600
                selection: 2
                options: [{ title: "Satu", value: 1 }, { title: "Dua dan seterusnya sampai panjang sekali", value: 2 }]
                disabled: [2]
            }
        }

        GalleryCaption { text: "PixelQuantityStepper: 1 in 1…5; 5 in 1…5; 0 in 0…0; 7 in 0…5; disabled; interactive 2 in 0…9" }
        Row {
            spacing: 24
            PixelQuantityStepper { objectName: "stepperLow"; value: 1; lowerBound: 1; upperBound: 5 }
            PixelQuantityStepper { objectName: "stepperHigh"; value: 5; lowerBound: 1; upperBound: 5 }
            PixelQuantityStepper { objectName: "stepperZero"; value: 0; lowerBound: 0; upperBound: 0 }
            PixelQuantityStepper { objectName: "stepperOutside"; value: 7; lowerBound: 0; upperBound: 5 }
            PixelQuantityStepper { objectName: "stepperDisabled"; value: 3; lowerBound: 0; upperBound: 5; enabled: false }
        }
        PixelQuantityStepper { objectName: "stepperInteractive"; value: 2; lowerBound: 0; upperBound: 9 }
    }
}
