import QtQuick
import Kilapo.DesignSystem

// A line of text in one of the booth's styles whose digits each take the width of the widest
// digit, so "11:11" and "88:88" are equally wide and a ticking number does not jitter. Other
// characters keep their own width. Plain text, one line.
Row {
    id: root

    property string text
    property string family: "pixel"
    property string scale: "paragraphMedium"
    property string weight: "regular"
    property color color: KilapoColor.ink
    property bool opticalCenter: false
    readonly property real digitWidth: {
        let widest = 0
        for (let d = 0; d <= 9; ++d)
            widest = Math.max(widest, metrics.advanceWidth(String(d)))
        return widest
    }

    Accessible.role: Accessible.StaticText
    Accessible.name: text

    KilapoTextStyle {
        id: style
        family: root.family
        scale: root.scale
        weight: root.weight
    }

    FontMetrics {
        id: metrics
        font: style.font
    }

    Repeater {
        model: root.text.split("")

        KilapoText {
            required property string modelData
            readonly property bool isDigit: modelData >= "0" && modelData <= "9"
            width: isDigit ? root.digitWidth : implicitWidth
            horizontalAlignment: Text.AlignHCenter
            text: modelData
            family: root.family
            scale: root.scale
            weight: root.weight
            color: root.color
            opticalCenter: root.opticalCenter
            Accessible.ignored: true
        }
    }
}
