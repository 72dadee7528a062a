import QtQuick
import Kilapo.DesignSystem
import Kilapo.Features.Common
import Kilapo.Features.SessionFlow
import Kilapo.Features.FrameSelection

// The frame step: category chips, a carousel of frame previews moved by drag, flick, tap or
// the screen reader, and "Lanjut..." to the camera. Once the paid time runs out here, the
// failure panel takes the screen's place and leads back to standby. The carousel keeps one
// fractional position; every item is placed from its distance to it, so springing that one
// number moves them all.
Item {
    id: root

    // Lives as long as the frame step stays in the customer path.
    required property FrameSelectionViewModel model

    readonly property bool timedOut: model.timedOut

    objectName: "frameSelectionView"

    onVisibleChanged: if (visible) root.model.startLoading()
    Component.onCompleted: if (visible) root.model.startLoading()

    // The choosing screen.
    Item {
        id: normalState
        objectName: "frameChoiceState"
        anchors.fill: parent
        opacity: root.timedOut ? 0 : 1
        visible: opacity > 0
        enabled: !root.timedOut

        Behavior on opacity {
            NumberAnimation { duration: 200; easing: KilapoMotion.easeOut }
        }

        CustomerScreenDecoration {
            anchors.fill: parent
            step: SessionStep.SessionStep.frame
            stepTitle: root.model.stepTitle
            mascot: ""
            title: null
            deadline: root.model.deadline === undefined ? null : root.model.deadline
            showsStepBar: true
            showsTitle: true
        }

        // Peeks in from the left edge; decoration only. The art already faces into the screen
        // and is drawn narrower than its square box, so the box sits far enough left for the
        // cut edge to lie 15 pt past the screen's edge.
        MascotOverlayView {
            objectName: "frameMascot"
            x: -15 - (width - height * 640 / 1024) / 2
            y: 419
            width: 480
            height: 480
            pose: "mengintipKiri"
            enabled: false
        }

        PixelAlert {
            objectName: "frameAlert"
            visible: root.model.showsAlert
            anchors.horizontalCenter: parent.horizontalCenter
            y: 238
            width: 520
            title: root.model.alertTitle
            message: root.model.alertMessage
            tone: root.model.alertTone
        }

        Column {
            objectName: "frameChoice"
            visible: !root.model.showsAlert
            anchors.horizontalCenter: parent.horizontalCenter
            y: 238

            Flickable {
                id: chipRow
                objectName: "categoryChipRow"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 755
                height: 38
                contentWidth: chipStrip.width
                contentHeight: height
                flickableDirection: Flickable.HorizontalFlick
                // Scrolls and bounces only when the chips are wider than the row.
                interactive: chipStrip.implicitWidth > width
                boundsBehavior: Flickable.DragAndOvershootBounds
                clip: true

                Item {
                    id: chipStrip
                    implicitWidth: chips.width + 8
                    width: Math.max(implicitWidth, chipRow.width)
                    height: chipRow.height

                    Row {
                        id: chips
                        anchors.centerIn: parent
                        spacing: 8

                        Repeater {
                            model: root.model.chips

                            // The chip drawn at 0.675 of its natural size.
                            PixelInstanceScale {
                                id: chipScale
                                required property int index
                                required property string categoryId
                                required property string title
                                required property bool isSelected

                                anchors.verticalCenter: parent.verticalCenter
                                factor: 0.675
                                designSize: Qt.size(chip.implicitWidth, chip.implicitHeight)

                                PixelChip {
                                    id: chip
                                    objectName: "categoryChip" + chipScale.index
                                    minWidth: 200
                                    text: chipScale.title
                                    // The model decides: a tap on the chosen chip keeps it on.
                                    checkable: false
                                    checked: chipScale.isSelected
                                    onClicked: {
                                        if (!chipScale.isSelected)
                                            root.model.selectCategory(chipScale.categoryId)
                                    }
                                }
                            }
                        }
                    }
                }
            }

            Item { width: 1; height: 24 }

            Item {
                id: carousel
                objectName: "frameCarousel"
                anchors.horizontalCenter: parent.horizontalCenter
                width: FrameCarouselRules.width
                height: FrameCarouselRules.height

                // The fractional index at the centre, and where it is headed.
                property real position: 0
                property real target: 0
                // The position when the current drag began; NaN while none is under way.
                property real dragStart: NaN
                // The finger's last translation and speed of the current drag.
                property real dragTranslation: 0
                property real dragVelocity: 0
                readonly property int count: root.model.frames.count
                readonly property bool dragging: !isNaN(dragStart)

                function stopSprings() {
                    settleSpring.stop()
                    followSpring.stop()
                }

                // Brings an index to the centre and makes it the selection.
                function settle(index) {
                    const settled = FrameCarouselRules.settleIndex(index, count)
                    if (settled < 0)
                        return
                    stopSprings()
                    target = settled
                    settleSpring.to = settled
                    settleSpring.start()
                    root.model.select(settled)
                }

                // The model's selection moved elsewhere (category, screen reader, load).
                function follow() {
                    const selected = root.model.selectedIndex
                    if (dragging || selected < 0 || !FrameCarouselRules.needsFollow(target, selected))
                        return
                    stopSprings()
                    target = selected
                    followSpring.to = selected
                    followSpring.start()
                }

                Component.onCompleted: {
                    position = Math.max(0, root.model.selectedIndex)
                    target = position
                }

                Connections {
                    target: root.model
                    function onSelectedIndexChanged() { carousel.follow() }
                }

                NumberAnimation {
                    id: settleSpring
                    target: carousel
                    property: "position"
                    duration: KilapoMotion.springDuration(FrameCarouselRules.settleResponse,
                                                          FrameCarouselRules.settleDamping)
                    easing: KilapoMotion.spring(FrameCarouselRules.settleResponse,
                                                FrameCarouselRules.settleDamping)
                }

                NumberAnimation {
                    id: followSpring
                    target: carousel
                    property: "position"
                    duration: KilapoMotion.springDuration(FrameCarouselRules.followResponse,
                                                          FrameCarouselRules.followDamping)
                    easing: KilapoMotion.spring(FrameCarouselRules.followResponse,
                                                FrameCarouselRules.followDamping)
                }

                // The finger moves the position directly; a release settles where it points.
                DragHandler {
                    id: drag
                    objectName: "carouselDrag"
                    target: null
                    xAxis.enabled: true
                    yAxis.enabled: false
                    dragThreshold: FrameCarouselRules.dragThreshold

                    onActiveChanged: {
                        if (active) {
                            carousel.stopSprings()
                            carousel.dragTranslation = 0
                            carousel.dragVelocity = 0
                            carousel.dragStart = carousel.position
                            return
                        }
                        const start = carousel.dragging ? carousel.dragStart : carousel.position
                        carousel.dragStart = NaN
                        carousel.settle(FrameCarouselRules.releaseTarget(
                                            start, carousel.dragTranslation,
                                            carousel.dragVelocity, carousel.count))
                    }
                    onActiveTranslationChanged: {
                        if (!active || !carousel.dragging)
                            return
                        carousel.dragTranslation = activeTranslation.x
                        carousel.position = FrameCarouselRules.dragPosition(
                                    carousel.dragStart, activeTranslation.x, carousel.count)
                        carousel.target = carousel.position
                    }
                    onCentroidChanged: {
                        if (active)
                            carousel.dragVelocity = centroid.velocity.x
                    }
                }

                Accessible.role: Accessible.List
                Accessible.name: root.model.stepTitle
                Accessible.onIncreaseAction: root.model.move(1)
                Accessible.onDecreaseAction: root.model.move(-1)

                Repeater {
                    model: root.model.frames

                    // Only items within three and a half places exist.
                    Loader {
                        id: slot
                        required property int index
                        required property string name
                        required property size frameSize
                        required property var frameSlots
                        required property var overlay
                        required property string accessibleLabel

                        readonly property real relative: index - carousel.position

                        objectName: "frameItem" + index
                        active: FrameCarouselRules.isBuilt(relative)
                        x: (carousel.width - FrameCarouselRules.itemWidth) / 2
                           + FrameCarouselRules.offsetAt(relative)
                        width: FrameCarouselRules.itemWidth
                        height: FrameCarouselRules.itemHeight
                        scale: FrameCarouselRules.scaleAt(relative)
                        opacity: FrameCarouselRules.opacityAt(relative)
                        z: FrameCarouselRules.zAt(relative)

                        sourceComponent: Item {
                            Accessible.role: Accessible.Button
                            Accessible.name: slot.accessibleLabel
                            Accessible.selectable: true
                            Accessible.selected: root.model.selectedIndex === slot.index
                            Accessible.onPressAction: carousel.settle(slot.index)

                            // The frame fitted to the box at its own proportions.
                            FramePreview {
                                anchors.fill: parent
                                frameSize: slot.frameSize
                                frameSlots: slot.frameSlots
                                overlay: slot.overlay
                                showsNumbers: false
                                showsSlotLabels: false
                                mirrorsPhotos: false
                                Accessible.ignored: true
                            }

                            Rectangle {
                                anchors.fill: parent
                                color: "transparent"
                                border.width: 1.2
                                border.color: KilapoColor.primaryAction
                                Accessible.ignored: true
                            }

                            TapHandler {
                                onTapped: carousel.settle(slot.index)
                            }
                        }
                    }
                }
            }

            Item { width: 1; height: 32 }

            PixelButton {
                objectName: "continueButton"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 401
                text: root.model.continueTitle
                variant: KilapoButton.Primary
                fullWidth: true
                enabled: root.model.canContinue
                loading: root.model.isSaving
                onClicked: root.model.startSubmit()
            }

            Item { width: 1; height: 8; visible: saveError.visible }

            KilapoText {
                id: saveError
                objectName: "saveError"
                visible: root.model.saveFailed
                anchors.horizontalCenter: parent.horizontalCenter
                text: root.model.saveErrorText
                family: "pixel"
                scale: "paragraphSmall"
                weight: "regular"
                color: KilapoColor.negative
            }
        }
    }

    // The paid time ran out before a frame was saved.
    Item {
        objectName: "frameTimeUpState"
        anchors.fill: parent
        opacity: root.timedOut ? 1 : 0
        visible: opacity > 0
        enabled: root.timedOut

        Behavior on opacity {
            NumberAnimation { duration: 200; easing: KilapoMotion.easeOut }
        }

        CustomerScreenDecoration {
            anchors.fill: parent
            step: SessionStep.SessionStep.frame
            stepTitle: root.model.stepTitle
            mascot: ""
            title: root.model.timeUpTitle
            deadline: null
            showsStepBar: true
            showsTitle: true
        }

        CustomerFailureView {
            anchors.fill: parent
            message: root.model.timeUpMessage
            retryTitle: null
            retryAction: null
            restartTitle: root.model.restartTitle
            restartAction: () => root.model.restart()
        }
    }
}
