import QtQuick
import Kilapo.DesignSystem
import Kilapo.Features.SetupWizard

// A step's buttons: an optional one on the left, the main one at the right end.
Item {
    id: root

    property alias leftItems: leftSlot.data
    property alias rightItems: rightSlot.data

    implicitHeight: 48
    height: 48

    Row {
        id: leftSlot
        anchors.left: parent.left
        height: parent.height
    }

    Row {
        id: rightSlot
        anchors.right: parent.right
        height: parent.height
    }
}
