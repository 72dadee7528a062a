import QtQuick
import Kilapo.DesignSystem

// The mascot in a pose made to sit on the edge of a panel; decoration only.
Item {
    id: root

    // A MascotOverlay value name, e.g. "dudukPinggir".
    property string pose
    readonly property string assetName: MascotStyle.overlayAsset(pose)

    Accessible.ignored: true

    PixelBitmap {
        anchors.fill: parent
        name: root.assetName
        smooth: true
        preserveAspectRatio: true
    }
}
