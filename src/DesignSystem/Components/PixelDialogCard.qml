import QtQuick
import Kilapo.DesignSystem

// A centred pixel panel `width` wide: a title in the caller's colour, an optional message,
// the caller's content, and the actions in a row 16 pt apart, 24 pt between each part and
// 32 pt in. No backdrop, no state: the caller shows and removes it.
//
//   PixelDialogCard {
//       title: "…"; message: "…"; width: 560
//       PixelQuantityStepper { … }                       // content
//       actions: [ PixelButton { … }, PixelButton { … } ]
//   }
Item {
    id: root

    property string title
    property color titleColor: KilapoColor.ink
    // A text, or null for no message.
    property var message: null
    default property alias content: contentBox.data
    property alias actions: actionRow.data
    readonly property bool hasMessage: message !== null && message !== undefined

    implicitWidth: 560
    implicitHeight: column.implicitHeight + 64
    height: implicitHeight

    PixelSurface {
        objectName: "panel"
        anchors.fill: parent
        fill: KilapoColor.surfaceRaised
        stroke: KilapoColor.ink
        raised: false
    }

    Column {
        id: column
        x: 32
        y: 32
        width: Math.max(0, root.width - 64)
        spacing: 24

        KilapoText {
            objectName: "title"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.title
            family: "pixel"
            scale: "headingSmall"
            weight: "bold"
            color: root.titleColor
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        KilapoText {
            objectName: "message"
            visible: root.hasMessage
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.hasMessage ? root.message : ""
            family: "pixel"
            scale: "paragraphMedium"
            weight: "regular"
            color: KilapoColor.muted
        }

        // Content that builds nothing takes no place and leaves no gap.
        Item {
            id: contentBox
            objectName: "content"
            visible: childrenRect.width > 0 || childrenRect.height > 0
            anchors.horizontalCenter: parent.horizontalCenter
            width: childrenRect.width
            height: childrenRect.height
        }

        Row {
            id: actionRow
            objectName: "actions"
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 16
        }
    }
}
