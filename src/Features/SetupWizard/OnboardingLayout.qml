import QtQuick
import Kilapo.DesignSystem
import Kilapo.Features.SetupWizard

// Every staff setup screen: the brand panel (logo, heading, the step list, the version) on
// the left, and the screen's own content in one card on a scrolling column on the right.
// The column keeps the focused field clear of the on-screen keyboard.
Item {
    id: root

    property string heading
    // Rows of OnboardingSteps.rows(); empty hides the list.
    property var steps: []
    default property alias content: card.content
    readonly property real keyboardHeight: Qt.inputMethod.visible
                                           ? Qt.inputMethod.keyboardRectangle.height : 0

    Rectangle {
        id: brandPanel
        objectName: "brandPanel"
        width: 400
        height: root.height
        color: KilapoColor.brand

        Column {
            x: 48
            y: 64
            width: parent.width - 96
            spacing: 48

            KilapoLogo {
                width: 160
                height: 40
                lockup: KilapoLogoLockup.Horizontal
                tone: KilapoLogoTone.White
            }

            Column {
                width: parent.width
                spacing: 12

                KilapoText {
                    objectName: "heading"
                    width: parent.width
                    text: root.heading
                    family: "flat"
                    scale: "headingMedium"
                    weight: "bold"
                    color: KilapoColor.onPrimary
                    wrapMode: Text.Wrap
                }

                KilapoText {
                    width: parent.width
                    text: "Staff setup. Customers never see these screens."
                    family: "flat"
                    scale: "paragraphMedium"
                    weight: "regular"
                    color: KilapoColor.primary.shade1
                    wrapMode: Text.Wrap
                }
            }

            Column {
                objectName: "stepList"
                visible: root.steps.length > 0
                spacing: 24

                Repeater {
                    model: root.steps
                    delegate: OnboardingStepRow {
                        required property var modelData
                        objectName: "step_" + modelData.id
                        number: modelData.number
                        title: modelData.title
                        detail: modelData.detail
                        stepState: modelData.state
                    }
                }
            }
        }

        KilapoText {
            objectName: "version"
            x: 48
            y: parent.height - 64 - height
            text: "Kilapo " + AppVersion.full
            family: "flat"
            scale: "paragraphSmall"
            weight: "regular"
            color: KilapoColor.primary.shade2
        }
    }

    Rectangle {
        x: brandPanel.width
        width: root.width - brandPanel.width
        height: root.height
        color: KilapoColor.surface

        Flickable {
            id: column
            objectName: "contentColumn"
            anchors.fill: parent
            anchors.bottomMargin: root.keyboardHeight
            contentWidth: width
            contentHeight: Math.max(height, card.height + 96)
            boundsBehavior: contentHeight > height ? Flickable.DragAndOvershootBounds
                                                   : Flickable.StopAtBounds
            clip: true

            FlatCard {
                id: card
                objectName: "card"
                padding: 32
                width: Math.min(560, column.width - 96)
                x: (column.width - width) / 2
                y: Math.max(48, (column.contentHeight - height) / 2)
            }

            // Keeps the field being typed in on screen above the keyboard.
            function reveal(item) {
                let inside = item
                while (inside && inside !== card)
                    inside = inside.parent
                if (!inside)
                    return
                const top = item.mapToItem(column.contentItem, 0, 0).y
                const bottom = top + item.height + 24
                if (bottom > contentY + height)
                    contentY = Math.min(contentHeight - height, bottom - height)
                else if (top < contentY)
                    contentY = Math.max(0, top - 24)
            }
        }

        Connections {
            target: root.Window.window
            function onActiveFocusItemChanged() { column.reveal(root.Window.activeFocusItem) }
        }
        onHeightChanged: column.reveal(root.Window.activeFocusItem)
    }

    onKeyboardHeightChanged: column.reveal(Window.activeFocusItem)
}
