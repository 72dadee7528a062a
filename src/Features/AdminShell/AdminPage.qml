import QtQuick
import Kilapo.DesignSystem

// The scaffold of every admin page: the heading row (title, optional subtitle, the page's
// controls at the trailing end, all on the block's bottom edge) over the page's content, in
// one scrolling column kept to 1100 pt from the left on the page background.
Rectangle {
    id: root

    property string title
    // Empty means no subtitle line.
    property string subtitle: ""
    // The page's header controls.
    property alias actions: actionRow.data
    // The page's content, stacked 32 pt apart at the column's width.
    default property alias content: body.data
    readonly property real contentWidth: column.width

    color: KilapoColor.surface

    Flickable {
        id: scroller
        objectName: "adminPageScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.height + 64
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: column
            x: 32
            y: 32
            width: Math.max(0, Math.min(root.width, 1100) - 64)
            spacing: 32

            Item {
                id: header
                width: parent.width
                height: Math.max(titleBlock.height, actionRow.height)

                Column {
                    id: titleBlock
                    anchors.bottom: parent.bottom
                    width: Math.max(0, parent.width - actionRow.width - 16)
                    spacing: 4

                    KilapoText {
                        objectName: "adminPageTitle"
                        width: parent.width
                        text: root.title
                        family: "flat"
                        scale: "headingMedium"
                        weight: "bold"
                        wrapMode: Text.Wrap
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }

                    KilapoText {
                        objectName: "adminPageSubtitle"
                        width: parent.width
                        visible: root.subtitle !== ""
                        text: root.subtitle
                        family: "flat"
                        scale: "paragraphMedium"
                        color: KilapoColor.muted
                        wrapMode: Text.Wrap
                    }
                }

                Row {
                    id: actionRow
                    objectName: "adminPageActions"
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    spacing: 12
                }
            }

            Column {
                id: body
                width: parent.width
                spacing: 32
            }
        }
    }

    KeyboardReveal {
        flickable: scroller
    }
}
