import QtQuick
import Kilapo.DesignSystem
import Kilapo.Features.FrameDesigner

// "Overlay image": the overlay's preview with a warning when it has no transparency, the two
// pickers and the removal. The designer opens the pickers and loads what they give.
Column {
    id: root

    required property FrameDesignerViewModel model

    signal photosRequested()
    signal filesRequested()

    spacing: 12

    DesignerSectionTitle {
        width: root.width
        text: "Overlay image"
    }

    KilapoText {
        width: root.width
        text: "A PNG with transparent cutouts where photos show through. It is dimmed here so the slots stay visible. Choosing one sets the frame size to the image size."
        family: "flat"
        scale: "paragraphSmall"
        weight: "regular"
        color: KilapoColor.muted
        wrapMode: Text.Wrap
    }

    Rectangle {
        id: previewBox
        objectName: "overlayPreview"
        readonly property real imageWidth: Math.max(1, root.model.overlaySize.width)
        readonly property real imageHeight: Math.max(1, root.model.overlaySize.height)
        readonly property real fitScale: Math.min((width - 16) / imageWidth, 160 / imageHeight)
        visible: root.model.hasOverlay
        width: root.width
        height: Math.min(160, imageHeight * fitScale) + 16
        radius: 12
        color: KilapoColor.surface
        Accessible.role: Accessible.Graphic
        Accessible.name: "Overlay preview"

        OverlayTexture {
            anchors.centerIn: parent
            width: previewBox.imageWidth * previewBox.fitScale
            height: previewBox.imageHeight * previewBox.fitScale
            image: root.model.overlay
        }
    }

    FlatStatusBadge {
        objectName: "noTransparencyBadge"
        visible: root.model.hasOverlay && !root.model.overlayHasTransparency
        width: Math.min(naturalWidth, root.width)
        title: "No transparency: photos will be hidden"
        tone: KilapoTone.Warning
    }

    Row {
        width: root.width
        spacing: 8

        FlatButton {
            objectName: "overlayPhotosButton"
            width: (root.width - 8) / 2
            text: "Photos"
            symbolName: "photo"
            iconPosition: KilapoButton.Leading
            variant: KilapoButton.Secondary
            fullWidth: true
            onClicked: root.photosRequested()
        }

        FlatButton {
            objectName: "overlayFilesButton"
            width: (root.width - 8) / 2
            text: "Files"
            symbolName: "folder"
            iconPosition: KilapoButton.Leading
            variant: KilapoButton.Secondary
            fullWidth: true
            onClicked: root.filesRequested()
        }
    }

    FlatButton {
        objectName: "removeOverlayButton"
        visible: root.model.hasOverlay
        width: root.width
        text: "Remove image"
        symbolName: "trash"
        iconPosition: KilapoButton.Leading
        variant: KilapoButton.Ghost
        fullWidth: true
        Accessible.description: "Removes the overlay image"
        onClicked: root.model.removeOverlay()
    }
}
