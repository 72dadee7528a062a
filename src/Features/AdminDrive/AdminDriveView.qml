import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Kilapo.DesignSystem
import Kilapo.Features.AdminShell
import Kilapo.Features.AdminDrive

// The staff page "Google Drive": the error line, the connection card, the upload queue and
// the uploaded files with their pager. Every rule and text that changes comes from the model;
// the page forwards taps.
AdminPage {
    id: root

    required property AdminDriveViewModel model

    objectName: "adminDrive"
    title: "Google Drive"
    subtitle: "Where customers' digital copies are uploaded."

    Component.onCompleted: root.model.reload()

    actions: FlatButton {
        objectName: "driveRefreshButton"
        text: "Refresh"
        variant: KilapoButton.Secondary
        onClicked: root.model.reload()
    }

    FlatErrorMessage {
        objectName: "driveError"
        width: parent.width
        visible: root.model.hasError
        text: root.model.errorMessage
    }

    FlatCard {
        objectName: "driveConnectionCard"
        padding: 24

        Column {
            width: parent.width
            spacing: 16

            RowLayout {
                width: parent.width
                spacing: 16

                Rectangle {
                    Layout.alignment: Qt.AlignTop
                    implicitWidth: 48
                    implicitHeight: 48
                    radius: 12
                    color: KilapoColor.infoBackground
                    Accessible.ignored: true

                    SymbolIcon {
                        anchors.centerIn: parent
                        width: 20
                        height: 20
                        name: "externaldrive.badge.icloud"
                        color: KilapoColor.brand
                    }
                }

                Column {
                    Layout.alignment: Qt.AlignTop
                    Layout.fillWidth: true
                    spacing: 8

                    Row {
                        spacing: 12

                        KilapoText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Account"
                            family: "flat"
                            scale: "paragraphLarge"
                            weight: "semibold"
                        }

                        FlatStatusBadge {
                            objectName: "driveStatusBadge"
                            anchors.verticalCenter: parent.verticalCenter
                            title: root.model.badgeTitle
                            tone: root.model.badgeTone
                        }
                    }

                    TextEdit {
                        objectName: "driveAccountEmail"
                        width: parent.width
                        visible: root.model.isConnected
                        text: root.model.email
                        textFormat: TextEdit.PlainText
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.WrapAnywhere
                        font: emailStyle.font
                        color: KilapoColor.ink

                        KilapoTextStyle {
                            id: emailStyle
                            family: "flat"
                            scale: "paragraphMedium"
                            weight: "medium"
                        }
                    }

                    KilapoText {
                        objectName: "driveFolderNote"
                        width: parent.width
                        visible: root.model.isConnected
                        text: "Photos go to a \u201CKilapo\u201D folder in this account. Each session gets its own folder, shared by link with the customer."
                        family: "flat"
                        scale: "paragraphSmall"
                        color: KilapoColor.muted
                        wrapMode: Text.Wrap
                    }

                    KilapoText {
                        objectName: "driveSignInText"
                        width: parent.width
                        visible: !root.model.isConnected
                        text: "Sign in with the Google account that should hold customers' photos. Kilapo can only see files it creates."
                        family: "flat"
                        scale: "paragraphMedium"
                        color: KilapoColor.muted
                        wrapMode: Text.Wrap
                    }

                    KilapoText {
                        objectName: "driveConnectUnavailableNote"
                        width: parent.width
                        visible: !root.model.isConnected && text !== ""
                        text: root.model.connectUnavailableReason
                        family: "flat"
                        scale: "paragraphSmall"
                        color: KilapoColor.muted
                        wrapMode: Text.Wrap
                    }
                }

                Row {
                    Layout.alignment: Qt.AlignTop
                    spacing: 12

                    FlatButton {
                        objectName: "driveCancelSignInButton"
                        visible: !root.model.isConnected && root.model.isConnecting
                        text: "Cancel"
                        variant: KilapoButton.Secondary
                        onClicked: root.model.cancelSignIn()
                    }

                    FlatButton {
                        objectName: "driveConnectButton"
                        visible: !root.model.isConnected
                        text: "Connect"
                        variant: KilapoButton.Primary
                        loading: root.model.isConnecting
                        enabled: root.model.canConnect
                        onClicked: root.model.connectAccount()
                    }

                    FlatButton {
                        objectName: "driveDisconnectButton"
                        visible: root.model.isConnected
                        text: "Disconnect"
                        variant: KilapoButton.Secondary
                        onClicked: root.model.askToDisconnect()
                    }
                }
            }

            FlatErrorMessage {
                objectName: "driveConnectionError"
                width: parent.width
                visible: root.model.hasConnectionError
                text: root.model.connectionError
            }

            FlatErrorMessage {
                objectName: "driveUploadFailure"
                width: parent.width
                visible: root.model.hasUploadFailure
                text: root.model.uploadFailure
            }
        }
    }

    FlatCard {
        objectName: "driveQueueCard"
        padding: 24

        Column {
            width: parent.width
            spacing: 16

            KilapoText {
                text: "Upload queue"
                family: "flat"
                scale: "paragraphLarge"
                weight: "semibold"
            }

            AdminTable {
                id: queueTable
                objectName: "driveQueueTable"
                width: parent.width
                visible: rowCount > 0
                model: root.model.queue

                columns: [
                    AdminTableColumn {
                        title: "Session"
                        cell: Component {
                            Column {
                                id: sessionCell
                                property var row
                                width: parent ? parent.width : implicitWidth
                                spacing: 2

                                KilapoText {
                                    objectName: "queueSessionName_" + sessionCell.row.sessionId
                                    width: sessionCell.width
                                    text: sessionCell.row.sessionName
                                    family: "flat"
                                    scale: "paragraphMedium"
                                    weight: "semibold"
                                    maximumLineCount: 1
                                    elide: Text.ElideRight
                                }

                                KilapoText {
                                    objectName: "queueLastError_" + sessionCell.row.sessionId
                                    width: sessionCell.width
                                    visible: sessionCell.row.hasLastError
                                    text: sessionCell.row.lastError
                                    family: "flat"
                                    scale: "paragraphSmall"
                                    color: KilapoColor.negative
                                    wrapMode: Text.Wrap
                                    maximumLineCount: 3
                                    elide: Text.ElideRight
                                }
                            }
                        }
                    },
                    AdminTableColumn {
                        title: "Uploading"
                        width: 90
                        cell: Component {
                            MonospacedDigitsText {
                                property var row
                                objectName: "queueUploading_" + row.sessionId
                                text: row.uploadingText
                                family: "flat"
                            }
                        }
                    },
                    AdminTableColumn {
                        title: "Pending"
                        width: 80
                        cell: Component {
                            MonospacedDigitsText {
                                property var row
                                objectName: "queuePending_" + row.sessionId
                                text: row.pendingText
                                family: "flat"
                            }
                        }
                    },
                    AdminTableColumn {
                        title: "Failed"
                        width: 70
                        cell: Component {
                            MonospacedDigitsText {
                                property var row
                                objectName: "queueFailed_" + row.sessionId
                                text: row.failedText
                                family: "flat"
                                color: row.hasFailed ? KilapoColor.negative : KilapoColor.ink
                            }
                        }
                    },
                    AdminTableColumn {
                        title: "Attempts"
                        width: 80
                        cell: Component {
                            MonospacedDigitsText {
                                property var row
                                objectName: "queueAttempts_" + row.sessionId
                                text: row.attemptsText
                                family: "flat"
                            }
                        }
                    },
                    AdminTableColumn {
                        title: ""
                        width: 104
                        alignment: Qt.AlignRight
                        cell: Component {
                            FlatButton {
                                property var row
                                objectName: "queueRetryButton_" + row.sessionId
                                text: "Retry"
                                variant: KilapoButton.Secondary
                                enabled: row.hasFailed
                                onClicked: root.model.retrySession(row.sessionId)
                            }
                        }
                    }
                ]
            }

            KilapoText {
                objectName: "driveQueueEmpty"
                visible: !queueTable.visible
                text: root.model.queueEmptyText
                family: "flat"
                scale: "paragraphMedium"
                color: KilapoColor.muted
            }
        }
    }

    FlatCard {
        objectName: "driveUploadedCard"
        padding: 24

        Column {
            width: parent.width
            spacing: 16

            RowLayout {
                width: parent.width

                KilapoText {
                    text: "Uploaded files"
                    family: "flat"
                    scale: "paragraphLarge"
                    weight: "semibold"
                }

                Item {
                    Layout.fillWidth: true
                }

                KilapoText {
                    objectName: "driveUploadedTotal"
                    text: root.model.totalText
                    family: "flat"
                    scale: "paragraphSmall"
                    color: KilapoColor.muted
                }
            }

            AdminTable {
                id: uploadedTable
                objectName: "driveUploadedTable"
                width: parent.width
                visible: rowCount > 0
                model: root.model.uploaded

                columns: [
                    AdminTableColumn {
                        title: "File"
                        cell: Component {
                            AdminTableText {
                                objectName: "uploadedFileName_" + row.fileKey
                                text: row.fileName
                            }
                        }
                    },
                    AdminTableColumn {
                        title: "Session"
                        width: 180
                        cell: Component {
                            AdminTableText {
                                objectName: "uploadedSession_" + row.fileKey
                                text: row.sessionName
                                color: KilapoColor.muted
                            }
                        }
                    },
                    AdminTableColumn {
                        title: "Size"
                        width: 90
                        cell: Component {
                            MonospacedDigitsText {
                                property var row
                                objectName: "uploadedSize_" + row.fileKey
                                text: row.sizeText
                                family: "flat"
                            }
                        }
                    },
                    AdminTableColumn {
                        title: "Uploaded"
                        width: 170
                        cell: Component {
                            AdminTableText {
                                objectName: "uploadedAt_" + row.fileKey
                                text: row.uploadedText
                                color: KilapoColor.muted
                            }
                        }
                    },
                    AdminTableColumn {
                        title: ""
                        width: 60
                        alignment: Qt.AlignRight
                        cell: Component {
                            Item {
                                id: linkCell
                                property var row
                                implicitWidth: row.canOpen ? openLink.implicitWidth
                                                           : noLink.implicitWidth
                                implicitHeight: 24
                                width: implicitWidth
                                height: implicitHeight

                                T.AbstractButton {
                                    id: openLink
                                    objectName: "uploadedOpenLink_" + linkCell.row.fileKey
                                    visible: linkCell.row.canOpen
                                    implicitWidth: openText.implicitWidth
                                    implicitHeight: 24
                                    hoverEnabled: true
                                    Accessible.role: Accessible.Link
                                    Accessible.name: "Open"
                                    onClicked: root.model.openFile(linkCell.row.fileKey)

                                    contentItem: KilapoText {
                                        id: openText
                                        text: "Open"
                                        family: "flat"
                                        scale: "paragraphMedium"
                                        weight: "semibold"
                                        color: KilapoColor.primaryAction
                                        verticalAlignment: Text.AlignVCenter
                                    }
                                }

                                KilapoText {
                                    id: noLink
                                    objectName: "uploadedNoLink_" + linkCell.row.fileKey
                                    anchors.verticalCenter: parent.verticalCenter
                                    visible: !linkCell.row.canOpen
                                    text: "\u2013"
                                    family: "flat"
                                    scale: "paragraphMedium"
                                }
                            }
                        }
                    }
                ]
            }

            KilapoText {
                objectName: "driveUploadedEmpty"
                visible: !uploadedTable.visible
                text: root.model.uploadedEmptyText
                family: "flat"
                scale: "paragraphMedium"
                color: KilapoColor.muted
            }

            RowLayout {
                objectName: "drivePager"
                width: parent.width
                visible: root.model.showsPager

                Item {
                    Layout.fillWidth: true
                }

                FlatButton {
                    objectName: "drivePreviousButton"
                    text: "Previous"
                    variant: KilapoButton.Secondary
                    enabled: root.model.canGoBack
                    onClicked: root.model.showPreviousPage()
                }

                MonospacedDigitsText {
                    objectName: "drivePageText"
                    text: root.model.pageText
                    family: "flat"
                    scale: "paragraphSmall"
                    color: KilapoColor.muted
                }

                FlatButton {
                    objectName: "driveNextButton"
                    text: "Next"
                    variant: KilapoButton.Secondary
                    enabled: root.model.canGoForward
                    onClicked: root.model.showNextPage()
                }
            }
        }
    }

    AdminAlert {
        id: disconnectAlert
        objectName: "driveDisconnectAlert"
        title: "Disconnect Google Drive?"
        message: "New sessions stay on this device until you connect again. Files already in Drive stay there."
        confirmTitle: "Disconnect"
        confirmVariant: KilapoButton.Danger
        confirmName: "driveDisconnectConfirmButton"
        cancelName: "driveDisconnectCancelButton"
        visible: root.model.confirmsDisconnect
        onConfirmed: root.model.confirmDisconnect()
        onCancelled: root.model.dismissDisconnect()
    }

    // No browser took a file's Drive link: a phone scans it instead.
    Popup {
        id: linkPopup
        objectName: "driveFileLinkPopup"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: 400
        padding: 32
        modal: true
        visible: root.model.showsLinkFallback
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        onClosed: root.model.closeLinkFallback()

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
                text: "No browser opened on this device. Scan the code with a phone to open the file."
                family: "flat"
                scale: "paragraphMedium"
                color: KilapoColor.muted
                wrapMode: Text.Wrap
            }

            QRCodeImage {
                objectName: "driveFileLinkQrCode"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 220
                height: 220
                image: root.model.linkQrImage
            }

            TextEdit {
                objectName: "driveFileLinkAddress"
                width: parent.width
                text: root.model.linkText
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
                objectName: "driveFileLinkCloseButton"
                anchors.right: parent.right
                text: "Close"
                variant: KilapoButton.Secondary
                onClicked: linkPopup.close()
            }
        }
    }
}
