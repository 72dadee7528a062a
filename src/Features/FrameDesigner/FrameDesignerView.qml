import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kilapo.DesignSystem
import Kilapo.Features.AdminShell
import Kilapo.Features.FrameDesigner

// The full-screen editor of one frame: a toolbar (back, title, zoom, "Add slot", "Save"),
// the canvas, and a 360-pt side panel with the frame, overlay, slot and inspector sections.
// Every edit lives in the model; the view keeps only the pan, the first fit and which
// confirmation is up. It asks to be closed through `dismissed` after a save, a discard or a
// back without changes.
Rectangle {
    id: root

    required property FrameDesignerViewModel model
    // {id, name, entryTitle} per category the frame section offers.
    property var categories: []
    property bool didFit: false
    // The slot or clone whose removal awaits confirmation.
    property var removing: null
    // "Discard changes" chosen while a save runs: the designer closes once it ends, so the
    // frames page reloads what the save wrote.
    property bool leavesAfterSave: false
    property bool hasLeft: false

    signal dismissed()

    function leave() {
        if (root.hasLeft)
            return
        root.hasLeft = true
        root.dismissed()
    }

    // An edit still in a number field counts: it is committed before saving or leaving.
    function commitEditing() {
        focusSink.forceActiveFocus()
    }

    function refit() {
        canvas.pan = Qt.point(0, 0)
        root.model.fit(Qt.size(canvasArea.width, canvasArea.height), 48)
    }

    // Once per opening, with the canvas area as laid out (not the empty size it starts with).
    function fitOnce() {
        if (root.didFit || canvasArea.width <= 0 || canvasArea.height <= 0)
            return
        root.didFit = true
        root.model.fit(Qt.size(canvasArea.width, canvasArea.height), 48)
    }

    function back() {
        if (root.model.isSaving)
            return
        commitEditing()
        if (root.model.hasChanges)
            discardAlert.open()
        else
            root.leave()
    }

    function discard() {
        if (root.model.isSaving)
            root.leavesAfterSave = true
        else
            root.leave()
    }

    function save() {
        commitEditing()
        root.model.startSave()
    }

    function askRemoval(ref) {
        root.removing = ref
        removeAlert.subject = ref
        removeAlert.title = root.model.removalTitle(ref)
        removeAlert.message = root.model.removalMessage(ref)
        removeAlert.open()
    }

    objectName: "frameDesignerView"
    color: KilapoColor.surfaceRaised

    Connections {
        target: root.model
        function onSaved() { root.leave() }
        function onOverlayLoaded() { root.refit() }
        function onIsSavingChanged() {
            if (!root.model.isSaving && root.leavesAfterSave)
                root.leave()
        }
    }

    Shortcut {
        sequences: [StandardKey.Save]
        onActivated: root.save()
    }

    // Takes the focus from a number field, which then commits what it holds.
    Item {
        id: focusSink
        objectName: "designerFocusSink"
        activeFocusOnTab: false
    }

    Item {
        id: toolbar
        objectName: "designerToolbar"
        width: root.width
        height: 72

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            anchors.topMargin: 12
            anchors.bottomMargin: 12
            spacing: 16

            FlatButton {
                objectName: "designerBackButton"
                text: "Frames"
                symbolName: "chevron.left"
                iconPosition: KilapoButton.Leading
                variant: KilapoButton.Ghost
                // Leaving mid-save would reload the frames before the save is written.
                enabled: !root.model.isSaving
                onClicked: root.back()
            }

            Column {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter

                KilapoText {
                    objectName: "designerTitle"
                    width: parent.width
                    text: root.model.title
                    textFormat: Text.PlainText
                    family: "flat"
                    scale: "paragraphLarge"
                    weight: "bold"
                    color: KilapoColor.ink
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }

                KilapoText {
                    objectName: "designerSizeLine"
                    width: parent.width
                    text: root.model.sizeLine
                    family: "flat"
                    scale: "paragraphSmall"
                    weight: "regular"
                    color: KilapoColor.muted
                    elide: Text.ElideRight
                }
            }

            Rectangle {
                objectName: "zoomControls"
                Layout.alignment: Qt.AlignVCenter
                implicitWidth: zoomRow.width + 8
                implicitHeight: 44
                radius: 12
                color: KilapoColor.surface

                Row {
                    id: zoomRow
                    x: 4

                    DesignerZoomButton {
                        objectName: "zoomOutButton"
                        symbol: "minus.magnifyingglass"
                        label: "Zoom out"
                        enabled: root.model.canZoomOut
                        onClicked: root.model.zoomOut()
                    }

                    Item {
                        width: Math.max(48, zoomValue.width)
                        height: 44

                        MonospacedDigitsText {
                            id: zoomValue
                            objectName: "zoomValue"
                            anchors.centerIn: parent
                            text: root.model.zoomText
                            family: "flat"
                            scale: "paragraphSmall"
                            weight: "semibold"
                            color: KilapoColor.ink
                        }
                    }

                    DesignerZoomButton {
                        objectName: "zoomInButton"
                        symbol: "plus.magnifyingglass"
                        label: "Zoom in"
                        enabled: root.model.canZoomIn
                        onClicked: root.model.zoomIn()
                    }

                    DesignerZoomButton {
                        objectName: "fitButton"
                        symbol: "arrow.up.left.and.down.right.magnifyingglass"
                        label: "Fit to screen"
                        onClicked: root.refit()
                    }
                }
            }

            FlatButton {
                objectName: "addSlotButton"
                text: "Add slot"
                symbolName: "plus"
                iconPosition: KilapoButton.Leading
                variant: KilapoButton.Secondary
                onClicked: root.model.addSlot()
            }

            FlatButton {
                objectName: "designerSaveButton"
                text: "Save"
                variant: KilapoButton.Primary
                loading: root.model.isSaving
                // A picked overlay still being read belongs in the saved frame.
                enabled: !root.model.isLoadingOverlay
                onClicked: root.save()
            }
        }
    }

    Rectangle {
        id: toolbarDivider
        anchors.top: toolbar.bottom
        width: root.width
        height: 1
        color: KilapoColor.divider
    }

    Item {
        id: canvasArea
        objectName: "canvasArea"
        anchors.top: toolbarDivider.bottom
        anchors.bottom: root.bottom
        anchors.left: root.left
        anchors.right: panelDivider.left
        onWidthChanged: root.fitOnce()
        onHeightChanged: root.fitOnce()
        Component.onCompleted: root.fitOnce()

        FrameCanvas {
            id: canvas
            anchors.fill: parent
            model: root.model
        }

        // Words only: taps and drags go through to the canvas beneath.
        Rectangle {
            objectName: "canvasHint"
            x: 16
            y: canvasArea.height - height - 16
            width: hint.implicitWidth + 24
            height: hint.implicitHeight + 16
            radius: height / 2
            color: Qt.rgba(KilapoColor.surfaceRaised.r, KilapoColor.surfaceRaised.g,
                           KilapoColor.surfaceRaised.b, 0.9)
            enabled: false

            KilapoText {
                id: hint
                anchors.centerIn: parent
                text: "Drag slots to move \u00B7 corners to resize \u00B7 top handle to rotate \u00B7 pinch to zoom"
                family: "flat"
                scale: "paragraphSmall"
                weight: "regular"
                color: KilapoColor.muted
            }
        }
    }

    Rectangle {
        id: panelDivider
        anchors.top: toolbarDivider.bottom
        anchors.bottom: root.bottom
        anchors.right: panel.left
        width: 1
        color: KilapoColor.divider
    }

    Flickable {
        id: panel
        objectName: "designerSidePanel"
        anchors.top: toolbarDivider.bottom
        anchors.bottom: root.bottom
        anchors.right: root.right
        width: 360
        clip: true
        contentWidth: width
        contentHeight: panelContent.implicitHeight + 48
        boundsBehavior: Flickable.StopAtBounds
        // Dragging the panel puts the keyboard away.
        onMovementStarted: Qt.inputMethod.hide()

        ScrollIndicator.vertical: ScrollIndicator {
            objectName: "panelScrollIndicator"
            active: true
        }

        Column {
            id: panelContent
            x: 24
            y: 24
            width: panel.width - 48
            spacing: 24

            FlatErrorMessage {
                id: errorLine
                objectName: "designerError"
                visible: root.model.errorMessage !== ""
                width: panelContent.width
                text: root.model.errorMessage
            }

            DesignerFrameSection {
                width: panelContent.width
                model: root.model
                categories: root.categories
            }

            Rectangle {
                width: panelContent.width
                height: 1
                color: KilapoColor.divider
            }

            DesignerOverlaySection {
                width: panelContent.width
                model: root.model
                onPhotosRequested: photosDialog.open()
                onFilesRequested: filesDialog.open()
            }

            Rectangle {
                width: panelContent.width
                height: 1
                color: KilapoColor.divider
            }

            DesignerSlotList {
                width: panelContent.width
                model: root.model
            }

            Rectangle {
                visible: inspector.visible
                width: panelContent.width
                height: 1
                color: KilapoColor.divider
            }

            DesignerInspector {
                id: inspector
                objectName: "slotInspector"
                visible: root.model.inspector.isShown
                width: panelContent.width
                model: root.model
                onRemoveRequested: ref => root.askRemoval(ref)
            }
        }
    }

    // The error line heads the side panel: when one is set (a refused overlay, a failed save),
    // the panel scrolls back up to it wherever staff had scrolled.
    Connections {
        target: root.model
        function onErrorShown() { Qt.callLater(root.showError) }
    }

    function showError() {
        if (errorLine.visible)
            panel.contentY = 0
    }

    // The name, size and slot fields stay above the keyboard while they are typed in.
    KeyboardReveal {
        flickable: panel
    }

    // Both choosers open in the kiosk user's Pictures folder (home without one), never in
    // the folder the booth was started from, and are drawn inside the designer's window.
    OverlayFilePicker {
        id: photosDialog
        objectName: "photosDialog"
        title: "Photos"
        currentFolder: root.model.startFolder
        homeFolder: root.model.homeFolder
        nameFilters: ["*.png", "*.jpg", "*.jpeg", "*.webp"]
        onAccepted: root.model.pickOverlay(selectedFile, FrameDesignerViewModel.Photos)
    }

    OverlayFilePicker {
        id: filesDialog
        objectName: "filesDialog"
        title: "Files"
        currentFolder: root.model.startFolder
        homeFolder: root.model.homeFolder
        nameFilters: ["*.png", "*.webp"]
        onAccepted: root.model.pickOverlay(selectedFile, FrameDesignerViewModel.Files)
    }

    AdminAlert {
        id: discardAlert
        objectName: "discardAlert"
        title: "Discard changes?"
        message: "Changes to this frame haven't been saved."
        confirmTitle: "Discard changes"
        cancelTitle: "Keep editing"
        confirmName: "discardChangesButton"
        cancelName: "keepEditingButton"
        onConfirmed: root.discard()
    }

    AdminAlert {
        id: removeAlert
        // The ref asked about, kept while the alert closes.
        property var subject: null
        objectName: "removeAlert"
        confirmTitle: "Remove"
        confirmName: "confirmRemoveButton"
        cancelName: "cancelRemoveButton"
        onConfirmed: root.model.remove(subject)
        onClosed: root.removing = null
    }
}
