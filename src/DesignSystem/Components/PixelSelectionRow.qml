import QtQuick
import Kilapo.DesignSystem

// A label beside an indicator, 16 pt apart, with 8 pt of padding all round. The label takes
// the width the indicator leaves and hugs the indicator: aligned to its trailing edge when it
// leads, to its leading edge when it follows. The switch lays itself out with it.
Item {
    id: root

    property string label
    property real indicatorWidth: 64
    property bool labelLeading: false
    // The indicator, centred in an indicatorWidth × 48 frame.
    property Component indicator

    implicitWidth: 8 + indicatorWidth + 16 + labelText.implicitWidth + 8
    implicitHeight: 8 + Math.max(48, labelText.implicitHeight) + 8

    Item {
        objectName: "indicatorFrame"
        x: root.labelLeading ? root.width - 8 - width : 8
        anchors.verticalCenter: parent.verticalCenter
        width: root.indicatorWidth
        height: 48

        Loader {
            anchors.centerIn: parent
            sourceComponent: root.indicator
        }
    }

    KilapoText {
        id: labelText
        objectName: "label"
        x: root.labelLeading ? 8 : 8 + root.indicatorWidth + 16
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, root.width - 16 - root.indicatorWidth - 16)
        text: root.label
        family: "pixel"
        scale: "paragraphMedium"
        weight: "regular"
        opticalCenter: true
        wrapMode: Text.Wrap
        horizontalAlignment: root.labelLeading ? Text.AlignRight : Text.AlignLeft
        color: root.enabled ? KilapoColor.ink : KilapoColor.muted
        Accessible.ignored: true
    }
}
