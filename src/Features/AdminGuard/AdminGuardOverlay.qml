import QtQuick
import Kilapo.DesignSystem
import Kilapo.Features.AdminGuard

// The unlock card over whatever the host shows: a dimmed backdrop whose tap cancels, and the
// card, kept above the on-screen keyboard; a card nobody touches goes by itself. The host makes a new model for each opening and
// decides what `unlocked()` and `cancelled()` mean (the admin shell, a payment skip).
Item {
    id: root

    required property AdminGuardViewModel model
    signal unlocked()
    signal cancelled()

    objectName: "adminGuardOverlay"
    readonly property real keyboardHeight: Qt.inputMethod.visible
                                           ? Qt.inputMethod.keyboardRectangle.height : 0

    function cancel() {
        // A fingerprint still waiting ends here, and cannot unlock afterwards.
        root.model.close()
        root.cancelled()
    }

    Connections {
        target: root.model
        function onUnlocked() { root.unlocked() }
        // Left untouched over a customer screen, the card goes as on cancel.
        function onIdleTimedOut() { root.cancel() }
    }

    Rectangle {
        objectName: "guardBackdrop"
        anchors.fill: parent
        color: KilapoColor.ink
        opacity: 0.4
        Accessible.ignored: true

        MouseArea {
            anchors.fill: parent
            onClicked: root.cancel()
        }
    }

    AdminGuardView {
        id: card
        model: root.model
        x: (root.width - width) / 2
        // Centred in what the keyboard leaves free, never above the top edge.
        y: Math.max(16, (root.height - root.keyboardHeight - height) / 2)
        onCancelled: root.cancel()
        Behavior on y { NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }
    }
}
