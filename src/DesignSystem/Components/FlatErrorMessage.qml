import QtQuick
import Kilapo.DesignSystem

// The staff side's one error line: a symbol and a fixed sentence on the negative background,
// the full width it is given, wrapping when long.
Rectangle {
    id: root

    property string text

    implicitWidth: 320
    implicitHeight: content.implicitHeight + 24
    radius: 8
    color: KilapoColor.negativeBackground
    Accessible.role: Accessible.AlertMessage
    Accessible.name: text

    Row {
        id: content
        x: 12
        y: 12
        width: root.width - 24
        spacing: 8

        SymbolIcon {
            objectName: "errorIcon"
            width: 16
            height: 16
            y: Math.max(0, (message.lineHeightPixels - height) / 2)
            name: "exclamationmark.circle.fill"
            color: KilapoColor.negative
            Accessible.ignored: true
        }

        KilapoText {
            id: message
            // The first line's height, so the symbol sits level with it.
            readonly property real lineHeightPixels: lineCount > 0 ? implicitHeight / lineCount : implicitHeight
            objectName: "errorText"
            width: content.width - 16 - content.spacing
            text: root.text
            textFormat: Text.PlainText
            family: "flat"
            scale: "paragraphSmall"
            weight: "medium"
            color: KilapoColor.negative
            wrapMode: Text.Wrap
            Accessible.ignored: true
        }
    }
}
