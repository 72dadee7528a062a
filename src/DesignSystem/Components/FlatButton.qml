import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Kilapo.DesignSystem

// The staff button: 48 pt high, a rounded rectangle of radius 12 in one of the four variants,
// the label set in the flat face. Hover looks like a press. While loading it shows a spinner
// before its label and takes no touches or clicks at all.
T.AbstractButton {
    id: root

    // A KilapoButton.Variant.
    property int variant: KilapoButton.Primary
    property bool fullWidth: false
    // Set by the screen while the button's action runs.
    property bool loading: false
    // A PixelIconName value, or empty for none.
    property string iconName: ""
    // One of our symbol icons by name, or empty for none; shown when no pixel icon is set.
    property string symbolName: ""
    // A KilapoButton.IconPosition.
    property int iconPosition: KilapoButton.Trailing

    readonly property bool active: FlatButtonStyle.isActive(down, hovered, enabled, loading)
    readonly property flatButtonColors colors: FlatButtonStyle.colors(variant, enabled, active)
    readonly property real contentWidth: (loading ? spinner.width + content.spacing : 0)
                                         + label.naturalWidth

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    implicitWidth: contentWidth + 48
    implicitHeight: 48
    height: 48
    Layout.fillWidth: fullWidth
    Accessible.role: Accessible.Button
    Accessible.name: text

    background: Rectangle {
        objectName: "background"
        radius: 12
        color: root.colors.fill
        border.width: root.colors.stroke === undefined ? 0 : 1
        border.color: root.colors.stroke === undefined ? "transparent" : root.colors.stroke

        Behavior on color {
            ColorAnimation { duration: KilapoMotion.highlightDuration; easing: KilapoMotion.easeOut }
        }
    }

    contentItem: Item {
        Row {
            id: content
            anchors.centerIn: parent
            spacing: 8

            FlatSpinner {
                id: spinner
                objectName: "spinner"
                visible: root.loading
                anchors.verticalCenter: parent.verticalCenter
                color: root.colors.content
            }

            KilapoButtonLabel {
                id: label
                objectName: "label"
                anchors.verticalCenter: parent.verticalCenter
                title: root.text
                icon: root.iconName
                symbol: root.symbolName
                iconPosition: root.iconPosition
                loading: root.loading
                family: "flat"
                weight: "semibold"
                color: root.colors.content
                maximumWidth: Math.max(0, root.width - 48
                                       - (root.loading ? spinner.width + content.spacing : 0))

                Behavior on color {
                    ColorAnimation { duration: KilapoMotion.highlightDuration; easing: KilapoMotion.easeOut }
                }
            }
        }
    }

    // While loading, nothing reaches the button: no press, no click, no hover.
    MouseArea {
        anchors.fill: parent
        enabled: root.loading
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
    }

    Keys.onPressed: event => event.accepted = root.loading
    Keys.onReleased: event => event.accepted = root.loading
}
