import QtQuick
import Kilapo.DesignSystem

// A button's label: the title, a 20-pt pixel icon or a 16-pt symbol before or after it, and
// three loading dots in place of the icon while the button's action runs. The title stays on
// one line.
Row {
    id: root

    property string title
    // A PixelIconName value, or empty for none.
    property string icon: ""
    // One of our symbol icons by name (resources/icons), or empty for none; used when no
    // pixel icon is given.
    property string symbol: ""
    // A KilapoButton.IconPosition.
    property int iconPosition: KilapoButton.Trailing
    property bool loading: false
    property color color: KilapoColor.ink
    // The title's face, given by the button that shows the label: the pixel buttons set the
    // title in pixel / regular, the flat ones in flat / semibold.
    property string family: "pixel"
    property string weight: "regular"
    // Longer titles are cut with an ellipsis to keep the row within this width.
    property real maximumWidth: Number.POSITIVE_INFINITY

    readonly property bool showsLeadingIcon: !loading && icon !== "" && iconPosition === KilapoButton.Leading
    readonly property bool showsTrailingIcon: !loading && icon !== "" && iconPosition === KilapoButton.Trailing
    readonly property bool showsSymbol: !loading && icon === "" && symbol !== ""
    readonly property bool showsLeadingSymbol: showsSymbol && iconPosition === KilapoButton.Leading
    readonly property bool showsTrailingSymbol: showsSymbol && iconPosition === KilapoButton.Trailing
    readonly property real sideWidth: (showsLeadingIcon ? 32 : 0) + (showsTrailingIcon ? 32 : 0)
                                      + (showsSymbol ? 16 + spacing : 0)
                                      + (loading ? dots.implicitWidth + spacing : 0)
    // The width the label wants with its whole title.
    readonly property real naturalWidth: titleText.implicitWidth + sideWidth

    spacing: 12

    PixelIcon {
        objectName: "leadingIcon"
        visible: root.showsLeadingIcon
        anchors.verticalCenter: parent.verticalCenter
        name: root.icon
        size: 20
        color: root.color
    }

    SymbolIcon {
        objectName: "leadingSymbol"
        visible: root.showsLeadingSymbol
        anchors.verticalCenter: parent.verticalCenter
        width: 16
        height: 16
        name: root.symbol
        color: root.color
    }

    KilapoText {
        id: titleText
        objectName: "title"
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, Math.max(0, root.maximumWidth - root.sideWidth))
        text: root.title
        family: root.family
        scale: "paragraphMedium"
        weight: root.weight
        opticalCenter: true
        maximumLineCount: 1
        elide: Text.ElideRight
        color: root.color
    }

    PixelLoadingDots {
        id: dots
        objectName: "loadingDots"
        visible: root.loading
        anchors.verticalCenter: parent.verticalCenter
        dot: 4
        color: root.color
    }

    PixelIcon {
        objectName: "trailingIcon"
        visible: root.showsTrailingIcon
        anchors.verticalCenter: parent.verticalCenter
        name: root.icon
        size: 20
        color: root.color
    }

    SymbolIcon {
        objectName: "trailingSymbol"
        visible: root.showsTrailingSymbol
        anchors.verticalCenter: parent.verticalCenter
        width: 16
        height: 16
        name: root.symbol
        color: root.color
    }
}
