import QtQuick
import Kilapo.DesignSystem

// The logo, fitted into the space given and never cropped or distorted.
Item {
    id: root

    // "mark", "vertical" or "horizontal".
    property string lockup: "horizontal"
    // "blue", "white", "black" or "grey".
    property string tone: "blue"
    readonly property string assetName: PixelRules.logoAsset(lockup, tone)

    Accessible.role: Accessible.Graphic
    Accessible.name: "Kilapo"

    PixelBitmap {
        anchors.fill: parent
        name: root.assetName
        smooth: true
        preserveAspectRatio: true
    }
}
