import QtQuick
import Kilapo.DesignSystem
import Kilapo.Features.Common
import Kilapo.Features.SessionFlow
import Kilapo.Features.Result

// The result step: on the left the QR code of the session's Drive folder with "Bagikan" and
// "Cetak foto", on the right the session's frame as the still picture or the looping live
// photo. "Bagikan" lays a panel over the screen with a large QR code of the shown file's
// Drive link, for the customer's phone. The view model owns the jobs and every rule; the
// screen starts them when shown and draws where they stand.
Item {
    id: root

    // Lives as long as the result step stays in the customer path, also while the customer
    // is at the extra prints.
    required property ResultViewModel model
    readonly property int linkState: model.linkState

    objectName: "resultView"

    onVisibleChanged: if (visible) root.model.start()
    Component.onCompleted: if (visible) root.model.start()

    CustomerScreenDecoration {
        anchors.fill: parent
        step: SessionStep.SessionStep.result
        stepTitle: root.model.stepTitle
        mascot: ""
        title: null
        deadline: null
        showsStepBar: true
        showsTitle: true
    }

    Row {
        objectName: "resultRow"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 202
        spacing: 120

        // The link and the two actions.
        Column {
            objectName: "linkColumn"
            topPadding: 29
            width: 425
            spacing: 16

            PixelSurface {
                id: qrCard
                objectName: "qrCard"
                width: 425
                height: 408
                fill: KilapoColor.surfaceRaised
                stroke: KilapoColor.primaryAction
                raised: false
                focusRing: null

                Item {
                    id: qrArea
                    objectName: "qrArea"
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 25.5
                    width: 314.5
                    height: 314.5

                    QRCodeImage {
                        objectName: "qrImage"
                        anchors.fill: parent
                        visible: root.linkState === ResultViewModel.Ready && root.model.hasQrImage
                        image: root.model.hasQrImage ? root.model.qrImage : null
                        Accessible.role: Accessible.Graphic
                        Accessible.name: root.model.qrAccessibleLabel
                    }

                    PixelLoadingIndicator {
                        objectName: "linkLoading"
                        anchors.centerIn: parent
                        visible: root.linkState === ResultViewModel.Creating
                        title: root.model.linkLoadingText
                    }

                    KilapoText {
                        objectName: "linkNotConnected"
                        anchors.fill: parent
                        visible: root.linkState === ResultViewModel.NotConnected
                        text: root.model.notConnectedText
                        family: "pixel"
                        scale: "paragraphMedium"
                        weight: "regular"
                        color: KilapoColor.muted
                        wrapMode: Text.WordWrap
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }

                    Column {
                        objectName: "linkFailed"
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width
                        spacing: 16
                        visible: root.linkState === ResultViewModel.Failed

                        KilapoText {
                            objectName: "linkFailedMessage"
                            width: parent.width
                            text: root.model.linkFailedText
                            family: "pixel"
                            scale: "paragraphMedium"
                            weight: "regular"
                            color: KilapoColor.muted
                            wrapMode: Text.WordWrap
                            horizontalAlignment: Text.AlignHCenter
                        }

                        PixelButton {
                            objectName: "retryLinkButton"
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: root.model.retryTitle
                            variant: KilapoButton.Secondary
                            iconName: "refresh"
                            iconPosition: KilapoButton.Leading
                            onClicked: root.model.retryLink()
                        }
                    }
                }

                // Kept in place in every state, so the card never changes its layout.
                KilapoText {
                    objectName: "qrCaption"
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: qrArea.y + qrArea.height + 18.5
                    text: root.model.qrCaption
                    family: "pixel"
                    scale: "paragraphLarge"
                    weight: "regular"
                    color: KilapoColor.primaryAction
                    opacity: root.linkState === ResultViewModel.Ready ? 1 : 0
                    Accessible.ignored: opacity === 0
                }

                // Seated on the card's top edge; takes no touches.
                MascotOverlayView {
                    objectName: "resultMascot"
                    x: -23.8
                    y: -108.1
                    width: 157.5
                    height: 157.5
                    pose: "dudukPinggir"
                    enabled: false
                }
            }

            // Laid out at 566.67 × 64 and drawn at three quarters: exactly 425 × 48.
            PixelInstanceScale {
                objectName: "resultButtons"
                factor: 0.75
                designSize: Qt.size(566.67, 64)

                Row {
                    width: 566.67
                    height: 64
                    spacing: 16

                    PixelButton {
                        objectName: "shareButton"
                        width: (parent.width - parent.spacing) / 2
                        text: root.model.shareTitle
                        variant: KilapoButton.Secondary
                        fullWidth: true
                        loading: root.model.shareButton === ResultViewModel.Loading
                        enabled: root.model.shareButton !== ResultViewModel.Disabled
                        onClicked: root.model.share()
                    }

                    PixelButton {
                        objectName: "printButton"
                        width: (parent.width - parent.spacing) / 2
                        text: root.model.printTitle
                        variant: KilapoButton.Primary
                        fullWidth: true
                        iconName: "arrow"
                        iconPosition: KilapoButton.Trailing
                        onClicked: root.model.continueToPrint()
                    }
                }
            }
        }

        // The mode switch over the frame panel.
        Column {
            objectName: "frameColumn"
            width: 320
            spacing: 4

            PixelSegmentedControl {
                objectName: "modeSwitch"
                width: 320
                segmentHeight: 34
                textFamily: "pixel"
                textScale: "paragraphLarge"
                textWeight: "bold"
                selection: root.model.mode
                options: [{ title: root.model.liveTitle, value: ResultViewModel.Live },
                          { title: root.model.photoTitle, value: ResultViewModel.Photo }]
                disabled: root.model.hasLiveClips ? [] : [ResultViewModel.Live]
                onActivated: value => root.model.mode = value
            }

            Item {
                id: framePanel
                objectName: "framePanel"
                width: 320
                height: 484

                readonly property int panel: root.model.panel
                readonly property size frameSize: root.model.frameSize
                // The live variants take the frame's proportions; a height under 1 counts as 1.
                readonly property real aspect: frameSize.width / Math.max(1, frameSize.height)
                readonly property real fittedWidth: aspect > 0
                                                    ? Math.min(width, height * aspect) : width
                readonly property real fittedHeight: aspect > 0
                                                     ? Math.min(height, width / aspect) : height

                // A change of mode eases the panel in.
                Connections {
                    target: root.model
                    function onModeChanged() { modeFade.restart() }
                }
                NumberAnimation {
                    id: modeFade
                    target: panelContent
                    property: "opacity"
                    from: 0
                    to: 1
                    duration: 200
                    easing: KilapoMotion.easeOut
                }

                Item {
                    id: panelContent
                    anchors.fill: parent

                    Rectangle {
                        objectName: "framePlaceholder"
                        anchors.fill: parent
                        visible: framePanel.panel === ResultViewModel.Blank
                        color: KilapoColor.infoBackground
                    }

                    FramePreview {
                        objectName: "stillFrame"
                        anchors.fill: parent
                        visible: framePanel.panel === ResultViewModel.Still
                        frameSize: root.model.frameSize
                        frameSlots: root.model.frameSlots
                        overlay: root.model.overlay
                        showsNumbers: false
                        showsSlotLabels: false
                        photos: root.model.photos
                        mirrorsPhotos: root.model.isMirrored
                    }

                    Item {
                        objectName: "livePanel"
                        anchors.centerIn: parent
                        width: framePanel.fittedWidth
                        height: framePanel.fittedHeight
                        visible: framePanel.panel === ResultViewModel.Video
                                 || framePanel.panel === ResultViewModel.LiveLoading
                                 || framePanel.panel === ResultViewModel.LiveMissing

                        // Made only while the video shows: taking it away stops the player,
                        // and showing it again starts the video from its beginning.
                        Loader {
                            objectName: "liveVideoLoader"
                            anchors.fill: parent
                            active: framePanel.panel === ResultViewModel.Video
                            sourceComponent: LoopingVideoView {
                                objectName: "liveVideo"
                                source: root.model.liveUrl
                            }
                        }

                        Rectangle {
                            anchors.fill: parent
                            visible: framePanel.panel !== ResultViewModel.Video
                            color: KilapoColor.infoBackground

                            PixelLoadingIndicator {
                                objectName: "liveLoading"
                                anchors.centerIn: parent
                                visible: framePanel.panel === ResultViewModel.LiveLoading
                                title: root.model.liveLoadingText
                            }

                            KilapoText {
                                objectName: "liveMissing"
                                anchors.centerIn: parent
                                width: parent.width - 32
                                visible: framePanel.panel === ResultViewModel.LiveMissing
                                text: root.model.liveMissingText
                                family: "pixel"
                                scale: "paragraphSmall"
                                weight: "regular"
                                color: KilapoColor.muted
                                wrapMode: Text.WordWrap
                                horizontalAlignment: Text.AlignHCenter
                            }
                        }
                    }
                }

                Rectangle {
                    objectName: "frameBorder"
                    anchors.fill: parent
                    color: "transparent"
                    border.width: 1.6
                    border.color: KilapoColor.primaryAction
                }
            }
        }
    }

    // The share panel, over everything: a tap beside the card or on "Tutup" closes it.
    Item {
        id: sharePanel
        objectName: "sharePanel"
        anchors.fill: parent
        visible: root.model.sharePanelShown

        Rectangle {
            objectName: "sharePanelBackdrop"
            anchors.fill: parent
            color: Qt.rgba(KilapoColor.ink.r, KilapoColor.ink.g, KilapoColor.ink.b, 0.4)
            Accessible.ignored: true

            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.AllButtons
                preventStealing: true
                onWheel: wheel => wheel.accepted = true
                onClicked: root.model.closeSharePanel()
            }
        }

        Item {
            objectName: "sharePanelCard"
            anchors.centerIn: parent
            width: 560
            height: shareColumn.implicitHeight + 64
            Accessible.role: Accessible.Dialog
            Accessible.name: root.model.shareHint

            PixelSurface {
                anchors.fill: parent
                fill: KilapoColor.surfaceRaised
                stroke: KilapoColor.primaryAction
                raised: true
                focusRing: null
            }

            // Taps on the card stay on it.
            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.AllButtons
            }

            Column {
                id: shareColumn
                x: 32
                y: 32
                width: parent.width - 64
                spacing: 24

                QRCodeImage {
                    objectName: "shareQrImage"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 440
                    height: 440
                    image: root.model.sharePanelShown ? root.model.shareQrImage : null
                    Accessible.role: Accessible.Graphic
                    Accessible.name: root.model.shareQrAccessibleLabel
                }

                KilapoText {
                    objectName: "shareHint"
                    width: parent.width
                    text: root.model.shareHint
                    family: "pixel"
                    scale: "paragraphLarge"
                    weight: "bold"
                    color: KilapoColor.primaryAction
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignHCenter
                }

                PixelButton {
                    objectName: "sharePanelCloseButton"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: root.model.closeShareTitle
                    variant: KilapoButton.Secondary
                    onClicked: root.model.closeSharePanel()
                }
            }
        }
    }
}
