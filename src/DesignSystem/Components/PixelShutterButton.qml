import QtQuick
import QtQuick.Templates as T
import Kilapo.DesignSystem

// The capture screen's shutter: a 100-pt pixel slab with a 48-pt camera icon (refresh while a
// capture runs). It sinks 4 pt onto its shadow while pressed, but only when enabled and not
// capturing. The caller gives it its accessible name and disables it when no shot can be
// taken.
T.AbstractButton {
    id: root

    property bool isCapturing: false
    readonly property pixelShutterLook look: PixelShutterStyle.look(enabled, isCapturing, down)
    readonly property bool sunk: look.sunk

    focusPolicy: Qt.StrongFocus
    implicitWidth: 100
    implicitHeight: 100
    Accessible.role: Accessible.Button
    Accessible.name: text

    Item {
        objectName: "face"
        width: 100
        height: 100
        y: root.sunk ? 4 : 0

        Behavior on y {
            NumberAnimation { duration: KilapoMotion.pressDuration; easing: KilapoMotion.easeOut }
        }

        PixelSurface {
            objectName: "surface"
            anchors.fill: parent
            fill: root.look.fill
            stroke: root.look.border
            raised: root.look.raised || root.sunk
            // Fades as the face sinks onto it, so press and release read as one motion.
            shadowOpacity: root.look.raised ? 1 : 0

            Behavior on shadowOpacity {
                NumberAnimation { duration: KilapoMotion.pressDuration; easing: KilapoMotion.easeOut }
            }
            Behavior on fill {
                ColorAnimation { duration: KilapoMotion.pressDuration; easing: KilapoMotion.easeOut }
            }
        }

        PixelIcon {
            objectName: "icon"
            anchors.centerIn: parent
            name: root.look.icon
            size: 48
            color: root.look.iconColor
        }
    }
}
