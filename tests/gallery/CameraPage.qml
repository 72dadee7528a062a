import QtQuick
import Kilapo.DesignSystem

// The camera chrome: shutter states, countdown panels, the live-view frame and its notice.
Rectangle {
    color: KilapoColor.surfaceRaised

    Column {
        x: 32
        y: 20
        spacing: 12

        GalleryCaption { text: "PixelShutterButton: idle; pressed (sunk); capturing; capturing and pressed; disabled; disabled and capturing" }
        Row {
            spacing: 40
            PixelShutterButton { objectName: "shutterIdle"; text: "Ambil foto" }
            PixelShutterButton { objectName: "shutterPressed"; text: "Ambil foto"; down: true }
            PixelShutterButton { objectName: "shutterCapturing"; text: "Ambil foto"; isCapturing: true }
            PixelShutterButton { objectName: "shutterCapturingPressed"; text: "Ambil foto"; isCapturing: true; down: true }
            PixelShutterButton { objectName: "shutterDisabled"; text: "Ambil foto"; enabled: false; down: true }
            PixelShutterButton { objectName: "shutterDisabledCapturing"; text: "Ambil foto"; enabled: false; isCapturing: true }
        }

        Item { width: 1; height: 4 }
        GalleryCaption { text: "PixelCountdown: 3 with a caption; 10; an empty caption" }
        Row {
            spacing: 24
            PixelCountdown { objectName: "countdown"; value: 3; caption: "Siap-siap, lihat ke kamera!" }
            PixelCountdown { objectName: "countdownWide"; value: 10; caption: "Senyum" }
            PixelCountdown { objectName: "countdownBare"; value: 1; caption: "" }
        }

        GalleryCaption { text: "PixelCameraFrame: content larger than 600 × 400 cut to the notched box; a camera notice inside a frame" }
        Row {
            spacing: 24
            PixelCameraFrame {
                objectName: "cameraFrame"
                fill: KilapoColor.neutral.shade9
                // Bigger than the box: a checker that must be cut at the box's edge.
                Grid {
                    x: -50
                    y: -50
                    columns: 14
                    Repeater {
                        model: 14 * 10
                        Rectangle {
                            required property int index
                            width: 50
                            height: 50
                            color: (index + Math.floor(index / 14)) % 2 === 0 ? KilapoColor.accent : KilapoColor.primary.shade3
                        }
                    }
                }
            }
            PixelCameraFrame {
                objectName: "messageFrame"
                fill: KilapoColor.infoBackground
                PixelCameraMessage {
                    objectName: "cameraMessage"
                    width: 600
                    anchors.centerIn: parent
                    icon: "camera"
                    iconColor: KilapoColor.negative
                    title: "Kamera tidak bisa dipakai"
                    message: "Minta bantuan petugas untuk menyalakan kamera booth ini, lalu coba lagi."
                    Row {
                        spacing: 16
                        PixelButton { text: "Coba lagi"; iconName: "refresh" }
                        PixelButton { text: "Batal"; variant: KilapoButton.Secondary }
                    }
                }
            }
        }
    }
}
