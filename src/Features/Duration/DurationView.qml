import QtQuick
import Kilapo.DesignSystem
import Kilapo.Features.SessionFlow
import Kilapo.Features.Duration

// The package step: the packages as cards, three to a page, and "Lanjut..." once one is
// chosen; a notice in their place when there is none to show. Loads each time it is shown,
// also when the payment screen above it goes away.
Item {
    id: root

    required property DurationViewModel model

    objectName: "durationView"

    onVisibleChanged: if (visible) root.model.startLoading()
    Component.onCompleted: if (visible) root.model.startLoading()

    CustomerScreenDecoration {
        anchors.fill: parent
        step: SessionStep.SessionStep.duration
        stepTitle: root.model.stepTitle
        mascot: ""
        title: null
        deadline: null
        showsStepBar: true
        showsTitle: true
    }

    PixelAlert {
        objectName: "packageNotice"
        visible: root.model.showsNotice
        anchors.horizontalCenter: parent.horizontalCenter
        y: 290
        width: 520
        title: root.model.noticeTitle
        message: root.model.noticeMessage
        tone: root.model.noticeTone
    }

    Column {
        objectName: "packageChoice"
        visible: !root.model.showsNotice
        anchors.horizontalCenter: parent.horizontalCenter
        y: 290

        Row {
            id: cardRow
            objectName: "packageCards"
            anchors.horizontalCenter: parent.horizontalCenter
            height: 252 * 0.825
            spacing: 24

            // A new page fades in.
            Connections {
                target: root.model
                function onPageChanged() { pageFade.restart() }
            }
            NumberAnimation {
                id: pageFade
                target: cardRow
                property: "opacity"
                from: 0.4
                to: 1
                duration: 150
                easing: KilapoMotion.easeOut
            }

            Repeater {
                model: root.model.cards

                Item {
                    id: card
                    required property int index
                    required property string packageId
                    required property string title
                    required property string duration
                    required property string price
                    required property bool isSelected

                    objectName: "packageCard" + index
                    anchors.verticalCenter: parent.verticalCenter
                    width: scaled.width
                    height: scaled.height

                    PixelInstanceScale {
                        id: scaled
                        factor: 0.825
                        designSize: Qt.size(400, 252)

                        PixelSessionCard {
                            eyebrow: root.model.cardEyebrow
                            title: card.title
                            duration: card.duration
                            price: card.price
                            note: root.model.cardNote
                            isSelected: card.isSelected
                        }
                    }

                    // The whole card takes the touch.
                    MouseArea {
                        anchors.fill: parent
                        onClicked: root.model.select(card.packageId)
                    }
                }
            }
        }

        Item { width: 1; height: 32 }

        PixelPagination {
            id: pagination
            objectName: "packagePagination"
            anchors.horizontalCenter: parent.horizontalCenter
            pageCount: root.model.pageCount
            visiblePages: 5
            onPageSelected: selected => root.model.page = selected
        }
        // The pagination sets its page itself on a tap; the model's page wins after every change.
        Binding {
            target: pagination
            property: "page"
            value: root.model.page
        }

        Item { width: 1; height: 48 }

        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 401
            height: continueButton.height

            // Hangs from the button's top edge; takes no touches.
            MascotOverlayView {
                objectName: "packageMascot"
                x: (parent.width - width) / 2 - 3
                y: 10
                width: 174
                height: 174
                pose: "bergelantungan"
                enabled: false
            }

            PixelButton {
                id: continueButton
                objectName: "continueButton"
                width: parent.width
                text: "Lanjut..."
                variant: KilapoButton.Primary
                fullWidth: true
                enabled: root.model.canContinue
                onClicked: root.model.confirmSelection()
            }
        }
    }
}
