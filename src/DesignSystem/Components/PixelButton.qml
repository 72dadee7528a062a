import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Kilapo.DesignSystem

// The customer button: a 60-pt pixel slab on a hard shadow that sinks into its shadow while
// pressed. Takes its disabled look from enabled; ignores presses while loading.
T.AbstractButton {
    id: root

    // "primary", "secondary", "ghost" or "danger".
    property string variant: "primary"
    property bool fullWidth: false
    // Set by the screen while the button's action runs.
    property bool loading: false
    // A PixelIconName value, or empty for none.
    property string iconName: ""
    // "leading" or "trailing".
    property string iconPosition: "trailing"

    readonly property string controlState: PixelRules.buttonState(enabled, down, loading, hovered)
    readonly property bool sunk: PixelRules.buttonSunk(down, enabled, loading)
    readonly property var colors: PixelRules.buttonColors(variant, controlState)

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    implicitWidth: label.naturalWidth + 48
    implicitHeight: 64
    Layout.fillWidth: fullWidth
    Accessible.role: Accessible.Button
    Accessible.name: text

    Item {
        id: slab
        objectName: "slab"
        width: root.width
        height: 60
        y: root.sunk ? 4 : 0

        Behavior on y {
            NumberAnimation { duration: 80; easing.type: Easing.OutQuad }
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
                NumberAnimation { duration: 80; easing.type: Easing.OutQuad }
            }
            Behavior on fill {
                ColorAnimation { duration: 80; easing.type: Easing.OutQuad }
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
            maximumWidth: root.width - 48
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
