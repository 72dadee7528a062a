import QtQuick
import QtQuick.Templates as T
import Kilapo.DesignSystem

// The customer page switcher: square numbered page buttons, at most visiblePages at a time
// around the current page, between a previous and a next arrow. Always 36 pt high; with one
// page or none it keeps its height but shows nothing and takes no touches.
//
// The host owns the page: bind `page` to it and take `pageSelected` (sent on every tap, also
// on the current page) back into the host's state.
Item {
    id: root

    // 0-based.
    property int page: 0
    property int pageCount: 0
    property int visiblePages: 5
    readonly property var window: PixelPaginationRules.pages(page, pageCount, visiblePages)
    readonly property bool shown: PixelPaginationRules.isShown(pageCount)

    signal pageSelected(int page)

    function select(index) {
        page = index
        pageSelected(index)
    }

    implicitWidth: row.implicitWidth
    implicitHeight: 36
    height: 36
    opacity: shown ? 1 : 0
    enabled: shown
    Accessible.ignored: !shown

    component Arrow: T.AbstractButton {
        id: arrow
        property string iconName
        width: 36
        height: 36
        focusPolicy: Qt.NoFocus
        Accessible.role: Accessible.Button
        Accessible.name: text

        PixelIcon {
            anchors.centerIn: parent
            name: arrow.iconName
            size: 15
            color: KilapoColor.primaryAction
        }
        // The touch area reaches 3 pt beyond the frame on every side.
        MouseArea {
            anchors.fill: parent
            anchors.margins: -3
            onClicked: arrow.clicked()
        }
    }

    Row {
        id: row
        objectName: "pages"
        height: 36
        spacing: 6

        move: Transition {
            NumberAnimation { property: "x"; duration: KilapoMotion.toggleDuration; easing: KilapoMotion.easeOut }
        }
        add: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: KilapoMotion.toggleDuration; easing: KilapoMotion.easeOut }
        }

        Arrow {
            objectName: "previousPage"
            visible: PixelPaginationRules.showsPrevious(root.page)
            text: "Halaman sebelumnya"
            iconName: "back"
            onClicked: root.select(root.page - 1)
        }

        Repeater {
            model: root.window.length

            T.AbstractButton {
                id: pageButton
                required property int index
                readonly property int pageIndex: root.window[index]
                readonly property bool current: pageIndex === root.page
                objectName: "page" + pageIndex
                width: 36
                height: 36
                focusPolicy: Qt.NoFocus
                Accessible.role: Accessible.Button
                Accessible.name: PixelPaginationRules.pageLabel(pageIndex)
                Accessible.selectable: true
                Accessible.selected: current

                Rectangle {
                    objectName: "fill"
                    anchors.fill: parent
                    color: pageButton.current ? KilapoColor.primaryAction : KilapoColor.infoBackground
                    Behavior on color {
                        ColorAnimation { duration: KilapoMotion.toggleDuration; easing: KilapoMotion.easeOut }
                    }
                }

                KilapoText {
                    objectName: "number"
                    anchors.centerIn: parent
                    text: String(pageButton.pageIndex + 1)
                    family: "pixel"
                    scale: "paragraphSmall"
                    weight: "regular"
                    opticalCenter: true
                    color: pageButton.current ? KilapoColor.onPrimary : KilapoColor.ink
                    Accessible.ignored: true
                    Behavior on color {
                        ColorAnimation { duration: KilapoMotion.toggleDuration; easing: KilapoMotion.easeOut }
                    }
                }

                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -3
                    onClicked: root.select(pageButton.pageIndex)
                }
            }
        }

        Arrow {
            objectName: "nextPage"
            visible: PixelPaginationRules.showsNext(root.page, root.pageCount)
            text: "Halaman berikutnya"
            iconName: "arrow"
            onClicked: root.select(root.page + 1)
        }
    }
}
