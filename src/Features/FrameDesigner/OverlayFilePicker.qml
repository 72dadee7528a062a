import QtQuick
import QtQuick.Controls
import Qt.labs.folderlistmodel
import Kilapo.DesignSystem
import Kilapo.Features.FrameDesigner

// The designer's in-window file chooser, made for a finger: 56-pt rows (folders first, then
// the images its filters allow), "Up" to the enclosing folder and 48-pt "Cancel" and "Open"
// buttons. A tap on a folder opens it; a tap on a file selects it, and the highlighted row is
// always the one "Open" takes: nothing is highlighted, and "Open" is disabled, until a file is
// tapped. It opens in `currentFolder` and never climbs above `homeFolder`; the folder line
// names the folder whose rows are shown. Extensions match whatever their case.
Popup {
    id: root

    property string title
    property url currentFolder
    // The kiosk user's home: "Up" stops there.
    property url homeFolder
    // Globs of the files offered, e.g. "*.png".
    property var nameFilters: []
    // The file "Open" accepted.
    property url selectedFile
    readonly property url highlightedFile: list.currentItem ? list.currentItem.fileUrl : ""

    signal accepted()
    signal rejected()

    function accept() {
        if (!list.currentItem)
            return
        root.selectedFile = list.currentItem.fileUrl
        root.close()
        root.accepted()
    }

    function reject() {
        root.close()
        root.rejected()
    }

    function openFolder(url) {
        list.currentIndex = -1
        root.currentFolder = url
    }

    parent: Overlay.overlay
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    width: 640
    height: 640
    padding: 0
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    onAboutToShow: list.currentIndex = -1

    background: Rectangle {
        color: KilapoColor.surfaceRaised
        radius: 16
    }

    Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.3)
    }

    contentItem: Item {
        Item {
            id: header
            width: parent.width
            height: 32 + 48 + 16

            Column {
                x: 32
                y: 32
                width: parent.width - 64 - upButton.width - 16
                spacing: 4

                KilapoText {
                    objectName: "pickerTitle"
                    width: parent.width
                    text: root.title
                    family: "flat"
                    scale: "headingSmall"
                    weight: "bold"
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }

                KilapoText {
                    objectName: "pickerFolder"
                    width: parent.width
                    text: PickerFolders.pathOf(root.currentFolder)
                    textFormat: Text.PlainText
                    family: "flat"
                    scale: "paragraphSmall"
                    color: KilapoColor.muted
                    elide: Text.ElideMiddle
                }
            }

            FlatButton {
                id: upButton
                objectName: "pickerUpButton"
                x: parent.width - 32 - width
                y: 32
                text: "Up"
                symbolName: "chevron.up"
                iconPosition: KilapoButton.Leading
                variant: KilapoButton.Secondary
                enabled: PickerFolders.isWithin(PickerFolders.parentOf(root.currentFolder),
                                                 root.homeFolder)
                onClicked: root.openFolder(PickerFolders.parentOf(root.currentFolder))
            }
        }

        Rectangle {
            anchors.top: header.bottom
            width: parent.width
            height: 1
            color: KilapoColor.divider
        }

        ListView {
            id: list
            objectName: "pickerList"
            anchors.top: header.bottom
            anchors.topMargin: 1
            anchors.bottom: footer.top
            width: parent.width
            clip: true
            currentIndex: -1
            boundsBehavior: Flickable.StopAtBounds
            highlightFollowsCurrentItem: false
            ScrollIndicator.vertical: ScrollIndicator { active: true }

            model: FolderListModel {
                id: folders
                folder: PickerFolders.listingUrl(root.currentFolder)
                nameFilters: root.nameFilters
                caseSensitive: false
                showDirsFirst: true
                showDotAndDotDot: false
                sortCaseSensitive: false
            }

            delegate: Rectangle {
                id: row
                required property int index
                required property string fileName
                required property url fileUrl
                required property bool fileIsDir
                readonly property bool highlighted: ListView.isCurrentItem
                // The listing of a folder just left can linger a moment: its rows stay hidden.
                readonly property bool listed: PickerFolders.holds(root.currentFolder, fileUrl)

                objectName: "pickerRow_" + fileName
                width: ListView.view.width
                height: listed ? 56 : 0
                visible: listed
                color: highlighted ? KilapoColor.infoBackground
                                   : (tap.pressed ? KilapoColor.surface : "transparent")
                Accessible.role: Accessible.ListItem
                Accessible.name: fileName
                Accessible.selected: highlighted

                SymbolIcon {
                    x: 32
                    anchors.verticalCenter: parent.verticalCenter
                    width: 20
                    height: 20
                    name: row.fileIsDir ? "folder" : "photo"
                    color: row.highlighted ? KilapoColor.primaryAction : KilapoColor.muted
                    Accessible.ignored: true
                }

                KilapoText {
                    x: 32 + 20 + 12
                    width: parent.width - x - 32
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.fileName
                    textFormat: Text.PlainText
                    family: "flat"
                    scale: "paragraphMedium"
                    weight: row.highlighted ? "semibold" : "regular"
                    color: row.highlighted ? KilapoColor.primaryAction : KilapoColor.ink
                    elide: Text.ElideMiddle
                }

                MouseArea {
                    id: tap
                    anchors.fill: parent
                    onClicked: {
                        if (row.fileIsDir)
                            root.openFolder(row.fileUrl)
                        else
                            list.currentIndex = row.index
                    }
                }
            }

            KilapoText {
                objectName: "pickerEmpty"
                anchors.centerIn: parent
                width: parent.width - 64
                visible: list.count === 0 && folders.status === FolderListModel.Ready
                horizontalAlignment: Text.AlignHCenter
                text: "No images in this folder."
                family: "flat"
                scale: "paragraphMedium"
                color: KilapoColor.muted
                wrapMode: Text.Wrap
            }
        }

        Item {
            id: footer
            anchors.bottom: parent.bottom
            width: parent.width
            height: 48 + 48

            Rectangle {
                width: parent.width
                height: 1
                color: KilapoColor.divider
            }

            Row {
                anchors.right: parent.right
                anchors.rightMargin: 24
                anchors.verticalCenter: parent.verticalCenter
                spacing: 12

                FlatButton {
                    objectName: "pickerCancelButton"
                    text: "Cancel"
                    variant: KilapoButton.Secondary
                    onClicked: root.reject()
                }

                FlatButton {
                    objectName: "pickerOpenButton"
                    text: "Open"
                    variant: KilapoButton.Primary
                    enabled: list.currentItem !== null
                    onClicked: root.accept()
                }
            }
        }
    }
}
