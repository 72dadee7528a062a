import QtQuick
import Kilapo.DesignSystem

// The 400 × 608 payment column: the deadline row with the time left, a thin progress bar, and
// the card with title, amount, the QR code (a spinner until there is one), instructions and a
// status line coloured by its tone. The QR code is stretched to 296 × 296 and drawn without
// smoothing. The payment screen passes every text ready to show and redraws it as time passes.
Item {
    id: root

    property string title
    property string amount
    // A QImage, or null while the code is not there yet.
    property var qrImage: null
    property string instructions
    property string status
    // A KilapoTone.
    property int statusTone: KilapoTone.Info
    property string remaining
    // Fraction of the bar to fill; clamped to 0…1.
    property real progress: 0
    readonly property bool hasQrImage: qrImage !== null && qrImage !== undefined

    implicitWidth: 400
    implicitHeight: 608
    width: 400
    height: 608

    // Card texts: centred, at most two lines, cut at the end of the second.
    component CardText: KilapoText {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }

    Row {
        id: deadline
        objectName: "deadline"
        width: parent.width
        Accessible.role: Accessible.StaticText
        Accessible.name: "Batas pembayaran, " + root.remaining

        KilapoText {
            objectName: "deadlineLabel"
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - remainingText.width
            maximumLineCount: 1
            elide: Text.ElideRight
            text: "Batas pembayaran"
            family: "pixel"
            scale: "paragraphSmall"
            weight: "regular"
            color: KilapoColor.muted
            Accessible.ignored: true
        }

        MonospacedDigitsText {
            id: remainingText
            objectName: "remaining"
            anchors.verticalCenter: parent.verticalCenter
            text: root.remaining
            family: "pixel"
            scale: "paragraphSmall"
            weight: "regular"
            color: KilapoColor.primaryAction
            Accessible.ignored: true
        }
    }

    Rectangle {
        id: track
        objectName: "track"
        y: deadline.height + 12
        width: parent.width
        height: 8
        color: KilapoColor.infoBackground
        Accessible.ignored: true

        Rectangle {
            objectName: "bar"
            width: track.width * PixelQRPaymentRules.filledFraction(root.progress)
            height: track.height
            color: KilapoColor.primaryAction
        }
    }

    Item {
        id: card
        objectName: "card"
        y: track.y + track.height + 12
        width: parent.width
        height: root.height - y

        PixelSurface {
            anchors.fill: parent
            fill: KilapoColor.surfaceRaised
            stroke: KilapoColor.primaryAction
            raised: false
        }

        Column {
            x: 24
            y: 24
            width: parent.width - 48
            spacing: 16

            CardText {
                objectName: "title"
                text: root.title
                family: "pixel"
                scale: "paragraphLarge"
                weight: "bold"
                color: KilapoColor.muted
            }

            CardText {
                objectName: "amount"
                text: root.amount
                family: "pixel"
                scale: "headingLarge"
                weight: "bold"
                color: KilapoColor.ink
            }

            Item {
                objectName: "codeArea"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 296
                height: 296

                QRCodeImage {
                    objectName: "code"
                    anchors.fill: parent
                    visible: root.hasQrImage
                    image: root.hasQrImage ? root.qrImage : null
                    Accessible.role: Accessible.Graphic
                    Accessible.name: "Kode QRIS"
                }

                PixelLoadingIndicator {
                    objectName: "codeSpinner"
                    visible: !root.hasQrImage
                    anchors.centerIn: parent
                }
            }

            CardText {
                objectName: "instructions"
                text: root.instructions
                family: "pixel"
                scale: "paragraphMedium"
                weight: "regular"
                color: KilapoColor.muted
            }

            CardText {
                objectName: "status"
                text: root.status
                family: "pixel"
                scale: "paragraphSmall"
                weight: "regular"
                color: PixelQRPaymentRules.statusColor(root.statusTone)
            }
        }
    }
}
