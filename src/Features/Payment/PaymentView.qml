import QtQuick
import Kilapo.DesignSystem
import Kilapo.Features.SessionFlow
import Kilapo.Features.AdminGuard
import Kilapo.Features.Payment

// The QRIS payment of a session or of its extra prints: the order on the left, the QR card
// with its countdown on the right, a cancel behind a confirmation, and the failure panel when
// the attempt ends. An invisible hotspot in the bottom-right corner opens the staff unlock for
// the skip. The model decides and words everything; the screen lays it out, forwards taps and
// runs the model's loop while it is on top: start() when shown and on every new attempt,
// stop() when covered or gone.
Item {
    id: root

    // Lives as long as the payment step stays in the customer path.
    required property PaymentViewModel model

    readonly property bool failed: model.phase === PaymentViewModel.Phase.Failed
    // The QR card's time, refreshed once a second.
    property string countdown: model.countdownNow()
    property real progress: model.progressNow()

    objectName: "paymentView"

    function redraw() {
        root.countdown = root.model.countdownNow()
        root.progress = root.model.progressNow()
    }

    function startLoop() {
        if (root.visible)
            root.model.start()
    }

    onVisibleChanged: visible ? root.model.start() : root.model.stop()
    Component.onCompleted: startLoop()
    Component.onDestruction: {
        if (root.model)
            root.model.stop()
    }

    Connections {
        target: root.model
        function onAttemptChanged() { root.startLoop() }
        function onPhaseChanged() { root.redraw() }
    }

    Timer {
        objectName: "countdownTimer"
        interval: 1000
        repeat: true
        running: root.visible && !root.failed
        onTriggered: root.redraw()
    }

    CustomerScreenDecoration {
        anchors.fill: parent
        step: root.model.stepOrdinal
        stepTitle: root.model.headline
        mascot: ""
        title: root.model.headline
        deadline: null
        showsStepBar: true
        showsTitle: true
    }

    Item {
        objectName: "paymentContent"
        anchors.fill: parent
        opacity: root.failed ? 0 : 1
        visible: opacity > 0
        Behavior on opacity {
            NumberAnimation { duration: 200; easing: KilapoMotion.easeOut }
        }

        Row {
            objectName: "paymentRow"
            anchors.horizontalCenter: parent.horizontalCenter
            y: 212
            spacing: 187

            Column {
                objectName: "orderColumn"
                anchors.verticalCenter: parent.verticalCenter

                Item {
                    width: summaryScale.width
                    height: summaryScale.height

                    PixelInstanceScale {
                        id: summaryScale
                        factor: 0.932
                        designSize: Qt.size(400, 246)

                        PixelOrderSummary {
                            objectName: "orderSummary"
                            title: root.model.summaryTitle
                            reference: root.model.reference
                            rows: root.model.orderRows
                            total: root.model.totalText
                        }
                    }

                    // Peeks over the card's top edge.
                    MascotView {
                        objectName: "paymentMascot"
                        x: (parent.width - width) / 2 - 10
                        y: -111
                        width: 150
                        height: 150
                        pose: "menunggu"
                    }
                }

                Item {
                    id: cancelLink
                    objectName: "cancelPaymentLink"
                    width: 373
                    height: 64
                    enabled: root.model.canAskCancel
                    opacity: root.model.showsCancelLink ? 1 : 0
                    Accessible.role: Accessible.Button
                    Accessible.name: root.model.cancelLinkText

                    KilapoText {
                        id: cancelLabel
                        anchors.centerIn: parent
                        text: root.model.cancelLinkText
                        family: "pixel"
                        scale: "paragraphSmall"
                        weight: "regular"
                        color: KilapoColor.error.shade6
                        Accessible.ignored: true
                    }

                    // A solid underline under the words.
                    Rectangle {
                        objectName: "cancelUnderline"
                        x: cancelLabel.x
                        y: cancelLabel.y + cancelLabel.baselineOffset + 2
                        width: cancelLabel.contentWidth
                        height: 1
                        color: KilapoColor.error.shade6
                    }

                    // The whole rectangle takes the tap.
                    MouseArea {
                        anchors.fill: parent
                        onClicked: root.model.asksCancel = true
                    }
                }
            }

            PixelInstanceScale {
                objectName: "qrCard"
                anchors.verticalCenter: parent.verticalCenter
                factor: 0.832
                designSize: Qt.size(400, 608)

                PixelQRPayment {
                    objectName: "qrPayment"
                    title: root.model.qrTitle
                    amount: root.model.amountText
                    qrImage: root.model.hasQrImage ? root.model.qrImage : null
                    instructions: root.model.instructions
                    status: root.model.statusText
                    statusTone: root.model.statusTone
                    remaining: root.countdown
                    progress: root.progress
                }
            }
        }
    }

    CustomerFailureView {
        objectName: "customerFailureView"
        anchors.fill: parent
        opacity: root.failed ? 1 : 0
        visible: opacity > 0
        // Takes no taps while it fades out: the attempt has moved on.
        enabled: root.failed
        Behavior on opacity {
            NumberAnimation { duration: 200; easing: KilapoMotion.easeOut }
        }
        message: root.model.failureMessage
        retryTitle: root.model.offersRetry ? root.model.retryTitle : null
        retryAction: () => root.model.retry()
        restartTitle: root.model.restartTitle
        restartAction: () => root.model.abandon()
    }

    Item {
        objectName: "cancelDialogLayer"
        anchors.fill: parent
        opacity: root.model.asksCancel ? 1 : 0
        visible: opacity > 0
        Behavior on opacity {
            NumberAnimation { duration: 150; easing: KilapoMotion.easeOut }
        }

        PixelDialog {
            objectName: "cancelDialog"
            title: root.model.cancelTitle
            message: root.model.cancelMessage

            PixelButton {
                objectName: "keepPayingButton"
                text: root.model.keepPayingTitle
                variant: KilapoButton.Secondary
                onClicked: root.model.asksCancel = false
            }

            PixelButton {
                objectName: "confirmCancelButton"
                text: root.model.confirmCancelTitle
                variant: KilapoButton.Danger
                onClicked: root.model.cancel()
            }
        }
    }

    // Staff only: nothing is drawn. It lies above the cancel dialog, whose backdrop would
    // swallow the press, so a long press closes an open dialog; a plain tap still reaches the
    // backdrop beneath.
    Item {
        objectName: "skipHotspot"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        width: 222.424
        height: 88
        Accessible.ignored: true

        TapHandler {
            id: hotspotHandler
            objectName: "skipHotspotHandler"
            property double pressedAt: 0
            longPressThreshold: 1.5
            dragThreshold: 10
            onPressedChanged: {
                if (pressed)
                    pressedAt = Date.now()
                else
                    holdRest.stop()
            }
            // Qt's long-press timer may fire up to 5 % early: the press must last the full
            // 1.5 s, so the rest is waited out, and a release or a move meanwhile ends it.
            onLongPressed: {
                const rest = Math.min(1500, Math.max(0, 1500 - (Date.now() - pressedAt)))
                if (rest === 0) {
                    root.model.askStaffUnlock()
                    return
                }
                holdRest.interval = rest
                holdRest.restart()
            }
        }

        Timer {
            id: holdRest
            repeat: false
            onTriggered: {
                if (hotspotHandler.pressed)
                    root.model.askStaffUnlock()
            }
        }
    }

    // The unlock card for the skip, a new card with a new model for every opening.
    Item {
        objectName: "paymentGuardLayer"
        anchors.fill: parent
        opacity: root.model.showsAdminGuard ? 1 : 0
        visible: opacity > 0
        Behavior on opacity {
            NumberAnimation { duration: 150; easing: KilapoMotion.easeOut }
        }
        onVisibleChanged: if (!visible) guardLoader.active = false

        Loader {
            id: guardLoader
            objectName: "paymentGuardLoader"
            anchors.fill: parent
            active: false
            sourceComponent: Item {
                id: guardHost
                readonly property AdminGuardViewModel guardModel: root.model.makeGuardModel(guardHost)

                AdminGuardOverlay {
                    anchors.fill: parent
                    model: guardHost.guardModel
                    onUnlocked: root.model.staffUnlocked()
                    onCancelled: root.model.showsAdminGuard = false
                }
            }
        }

        Connections {
            target: root.model
            function onShowsAdminGuardChanged() {
                if (!root.model.showsAdminGuard)
                    return
                guardLoader.active = false
                guardLoader.active = true
            }
        }
    }
}
