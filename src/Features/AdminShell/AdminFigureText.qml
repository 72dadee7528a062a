import QtQuick
import Kilapo.DesignSystem
import Kilapo.Features.AdminShell

// A figure (a sum, a count) in equal-width digits that is always shown whole within its
// width: too wide at its style's size, it is drawn smaller, down to minimumPixelSize; too
// wide even there, it breaks onto more lines after its group separators. Never cut, never
// wider than its width, lines aligned at the leading edge. Plain text.
Item {
    id: root

    property string text
    property string family: "flat"
    property string scale: "paragraphMedium"
    property string weight: "regular"
    property color color: KilapoColor.ink
    // The smallest size, in pixels, the figure is drawn at before it breaks.
    property int minimumPixelSize: 12
    // The size it is drawn at: its style's, or less to fit its width.
    readonly property int pixelSize: FigureFit.fittingPixelSize(text, figureStyle.font, width,
                                                                minimumPixelSize)
    readonly property font font: FigureFit.resized(figureStyle.font, pixelSize)

    // One line at the style's size: the width the figure asks for.
    implicitWidth: FigureFit.lineWidth(text, figureStyle.font)
    implicitHeight: lines.height
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    KilapoTextStyle {
        id: figureStyle
        family: root.family
        scale: root.scale
        weight: root.weight
    }

    Flow {
        id: lines
        width: root.width

        Repeater {
            model: FigureFit.pieces(root.text)

            Row {
                id: piece
                required property string modelData

                Repeater {
                    model: piece.modelData.split("")

                    Text {
                        required property string modelData
                        width: FigureFit.advance(modelData, root.font)
                        horizontalAlignment: Text.AlignHCenter
                        text: modelData
                        textFormat: Text.PlainText
                        font: root.font
                        color: root.color
                        // The style's line height, scaled with the figure.
                        lineHeightMode: Text.FixedHeight
                        lineHeight: (figureStyle.naturalLineHeight + figureStyle.lineSpacing)
                                    * root.pixelSize / figureStyle.size
                        Accessible.ignored: true
                    }
                }
            }
        }
    }
}
