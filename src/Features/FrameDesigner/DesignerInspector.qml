import QtQuick
import Kilapo.DesignSystem
import Kilapo.Features.FrameDesigner

// The selected slot or clone by numbers: position and size in percent of the frame, the
// rotation in degrees, "Multiply" for a slot, and the button that asks to remove it.
Column {
    id: root

    required property FrameDesignerViewModel model
    readonly property SlotInspector inspector: model.inspector
    readonly property string subject: inspector.ref.slot + "/" + inspector.ref.clone

    signal removeRequested(var ref)

    spacing: 16

    DesignerSectionTitle {
        objectName: "inspectorTitle"
        width: root.width
        text: root.inspector.title
    }

    Row {
        width: root.width
        spacing: 12

        DesignerNumberField {
            objectName: "slotXField"
            width: (root.width - 12) / 2
            title: "X %"
            value: root.inspector.x
            fractionDigits: 1
            subject: root.subject
            onCommitted: value => root.inspector.x = value
        }

        DesignerNumberField {
            objectName: "slotYField"
            width: (root.width - 12) / 2
            title: "Y %"
            value: root.inspector.y
            fractionDigits: 1
            subject: root.subject
            onCommitted: value => root.inspector.y = value
        }
    }

    Row {
        width: root.width
        spacing: 12

        DesignerNumberField {
            objectName: "slotWidthField"
            width: (root.width - 12) / 2
            title: "Width %"
            value: root.inspector.width
            fractionDigits: 1
            subject: root.subject
            onCommitted: value => root.inspector.width = value
        }

        DesignerNumberField {
            objectName: "slotHeightField"
            width: (root.width - 12) / 2
            title: "Height %"
            value: root.inspector.height
            fractionDigits: 1
            subject: root.subject
            onCommitted: value => root.inspector.height = value
        }
    }

    DesignerNumberField {
        objectName: "slotRotationField"
        width: root.width
        title: "Rotation (\u00B0)"
        value: root.inspector.rotation
        fractionDigits: 1
        subject: root.subject
        onCommitted: value => root.inspector.rotation = value
    }

    FlatButton {
        objectName: "inspectorMultiplyButton"
        visible: !root.inspector.isClone
        width: root.width
        text: "Multiply"
        symbolName: "plus.square.on.square"
        iconPosition: KilapoButton.Leading
        variant: KilapoButton.Secondary
        fullWidth: true
        onClicked: root.model.multiply(root.inspector.ref.slot)
    }

    FlatButton {
        objectName: "inspectorRemoveButton"
        width: root.width
        text: root.inspector.removeTitle
        symbolName: "trash"
        iconPosition: KilapoButton.Leading
        variant: KilapoButton.Danger
        fullWidth: true
        onClicked: root.removeRequested(root.inspector.ref)
    }
}
