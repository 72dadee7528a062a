import QtQuick
import Kilapo.DesignSystem

// What a payment is for, 400 pt wide and as tall as its content: title, reference, the rows
// (label at the leading edge, value at the trailing one) between two rules, and the total.
// Every line stays on one line, cut at its end.
Item {
    id: root

    property string title
    property string reference
    // [{label, value}, …] in display order.
    property var rows: []
    property string total

    implicitWidth: 400
    implicitHeight: column.implicitHeight + 48
    width: 400
    height: implicitHeight

    PixelSurface {
        objectName: "panel"
        anchors.fill: parent
        fill: KilapoColor.surfaceRaised
        stroke: KilapoColor.ink
        raised: false
    }

    component Rule: Rectangle {
        width: 400 - 48
        height: 2
        color: KilapoColor.infoBackground
        Accessible.ignored: true
    }

    Column {
        id: column
        x: 24
        y: 24
        width: 400 - 48
        spacing: 16

        KilapoText {
            objectName: "title"
            width: parent.width
            maximumLineCount: 1
            elide: Text.ElideRight
            text: root.title
            family: "pixel"
            scale: "paragraphLarge"
            weight: "bold"
            color: KilapoColor.ink
        }

        KilapoText {
            objectName: "reference"
            width: parent.width
            maximumLineCount: 1
            elide: Text.ElideRight
            text: root.reference
            family: "pixel"
            scale: "paragraphSmall"
            weight: "regular"
            color: KilapoColor.muted
        }

        Rule { objectName: "topRule" }

        Repeater {
            model: root.rows

            Item {
                id: row
                required property var modelData
                required property int index
                objectName: "row" + index
                width: column.width
                height: Math.max(label.height, value.height)

                KilapoText {
                    id: value
                    objectName: "value"
                    anchors.right: parent.right
                    width: Math.min(implicitWidth, row.width)
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignRight
                    text: row.modelData.value
                    family: "pixel"
                    scale: "paragraphSmall"
                    weight: "regular"
                    color: KilapoColor.ink
                }

                KilapoText {
                    id: label
                    objectName: "label"
                    width: Math.max(0, row.width - value.width - 8)
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    text: row.modelData.label
                    family: "pixel"
                    scale: "paragraphSmall"
                    weight: "regular"
                    color: KilapoColor.muted
                }
            }
        }

        Rule { objectName: "bottomRule" }

        KilapoText {
            objectName: "total"
            width: parent.width
            maximumLineCount: 1
            elide: Text.ElideRight
            text: root.total
            family: "pixel"
            scale: "paragraphLarge"
            weight: "bold"
            color: KilapoColor.primaryAction
        }
    }
}
