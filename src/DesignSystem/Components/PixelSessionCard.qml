import QtQuick
import Kilapo.DesignSystem

// One session package on a 400 × 252 pixel panel: eyebrow, title, duration, price and note,
// one line each, 16 pt apart from the top-leading corner, 24 pt in. A line too long shrinks
// to 0.6 of its size, then is cut. Selected, the panel turns brand and the text white, the
// duration yellow. The caller formats the texts and makes the card selectable.
Item {
    id: root

    property string eyebrow
    property string title
    property string duration
    property string price
    property string note
    property bool isSelected: false
    readonly property pixelCardPanel panel: PixelCardLook.panel(isSelected)
    readonly property pixelSessionCardColors colors: PixelCardLook.sessionCard(isSelected)

    implicitWidth: 400
    implicitHeight: 252
    width: 400
    height: 252
    Accessible.role: Accessible.StaticText
    Accessible.name: [eyebrow, title, duration, price, note].join(", ")
    Accessible.selectable: true
    Accessible.selected: isSelected

    component Line: KilapoText {
        width: 400 - 48
        maximumLineCount: 1
        elide: Text.ElideRight
        fontSizeMode: Text.HorizontalFit
        // The font's size is a whole number of pixels: the smallest allowed is the first
        // whole size at or above 0.6 of the style's.
        minimumPixelSize: Math.ceil(textStyle.size * 0.6)
        Accessible.ignored: true

        // Selecting a card eases into its new look.
        Behavior on color {
            ColorAnimation { duration: KilapoMotion.toggleDuration; easing: KilapoMotion.easeOut }
        }
    }

    PixelSurface {
        objectName: "panel"
        anchors.fill: parent
        fill: root.panel.fill
        stroke: root.panel.stroke
        raised: false

        Behavior on fill {
            ColorAnimation { duration: KilapoMotion.toggleDuration; easing: KilapoMotion.easeOut }
        }
    }

    Column {
        x: 24
        y: 24
        spacing: 16

        Line {
            objectName: "eyebrow"
            text: root.eyebrow
            family: "pixel"
            scale: "paragraphSmall"
            weight: "regular"
            color: root.colors.eyebrow
        }
        Line {
            objectName: "title"
            text: root.title
            family: "pixel"
            scale: "headingSmall"
            weight: "bold"
            color: root.colors.title
        }
        Line {
            objectName: "duration"
            text: root.duration
            family: "pixel"
            scale: "paragraphLarge"
            weight: "bold"
            color: root.colors.duration
        }
        Line {
            objectName: "price"
            text: root.price
            family: "pixel"
            scale: "headingSmall"
            weight: "bold"
            color: root.colors.price
        }
        Line {
            objectName: "note"
            text: root.note
            family: "pixel"
            scale: "paragraphSmall"
            weight: "regular"
            color: root.colors.note
        }
    }
}
