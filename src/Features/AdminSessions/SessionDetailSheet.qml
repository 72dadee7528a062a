import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Kilapo.DesignSystem
import Kilapo.Features.AdminShell
import Kilapo.Features.AdminSessions

// The sheet of one session: its summary, its Drive folder link, its files with their upload
// states and last errors, and "Retry n failed" or "Done". What it shows and does comes from
// the session's detail in the page's model; a link no browser takes shows as a QR code.
AdminFormSheet {
    id: root

    required property SessionDetail detail

    objectName: "sessionDetailSheet_" + detail.sessionId
    title: detail.title
    subtitle: detail.subtitle
    primaryTitle: detail.primaryTitle
    isSaving: detail.isRetrying
    errorMessage: detail.hasErrorMessage ? detail.errorMessage : null
    onPrimary: root.detail.primary()
    onOpened: root.detail.load()

    FlatCard {
        objectName: "sessionInfoCard"
        padding: 16

        Grid {
            id: infoGrid
            // Wide enough for every label; a long value wraps in what is left.
            readonly property real labelWidth: 96
            readonly property real valueWidth: width - labelWidth - columnSpacing
            width: parent.width
            columns: 2
            columnSpacing: 24
            rowSpacing: 12
            verticalItemAlignment: Grid.AlignVCenter

            Repeater {
                // Label and value of each line, in turn.
                model: root.detail.infoLines.length * 2
                delegate: KilapoText {
                    required property int index
                    readonly property var line: root.detail.infoLines[Math.floor(index / 2)]
                    readonly property bool isLabel: index % 2 === 0
                    objectName: (isLabel ? "infoLabel" : "infoValue") + Math.floor(index / 2)
                    width: isLabel ? infoGrid.labelWidth : Math.min(implicitWidth, infoGrid.valueWidth)
                    wrapMode: Text.WrapAnywhere
                    text: isLabel ? line.label : line.value
                    family: "flat"
                    scale: isLabel ? "paragraphSmall" : "paragraphMedium"
                    weight: isLabel ? "semibold" : "medium"
                    color: isLabel ? KilapoColor.muted : KilapoColor.ink
                }
            }

            KilapoText {
                objectName: "driveFolderLabel"
                width: infoGrid.labelWidth
                visible: root.detail.hasDriveFolder
                text: "Drive folder"
                family: "flat"
                scale: "paragraphSmall"
                weight: "semibold"
                color: KilapoColor.muted
            }

            T.AbstractButton {
                objectName: "driveFolderLink_" + root.detail.sessionId
                visible: root.detail.hasDriveFolder
                implicitWidth: linkText.implicitWidth
                implicitHeight: linkText.implicitHeight
                Accessible.role: Accessible.Link
                Accessible.name: "Open in Drive"
                onClicked: root.detail.openDriveFolder()

                contentItem: KilapoText {
                    id: linkText
                    text: "Open in Drive"
                    family: "flat"
                    scale: "paragraphMedium"
                    weight: "semibold"
                    color: KilapoColor.primaryAction
                    font.underline: parent.hovered
                }
            }
        }
    }

    Column {
        objectName: "sessionFiles"
        width: parent.width
        spacing: 12

        Item {
            width: parent.width
            height: Math.max(filesTitle.height, headerBadge.height)

            KilapoText {
                id: filesTitle
                anchors.verticalCenter: parent.verticalCenter
                text: "Files"
                family: "flat"
                scale: "paragraphLarge"
                weight: "semibold"
            }

            FlatStatusBadge {
                id: headerBadge
                objectName: "sessionStateBadge"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                title: root.detail.headerLabel
                tone: root.detail.headerTone
            }
        }

        KilapoText {
            objectName: "sessionFilesLine"
            width: parent.width
            visible: text !== ""
            text: root.detail.filesLine
            family: "flat"
            scale: "paragraphMedium"
            color: KilapoColor.muted
            wrapMode: Text.Wrap
        }

        Repeater {
            objectName: "sessionFileRows"
            model: root.detail.files
            delegate: Rectangle {
                id: fileRow
                required property int index
                required property string fileName
                required property string symbol
                required property string sizeText
                required property bool hasSize
                required property string statusLabel
                required property int statusTone
                required property string errorLine
                required property bool hasErrorLine
                objectName: "sessionFile" + index
                width: parent.width
                height: fileLines.height + 24
                radius: 12
                color: KilapoColor.surface

                Column {
                    id: fileLines
                    x: 12
                    y: 12
                    width: parent.width - 24
                    spacing: 8

                    Item {
                        width: parent.width
                        height: Math.max(fileName.height, statusBadge.height, 20)

                        SymbolIcon {
                            objectName: "fileSymbol"
                            anchors.verticalCenter: parent.verticalCenter
                            width: 20
                            height: 20
                            name: fileRow.symbol
                            color: KilapoColor.muted
                            Accessible.ignored: true
                        }

                        KilapoText {
                            id: fileName
                            objectName: "fileName"
                            x: 32
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.min(implicitWidth, sizeLabel.x - x - 12)
                            text: fileRow.fileName
                            family: "flat"
                            scale: "paragraphMedium"
                            weight: "medium"
                            maximumLineCount: 1
                            elide: Text.ElideRight
                        }

                        MonospacedDigitsText {
                            id: sizeLabel
                            objectName: "fileSize"
                            x: statusBadge.x - (fileRow.hasSize ? width + 12 : 0)
                            anchors.verticalCenter: parent.verticalCenter
                            visible: fileRow.hasSize
                            text: fileRow.sizeText
                            family: "flat"
                            scale: "paragraphSmall"
                            color: KilapoColor.muted
                        }

                        FlatStatusBadge {
                            id: statusBadge
                            objectName: "fileStatus"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            title: fileRow.statusLabel
                            tone: fileRow.statusTone
                        }
                    }

                    // Selectable, so staff can copy the message for whoever looks into it.
                    TextEdit {
                        objectName: "fileError"
                        x: 32
                        width: parent.width - 32
                        visible: fileRow.hasErrorLine
                        height: visible ? implicitHeight : 0
                        text: fileRow.errorLine
                        textFormat: TextEdit.PlainText
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.Wrap
                        font: errorStyle.font
                        color: KilapoColor.negative
                        selectionColor: KilapoColor.negative
                        selectedTextColor: KilapoColor.white

                        KilapoTextStyle {
                            id: errorStyle
                            family: "flat"
                            scale: "paragraphSmall"
                            weight: "regular"
                        }
                    }
                }
            }
        }
    }

    // No browser took the folder's address: a phone scans it instead.
    Popup {
        id: linkPopup
        objectName: "driveLinkPopup"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: 400
        padding: 32
        modal: true
        visible: root.detail.showsLinkFallback
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        onClosed: root.detail.closeLinkFallback()

        background: Rectangle {
            color: KilapoColor.surfaceRaised
            radius: 16
        }

        Overlay.modal: Rectangle {
            color: Qt.rgba(0, 0, 0, 0.3)
        }

        contentItem: Column {
            spacing: 16

            KilapoText {
                width: parent.width
                text: "Scan to open in Drive"
                family: "flat"
                scale: "headingSmall"
                weight: "bold"
                wrapMode: Text.Wrap
            }

            KilapoText {
                width: parent.width
                text: "No browser opened on this device. Scan the code with a phone to open the session's folder."
                family: "flat"
                scale: "paragraphMedium"
                color: KilapoColor.muted
                wrapMode: Text.Wrap
            }

            QRCodeImage {
                objectName: "driveLinkQrCode"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 220
                height: 220
                image: root.detail.linkQrImage
            }

            TextEdit {
                objectName: "driveLinkAddress"
                width: parent.width
                text: root.detail.linkText
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.WrapAnywhere
                font: addressStyle.font
                color: KilapoColor.ink

                KilapoTextStyle {
                    id: addressStyle
                    family: "flat"
                    scale: "paragraphSmall"
                    weight: "regular"
                }
            }

            FlatButton {
                objectName: "driveLinkCloseButton"
                anchors.right: parent.right
                text: "Close"
                variant: KilapoButton.Secondary
                onClicked: linkPopup.close()
            }
        }
    }
}
