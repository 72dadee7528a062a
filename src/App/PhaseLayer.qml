import QtQuick

// One phase of the root view: fades in and out over 0.2 s (ease-out), so the outgoing and
// incoming phases cross-fade. Its content exists only while it is at least partly visible.
Item {
    id: layer

    property bool shown: false
    property Component content

    opacity: shown ? 1 : 0
    visible: opacity > 0
    Behavior on opacity {
        NumberAnimation { duration: 200; easing.type: Easing.OutQuad }
    }

    Loader {
        anchors.fill: parent
        active: layer.visible
        sourceComponent: layer.content
    }
}
