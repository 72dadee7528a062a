import QtQuick
import Kilapo.DesignSystem
import Kilapo.Features.Common
import Kilapo.Features.SessionFlow
import Kilapo.Features.Capture

// The screen of the capture step: the live camera in a pixel camera frame with the shutter
// under it on the left, the chosen frame with the photos taken so far and "Cakepp" on the
// right. Every decision belongs to the view model; the screen lays out its state, forwards
// taps and ties the camera's running time to its own time on screen: start() each time it
// is shown, stop() each time it goes (also when a later screen covers it).
Item {
    id: root

    // Lives as long as the capture step stays in the customer path.
    required property CaptureViewModel model

    readonly property bool flashing: model.isFlashing
    readonly property bool counting: model.countdown !== undefined
    readonly property int phase: model.cameraPhase
    readonly property bool live: phase === CaptureViewModel.CameraPhase.ready && !flashing

    objectName: "captureView"

    onVisibleChanged: visible ? root.model.startShowing() : root.model.stop()
    Component.onCompleted: {
        if (visible)
            root.model.startShowing()
    }
    Component.onDestruction: {
        if (root.model)
            root.model.stop()
    }

    CustomerScreenDecoration {
        anchors.fill: parent
        step: SessionStep.SessionStep.capture
        stepTitle: root.model.stepTitle
        mascot: ""
        title: null
        deadline: root.model.deadline === undefined ? null : root.model.deadline
        showsStepBar: true
        showsTitle: true
    }

    // The two columns, 171 apart, their lower edges on one line.
    Row {
        id: contentRow
        objectName: "contentRow"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 221
        spacing: 171

        Item {
            id: cameraColumn
            objectName: "cameraColumn"
            width: 600
            height: 502

            PixelCameraFrame {
                id: cameraFrame
                objectName: "cameraFrame"
                y: 51
                fill: root.flashing ? KilapoColor.white : KilapoColor.infoBackground

                Item {
                    anchors.fill: parent

                    KilapoText {
                        objectName: "startingText"
                        visible: root.phase === CaptureViewModel.CameraPhase.starting
                        anchors.centerIn: parent
                        text: "Menyiapkan kamera..."
                        family: "pixel"
                        scale: "paragraphMedium"
                        color: KilapoColor.muted
                        horizontalAlignment: Text.AlignHCenter
                    }

                    PixelCameraMessage {
                        objectName: "deniedMessage"
                        visible: root.phase === CaptureViewModel.CameraPhase.denied
                        anchors.centerIn: parent
                        width: 600
                        icon: "info"
                        iconColor: KilapoColor.primaryAction
                        title: "Izinkan akses kamera"
                        message: "Aktifkan kamera untuk mulai berfoto."

                        // Only where the machine has a settings page to open.
                        PixelButton {
                            objectName: "openSettingsButton"
                            visible: root.model.canOpenSettings
                            text: "Buka Pengaturan"
                            variant: KilapoButton.Secondary
                            fullWidth: false
                            width: implicitWidth
                            height: 60
                            onClicked: root.model.openSettings()
                        }
                    }

                    PixelCameraMessage {
                        objectName: "unavailableMessage"
                        visible: root.phase === CaptureViewModel.CameraPhase.unavailable
                        anchors.centerIn: parent
                        width: 600
                        icon: "info"
                        iconColor: KilapoColor.negative
                        title: "Kamera terputus"
                        message: "Periksa koneksi, lalu coba lagi."

                        PixelButton {
                            objectName: "retryButton"
                            text: "Coba lagi"
                            iconName: "refresh"
                            iconPosition: KilapoButton.Leading
                            variant: KilapoButton.Secondary
                            fullWidth: false
                            width: implicitWidth
                            height: 60
                            onClicked: root.model.retryCamera()
                        }
                    }

                    PixelCameraMessage {
                        objectName: "flashMessage"
                        anchors.centerIn: parent
                        width: 600
                        opacity: root.phase === CaptureViewModel.CameraPhase.ready
                                 && root.flashing ? 1 : 0
                        visible: opacity > 0
                        icon: "camera"
                        iconColor: KilapoColor.primaryAction
                        title: "Momen tertangkap!"
                        message: "Tahan sebentar, ya."

                        Behavior on opacity {
                            NumberAnimation { duration: 150; easing: KilapoMotion.easeOut }
                        }
                    }

                    // Made anew each time it comes back, e.g. after every shot's flash.
                    Loader {
                        objectName: "liveLayers"
                        anchors.fill: parent
                        active: root.live
                        sourceComponent: liveLayers
                    }
                }
            }

            PixelShutterButton {
                id: shutter
                objectName: "shutterButton"
                x: (cameraColumn.width - width) / 2
                y: 401
                width: 100
                height: 100
                text: "Ambil foto"
                isCapturing: root.model.isBusy
                // A shot in progress keeps the enabled look, in its capturing state.
                enabled: root.model.canShoot || root.model.isBusy
                onClicked: root.model.shoot()

                // Takes touches only while a shot can be taken.
                MouseArea {
                    anchors.fill: parent
                    enabled: !root.model.canShoot
                    acceptedButtons: Qt.AllButtons
                }
            }

            MascotOverlayView {
                objectName: "captureMascot"
                x: shutter.x - 106
                y: shutter.y - 11
                width: 114
                height: 114
                pose: "memelukSudut"
            }
        }

        Column {
            id: frameColumn
            objectName: "frameColumn"
            y: cameraColumn.height - height
            width: 260.2
            spacing: 12

            Item {
                id: framePanel
                objectName: "framePanel"
                width: 260.2
                height: 390.3

                Rectangle {
                    objectName: "emptyFrame"
                    visible: !root.model.hasFrame
                    anchors.fill: parent
                    color: KilapoColor.infoBackground
                    border.width: 1.6
                    border.color: KilapoColor.primaryAction
                }

                // The frame drawn at its own proportions, centred in the panel, with outline
                // and chips at exactly the drawing's size.
                Item {
                    id: frameDrawing
                    objectName: "frameDrawing"
                    visible: root.model.hasFrame
                    readonly property size frameSize: root.model.frameSize
                    readonly property real fit: frameSize.width > 0 && frameSize.height > 0
                                                ? Math.min(framePanel.width / frameSize.width,
                                                           framePanel.height / frameSize.height)
                                                : 0
                    width: frameSize.width * fit
                    height: frameSize.height * fit
                    anchors.centerIn: parent

                    FramePreview {
                        objectName: "framePreview"
                        anchors.fill: parent
                        frameSize: root.model.frameSize
                        frameSlots: root.model.frameSlots
                        overlay: root.model.overlay
                        showsNumbers: false
                        showsSlotLabels: true
                        photos: root.model.photos
                        mirrorsPhotos: root.model.mirrorsPhotos
                    }

                    Rectangle {
                        anchors.fill: parent
                        color: "transparent"
                        border.width: 1.6
                        border.color: KilapoColor.primaryAction
                    }

                    SlotRetakeChips {
                        objectName: "retakeChips"
                        anchors.fill: parent
                        frameSlots: root.model.frameSlots
                        slots: root.model.photoSlots
                        opacity: root.model.canContinue ? 1 : 0
                        visible: opacity > 0
                        enabled: root.model.canContinue
                        onRetake: slot => root.model.retake(slot)

                        Behavior on opacity {
                            NumberAnimation { duration: 200; easing: KilapoMotion.easeOut }
                        }
                    }
                }
            }

            PixelButton {
                objectName: "continueButton"
                width: 260.2
                height: 60
                text: "Cakepp"
                variant: KilapoButton.Primary
                fullWidth: true
                enabled: root.model.canContinue
                onClicked: root.model.finish()
            }
        }
    }

    Component {
        id: liveLayers

        Item {
            // The feed, or the camera icon where the camera shows no picture.
            Loader {
                objectName: "feedLoader"
                anchors.fill: parent
                active: root.model.camera.hasCaptureSession
                sourceComponent: CameraFeedView {
                    objectName: "cameraFeed"
                    camera: root.model.camera
                }
            }

            PixelIcon {
                objectName: "feedPlaceholder"
                visible: !root.model.camera.hasCaptureSession
                anchors.centerIn: parent
                name: "camera"
                size: 64
                color: KilapoColor.primaryAction
            }

            // The part of the picture the next slot keeps.
            Rectangle {
                objectName: "slotGuide"
                visible: root.model.nextSlotAspect !== undefined
                x: root.model.slotGuide.x
                y: root.model.slotGuide.y
                width: root.model.slotGuide.width
                height: root.model.slotGuide.height
                color: "transparent"
                border.width: 4
                border.color: KilapoColor.primary.shade1
            }

            PixelCountdown {
                id: countdown
                objectName: "countdown"
                anchors.centerIn: parent
                // Keeps its last number while it fades out.
                property int shown: 5
                value: shown
                caption: "Lihat ke kamera"
                opacity: root.counting ? 1 : 0
                visible: opacity > 0

                Connections {
                    target: root.model
                    function onCountdownChanged() {
                        if (root.model.countdown !== undefined)
                            countdown.shown = root.model.countdown
                    }
                }
                Component.onCompleted: {
                    if (root.model.countdown !== undefined)
                        shown = root.model.countdown
                }

                Behavior on opacity {
                    NumberAnimation { duration: 150; easing: KilapoMotion.easeOut }
                }
            }

            PixelSurface {
                objectName: "captionPanel"
                anchors.horizontalCenter: parent.horizontalCenter
                y: 16
                width: caption.implicitWidth + 24
                height: caption.implicitHeight + 16
                fill: KilapoColor.surfaceRaised
                stroke: null
                raised: false
                focusRing: null
                opacity: root.counting ? 0 : 1
                visible: opacity > 0

                Behavior on opacity {
                    NumberAnimation { duration: 150; easing: KilapoMotion.easeOut }
                }

                KilapoText {
                    id: caption
                    objectName: "captionText"
                    anchors.centerIn: parent
                    family: "pixel"
                    scale: "paragraphMedium"
                    text: root.model.captureFailed ? "Foto gagal diambil. Coba lagi."
                        : root.model.isFull ? "Semua foto sudah diambil"
                        : "Posisi menentukan prestasi"
                    color: root.model.captureFailed ? KilapoColor.negative : KilapoColor.ink
                }
            }
        }
    }
}
