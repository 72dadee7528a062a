import QtQuick
import Kilapo.DesignSystem

// Text in one of the booth's styles: family, scale and weight by name, the step's exact line
// height, plain text (never rich text) and ink unless told otherwise. With opticalCenter set,
// the text is moved so that the middle of its capitals, not of its line box, sits where its
// vertical centre would be, which centres a label on an icon beside it.
Text {
    id: root

    // Names of KilapoFontFamily, KilapoTypeScale and KilapoFontWeight values.
    property string family: "pixel"
    property string scale: "paragraphMedium"
    property string weight: "regular"
    readonly property alias textStyle: textStyle
    property bool opticalCenter: false
    // How far the optical centre moves the text down: half the box height minus the middle
    // of the capitals of the first line.
    readonly property real opticalCenterOffset: height / 2
                                                - (baselineOffset - textStyle.glyphHeight / 2)

    KilapoTextStyle {
        id: textStyle
        family: root.family
        scale: root.scale
        weight: root.weight
    }

    font: textStyle.font
    lineHeightMode: Text.FixedHeight
    lineHeight: textStyle.naturalLineHeight + textStyle.lineSpacing
    textFormat: Text.PlainText
    color: KilapoColor.ink
    transform: Translate {
        y: root.opticalCenter ? root.opticalCenterOffset : 0
    }
}
