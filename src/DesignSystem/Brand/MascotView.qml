import QtQuick
import Kilapo.DesignSystem

// The mascot in one of its poses, fitted into the space given; decoration only.
Item {
    id: root

    // A Mascot value name, e.g. "menunjukKanan".
    property string pose
    readonly property string assetName: MascotStyle.poseAsset(pose)

    Accessible.ignored: true

    PixelBitmap {
        anchors.fill: parent
        name: root.assetName
        smooth: true
        preserveAspectRatio: true
    }
}
