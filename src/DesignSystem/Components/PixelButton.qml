import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Kilapo.DesignSystem

// The customer button: a 60-pt pixel slab on a hard shadow that sinks into its shadow while
// pressed. Takes its disabled look from enabled; ignores presses while loading.
T.AbstractButton {
    id: root

    // A KilapoButton.Variant.
    property int variant: KilapoButton.Primary
    property bool fullWidth: false
    // Set by the screen while the button's action runs.
    property bool loading: false
    // A PixelIconName value, or empty for none.
    property string iconName: ""
    // A KilapoButton.IconPosition.
    property int iconPosition: KilapoButton.Trailing

    // A KilapoButton.State.
    readonly property int controlState: PixelButtonStyle.state(enabled, down, loading, hovered)
    readonly property bool sunk: PixelButtonStyle.isSunk(down, enabled, loading)
    readonly property pixelButtonColors colors: PixelButtonStyle.colors(variant, controlState)

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    implicitWidth: label.naturalWidth + 2 * PixelButtonStyle.padding
    implicitHeight: PixelButtonStyle.buttonHeight
    Layout.fillWidth: fullWidth
    Accessible.role: Accessible.Button
    Accessible.name: text

    Item {
        id: slab
        objectName: "slab"
        width: root.width
        height: PixelButtonStyle.slabHeight
        y: root.sunk ? PixelButtonStyle.sinkOffset : 0

        Behavior on y {
            NumberAnimation { duration: PixelButtonStyle.sinkDuration; easing.type: Easing.OutQuad }
        }

        PixelSurface {
            objectName: "surface"
            anchors.fill: parent
            fill: root.colors.fill
            stroke: root.colors.stroke === undefined ? null : root.colors.stroke
            raised: root.colors.raised
            shadowOpacity: root.sunk ? 0 : 1
            focusRing: root.activeFocus ? KilapoColor.brand : null

            Behavior on shadowOpacity {
                NumberAnimation { duration: PixelButtonStyle.sinkDuration; easing.type: Easing.OutQuad }
            }
            Behavior on fill {
                ColorAnimation { duration: PixelButtonStyle.sinkDuration; easing.type: Easing.OutQuad }
            }
        }

        KilapoButtonLabel {
            id: label
            anchors.centerIn: parent
            title: root.text
            icon: root.iconName
            iconPosition: root.iconPosition
            loading: root.loading
            color: root.colors.foreground
            maximumWidth: root.width - 2 * PixelButtonStyle.padding
        }
    }

    // While loading, presses stop here; hover still reaches the button.
    MouseArea {
        anchors.fill: parent
        enabled: root.loading
        acceptedButtons: Qt.AllButtons
    }

    Keys.onPressed: event => event.accepted = root.loading
    Keys.onReleased: event => event.accepted = root.loading
}
