import QtQuick
import Kilapo.DesignSystem

// A pixel icon in a size x size box, its bitmap drawn 1.6 x larger and centred so that the
// middle 20/32 of it fills the box, tinted with color and scaled without smoothing.
Item {
    id: root

    // A PixelIconName value ("check", "plus", …); other texts draw nothing.
    property string name
    property real size: 20
    property color color: KilapoColor.ink

    implicitWidth: size
    implicitHeight: size
    Accessible.ignored: true

    PixelBitmap {
        anchors.centerIn: parent
        width: root.size * 32 / 20
        height: width
        name: PixelIconStyle.assetName(root.name)
        tint: root.color
        smooth: false
    }
}
