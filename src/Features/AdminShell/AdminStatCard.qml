import QtQuick
import Kilapo.DesignSystem

// One headline figure: its caption over the value (shrinking, then taking more lines, never
// cut) and the symbol in a tile; read out as one element, caption and value together.
FlatCard {
    id: root

    property string title
    property string value
    property string symbol

    padding: 24
    Accessible.role: Accessible.StaticText
    Accessible.name: title + ", " + value

    Item {
        width: parent.width
        height: Math.max(figures.height, tile.height)

        Column {
            id: figures
            width: Math.max(0, parent.width - tile.width - 8)
            spacing: 8

            KilapoText {
                objectName: "statTitle"
                width: parent.width
                text: root.title
                family: "flat"
                scale: "paragraphSmall"
                weight: "medium"
                color: KilapoColor.muted
                elide: Text.ElideRight
                Accessible.ignored: true
            }

            // The figure in equal-width digits, so it keeps its width as its digits change.
            // Too wide for the card, it shrinks down to the staff pages' body size (16 px,
            // never smaller than the text around it), then breaks onto more lines at its
            // group separators: whole whatever its size.
            AdminFigureText {
                objectName: "statValue"
                width: parent.width
                text: root.value
                family: "flat"
                scale: "headingSmall"
                weight: "bold"
                minimumPixelSize: 16
                Accessible.ignored: true
            }
        }

        Rectangle {
            id: tile
            anchors.right: parent.right
            width: 40
            height: 40
            radius: 12
            color: KilapoColor.infoBackground
            Accessible.ignored: true

            SymbolIcon {
                objectName: "statSymbol"
                anchors.centerIn: parent
                width: 18
                height: 18
                name: root.symbol
                color: KilapoColor.brand
            }
        }
    }
}
