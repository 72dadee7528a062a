import QtQuick
import QtQuick.Templates as T
import Kilapo.DesignSystem
import Kilapo.Features.FrameDesigner

// The designer over the whole admin area for one frame: a bar with the way back and the
// frame's name over its canvas. "Back" closes it; the page then reloads.
Rectangle {
    id: root

    required property FrameDesignerViewModel designer

    signal back()

    objectName: "frameDesignerCover"
    color: KilapoColor.surface

    Rectangle {
        id: bar
        width: parent.width
        height: 72
        color: KilapoColor.surfaceRaised

        FlatButton {
            objectName: "designerBackButton"
            x: 24
            anchors.verticalCenter: parent.verticalCenter
            text: "Back"
            symbolName: "chevron.left"
            iconPosition: KilapoButton.Leading
            variant: KilapoButton.Secondary
            onClicked: root.back()
        }

        KilapoText {
            objectName: "designerTitle"
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width - 400)
            text: root.designer ? root.designer.name : ""
            family: "flat"
            scale: "paragraphLarge"
            weight: "semibold"
            elide: Text.ElideRight
            maximumLineCount: 1
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: KilapoColor.divider
        }
    }

    FrameCanvas {
        id: canvas
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        model: root.designer
    }
}
