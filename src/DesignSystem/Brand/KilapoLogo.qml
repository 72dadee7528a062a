import QtQuick
import Kilapo.DesignSystem

// The logo, fitted into the space given and never cropped or distorted.
Item {
    id: root

    // A KilapoLogoLockup.
    property int lockup: KilapoLogoLockup.Horizontal
    // A KilapoLogoTone.
    property int tone: KilapoLogoTone.Blue
    readonly property string assetName: KilapoLogoStyle.assetName(lockup, tone)

    Accessible.role: Accessible.Graphic
    Accessible.name: "Kilapo"

    PixelBitmap {
        anchors.fill: parent
        name: root.assetName
        smooth: true
        preserveAspectRatio: true
    }
}
