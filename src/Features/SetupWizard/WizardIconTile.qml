import QtQuick
import Kilapo.DesignSystem
import Kilapo.Features.SetupWizard

// The 72-pt symbol tile at the top of a step.
Rectangle {
    id: root

    property string symbol
    property color symbolColor: KilapoColor.brand
    property real symbolSize: 40

    width: 72
    height: 72
    radius: 16
    color: KilapoColor.infoBackground
    Accessible.ignored: true

    SymbolIcon {
        objectName: "tileSymbol"
        anchors.centerIn: parent
        width: root.symbolSize
        height: root.symbolSize
        name: root.symbol
        color: root.symbolColor
    }
}
