import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Kilapo.DesignSystem

// The frame of every admin editing sheet: a modal panel of the tablet's form size with a
// title block and close button, the page's fields in a scrolling body (its error line last),
// and "Cancel" with the primary button at the trailing end of the footer. Return presses the
// primary button. While `isSaving`, an outside tap or Escape does not close the sheet, but
// "Cancel" and the close button still do. The sheet never closes itself after onPrimary:
// the page closes it when its work is done. While the on-screen keyboard is up the sheet sits
// in the space above it, shorter if need be, and its body scrolls the field being typed in
// into view; the header and the buttons stay on screen.
Popup {
    id: root

    property string title
    // Empty means no subtitle line.
    property string subtitle: ""
    property string primaryTitle
    property bool isPrimaryEnabled: true
    property bool isSaving: false
    // null or undefined: no error line; any text, even an empty one, shows it.
    property var errorMessage: null
    readonly property bool showsError: errorMessage !== null && errorMessage !== undefined
    default property alias content: fields.data

    signal primary()

    function pressPrimary() {
        if (root.isPrimaryEnabled && !root.isSaving)
            root.primary()
    }

    // The window's height above the keyboard, the whole height while it is down.
    readonly property real roomAbove: {
        const whole = parent ? parent.height : 0
        const keyboard = Qt.inputMethod.keyboardRectangle
        if (!Qt.inputMethod.visible || keyboard.height <= 0)
            return whole
        return Math.min(whole, keyboard.y)
    }

    objectName: "adminFormSheet"
    parent: Overlay.overlay
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: Math.max(16, Math.round((roomAbove - height) / 2))
    width: 540
    height: Math.min(620, roomAbove - 32)
    modal: true
    focus: true
    padding: 0
    closePolicy: isSaving ? Popup.NoAutoClose : (Popup.CloseOnEscape | Popup.CloseOnPressOutside)

    background: Rectangle {
        color: KilapoColor.surfaceRaised
        radius: 16
    }

    Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.3)
    }

    contentItem: FocusScope {
        focus: true
        Keys.onReturnPressed: root.pressPrimary()
        Keys.onEnterPressed: root.pressPrimary()

        Item {
            id: header
            width: parent.width
            height: headerRow.height + 32 + 16

            Column {
                id: headerRow
                x: 32
                y: 32
                width: parent.width - 64 - 44 - 16
                spacing: 4

                KilapoText {
                    objectName: "sheetTitle"
                    width: parent.width
                    text: root.title
                    family: "flat"
                    scale: "headingSmall"
                    weight: "bold"
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }

                KilapoText {
                    objectName: "sheetSubtitle"
                    width: parent.width
                    visible: root.subtitle !== ""
                    text: root.subtitle
                    family: "flat"
                    scale: "paragraphMedium"
                    color: KilapoColor.muted
                    wrapMode: Text.Wrap
                }
            }

            T.AbstractButton {
                objectName: "sheetCloseButton"
                x: parent.width - 32 - width
                y: 32
                implicitWidth: 44
                implicitHeight: 44
                Accessible.role: Accessible.Button
                Accessible.name: "Close"
                onClicked: root.close()

                contentItem: Item {
                    SymbolIcon {
                        anchors.centerIn: parent
                        width: 16
                        height: 16
                        name: "xmark"
                        color: KilapoColor.muted
                        Accessible.ignored: true
                    }
                }
            }
        }

        Flickable {
            id: scroller
            objectName: "sheetBody"
            anchors.top: header.bottom
            anchors.bottom: footer.top
            width: parent.width
            contentWidth: width
            contentHeight: fields.height + errorLine.height + (root.showsError ? 24 : 0) + 16
            clip: true
            // Bounces only when the form is taller than the space.
            boundsBehavior: contentHeight > height ? Flickable.DragAndOvershootBounds
                                                   : Flickable.StopAtBounds
            interactive: contentHeight > height
            ScrollBar.vertical: ScrollBar {
                visible: scroller.interactive
                policy: ScrollBar.AlwaysOn
            }

            Column {
                id: fields
                x: 32
                y: 8
                width: scroller.width - 64
                spacing: 24
            }

            FlatErrorMessage {
                id: errorLine
                objectName: "sheetError"
                x: 32
                y: fields.y + fields.height + 24
                width: scroller.width - 64
                visible: root.showsError
                height: visible ? implicitHeight : 0
                text: root.showsError ? String(root.errorMessage) : ""
            }
        }

        KeyboardReveal {
            flickable: scroller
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
                    objectName: "sheetCancelButton"
                    text: "Cancel"
                    variant: KilapoButton.Secondary
                    onClicked: root.close()
                }

                FlatButton {
                    objectName: "sheetPrimaryButton"
                    text: root.primaryTitle
                    variant: KilapoButton.Primary
                    enabled: root.isPrimaryEnabled
                    loading: root.isSaving
                    onClicked: root.pressPrimary()
                }
            }
        }
    }
}
