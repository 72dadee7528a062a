import QtQuick
import Kilapo.DesignSystem
import Kilapo.Features.Common
import Kilapo.Features.Capture
import Kilapo.Features.SessionFlow
import Kilapo.Features.Review

// The review step: the controls on the left (a carousel of the ten filters with live
// previews, "Mirror" and "Sempurna"), the frame with the photos on the right with a retake
// chip on each slot. Every choice and action belongs to the view model; the screen lays out
// its state and turns gestures into calls.
Item {
    id: root

    // Lives as long as the review step stays in the customer path.
    required property ReviewViewModel model

    objectName: "reviewView"

    onVisibleChanged: if (visible) root.model.startLoading()
    Component.onCompleted: if (visible) root.model.startLoading()

    CustomerScreenDecoration {
        anchors.fill: parent
        step: SessionStep.SessionStep.review
        stepTitle: root.model.stepTitle
        mascot: ""
        title: null
        deadline: root.model.deadline === undefined ? null : root.model.deadline
        showsStepBar: true
        showsTitle: true
    }

    Row {
        objectName: "reviewRow"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 255
        spacing: 100

        // The control column: designed at 405 × 512 and drawn at 0.739, 51.4 below the top.
        Item {
            id: controls
            objectName: "reviewControls"
            width: scaledControls.width
            height: 51.4 + scaledControls.height

            PixelInstanceScale {
                id: scaledControls
                y: 51.4
                factor: 0.739
                designSize: Qt.size(405, 512)

                Item {
                    width: 405
                    height: 512

                    Column {
                        width: 405

                        // The filter card.
                        PixelSurface {
                            objectName: "filterPanel"
                            width: 405
                            height: 370
                            fill: KilapoColor.surfaceRaised
                            stroke: KilapoColor.ink
                            raised: false
                            focusRing: null

                            KilapoText {
                                id: heading
                                objectName: "filterHeading"
                                y: 44.3
                                width: parent.width
                                horizontalAlignment: Text.AlignHCenter
                                text: root.model.heading
                                family: "pixel"
                                scale: "paragraphLarge"
                                weight: "bold"
                                color: KilapoColor.ink
                                Accessible.role: Accessible.Heading
                                Accessible.name: text
                            }

                            Item {
                                id: carousel
                                objectName: "filterCarousel"
                                anchors.horizontalCenter: parent.horizontalCenter
                                y: heading.y + heading.height + 26.4
                                width: FilterCarouselRules.width
                                height: FilterCarouselRules.height
                                clip: true

                                // The fractional filter index at the centre, and where it is
                                // headed.
                                property real position: 0
                                property real target: 0
                                // The position when the current drag began; NaN while none.
                                property real dragStart: NaN
                                property real dragTranslation: 0
                                property real dragVelocity: 0
                                // Window pixels per point of the carousel: the handler speaks
                                // in the first, the pitch is in the second.
                                property real pointScale: 1
                                readonly property int count: root.model.filterCount
                                readonly property bool dragging: !isNaN(dragStart)

                                function stopSprings() {
                                    settleSpring.stop()
                                    followSpring.stop()
                                }

                                function settle(index) {
                                    const settled = FilterCarouselRules.settleIndex(index, count)
                                    if (settled < 0)
                                        return
                                    stopSprings()
                                    target = settled
                                    settleSpring.to = settled
                                    settleSpring.start()
                                    root.model.select(settled)
                                }

                                function follow() {
                                    const selected = root.model.selectedIndex
                                    if (dragging
                                            || !FilterCarouselRules.needsFollow(target, selected))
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
                                    duration: KilapoMotion.springDuration(
                                                  FilterCarouselRules.settleResponse,
                                                  FilterCarouselRules.settleDamping)
                                    easing: KilapoMotion.spring(FilterCarouselRules.settleResponse,
                                                                FilterCarouselRules.settleDamping)
                                }

                                NumberAnimation {
                                    id: followSpring
                                    target: carousel
                                    property: "position"
                                    duration: KilapoMotion.springDuration(
                                                  FilterCarouselRules.followResponse,
                                                  FilterCarouselRules.followDamping)
                                    easing: KilapoMotion.spring(FilterCarouselRules.followResponse,
                                                                FilterCarouselRules.followDamping)
                                }

                                DragHandler {
                                    objectName: "filterDrag"
                                    target: null
                                    xAxis.enabled: true
                                    yAxis.enabled: false
                                    dragThreshold: FilterCarouselRules.dragThreshold

                                    onActiveChanged: {
                                        if (active) {
                                            carousel.stopSprings()
                                            carousel.pointScale =
                                                    carousel.mapToItem(null, 1, 0).x
                                                    - carousel.mapToItem(null, 0, 0).x
                                            carousel.dragTranslation = 0
                                            carousel.dragVelocity = 0
                                            carousel.dragStart = carousel.position
                                            return
                                        }
                                        const start = carousel.dragging ? carousel.dragStart
                                                                        : carousel.position
                                        carousel.dragStart = NaN
                                        carousel.settle(FilterCarouselRules.releaseTarget(
                                                            start, carousel.dragTranslation,
                                                            carousel.dragVelocity, carousel.count))
                                    }
                                    onActiveTranslationChanged: {
                                        if (!active || !carousel.dragging)
                                            return
                                        carousel.dragTranslation =
                                                activeTranslation.x / carousel.pointScale
                                        carousel.position = FilterCarouselRules.dragPosition(
                                                    carousel.dragStart, carousel.dragTranslation,
                                                    carousel.count)
                                        carousel.target = carousel.position
                                    }
                                    onCentroidChanged: {
                                        if (active)
                                            carousel.dragVelocity =
                                                    centroid.velocity.x / carousel.pointScale
                                    }
                                }

                                Accessible.role: Accessible.List
                                Accessible.name: root.model.heading
                                Accessible.onIncreaseAction: root.model.select(
                                    FilterCarouselRules.adjusted(root.model.selectedIndex, 1,
                                                                 carousel.count))
                                Accessible.onDecreaseAction: root.model.select(
                                    FilterCarouselRules.adjusted(root.model.selectedIndex, -1,
                                                                 carousel.count))

                                Repeater {
                                    model: root.model.filters

                                    // Only cards within two and a half places exist.
                                    Loader {
                                        id: card
                                        required property int index
                                        required property var modelData

                                        readonly property real relative: index - carousel.position

                                        objectName: "filterCard_" + modelData.id
                                        active: FilterCarouselRules.isBuilt(relative)
                                        x: (carousel.width - width) / 2
                                           + FilterCarouselRules.offsetAt(relative)
                                        width: FilterCarouselRules.cardWidth
                                               * FilterCarouselRules.cardScale
                                        height: FilterCarouselRules.height
                                        scale: FilterCarouselRules.scaleAt(relative)
                                        opacity: FilterCarouselRules.opacityAt(relative)
                                        z: FilterCarouselRules.zAt(relative)

                                        sourceComponent: Item {
                                            Accessible.role: Accessible.Button
                                            Accessible.name: card.modelData.accessibleLabel
                                            Accessible.selectable: true
                                            Accessible.selected:
                                                root.model.selectedIndex === card.index
                                            Accessible.onPressAction: carousel.settle(card.index)

                                            PixelInstanceScale {
                                                factor: FilterCarouselRules.cardScale
                                                designSize: Qt.size(FilterCarouselRules.cardWidth,
                                                                    FilterCarouselRules.cardHeight)
                                                Accessible.ignored: true

                                                PixelLayoutCard {
                                                    caption: card.modelData.name
                                                    actionLabel: null
                                                    isSelected: false
                                                    size: Qt.size(FilterCarouselRules.cardWidth,
                                                                  FilterCarouselRules.cardHeight)

                                                    // The card's preview area, the frame 28 in
                                                    // from its top and bottom.
                                                    Item {
                                                        width: parent && parent.parent
                                                               ? parent.parent.width : 0
                                                        height: parent && parent.parent
                                                                ? parent.parent.height : 0

                                                        FramePreview {
                                                            visible: root.model.hasFrame
                                                            y: 28
                                                            width: parent.width
                                                            height: Math.max(0, parent.height - 56)
                                                            frameSize: root.model.frameSize
                                                            frameSlots: root.model.frameSlots
                                                            overlay: root.model.overlay
                                                            showsNumbers: false
                                                            showsSlotLabels: false
                                                            photos: root.model.filtered[
                                                                        card.modelData.id] || ({})
                                                            mirrorsPhotos: root.model.mirrored
                                                        }
                                                    }
                                                }
                                            }

                                            TapHandler {
                                                onTapped: carousel.settle(card.index)
                                            }
                                        }
                                    }
                                }
                            }
                        }

                        Item { width: 1; height: 2.8 }

                        PixelSwitch {
                            id: mirrorSwitch
                            objectName: "mirrorSwitch"
                            x: -8
                            width: 405 + 16
                            text: root.model.mirrorTitle
                            labelLeading: true
                            onToggled: root.model.setMirrored(checked)
                        }
                        // A flip sets `checked` itself; the model's value wins after every change.
                        Binding {
                            target: mirrorSwitch
                            property: "checked"
                            value: root.model.mirrored
                        }

                        Item { width: 1; height: 8.2 }

                        PixelButton {
                            objectName: "finishButton"
                            width: 405
                            text: root.model.finishTitle
                            variant: KilapoButton.Primary
                            fullWidth: true
                            loading: root.model.isSaving
                            onClicked: root.model.startFinish()
                        }
                    }
                }
            }

            // Lies on the column's top edge; takes no touches.
            MascotOverlayView {
                objectName: "reviewMascot"
                x: 65.6
                y: scaledControls.y - 108.1
                width: 142.7
                height: 142.7
                pose: "rebahan"
                enabled: false
            }

            KilapoText {
                objectName: "saveError"
                visible: root.model.saveFailed
                anchors.horizontalCenter: parent.horizontalCenter
                y: parent.height - height + 24
                text: root.model.saveErrorText
                family: "pixel"
                scale: "paragraphSmall"
                weight: "regular"
                color: KilapoColor.negative
            }
        }

        // The frame with the chosen filter's photos.
        Item {
            id: framePanel
            objectName: "framePanel"
            width: 318
            height: 481

            Rectangle {
                objectName: "framePlaceholder"
                visible: !root.model.hasFrame
                anchors.fill: parent
                color: KilapoColor.infoBackground
            }

            // The frame drawn at its own proportions, centred; the chips lie over exactly
            // that drawing so each sits on its own slot whatever the frame's shape.
            Item {
                id: frameDrawing
                objectName: "frameDrawing"
                visible: root.model.hasFrame
                readonly property size frameSize: root.model.frameSize
                readonly property real fit: frameSize.width > 0 && frameSize.height > 0
                                            ? Math.min(framePanel.width / frameSize.width,
                                                       framePanel.height / frameSize.height)
                                            : 0
                width: frameSize.width * fit
                height: frameSize.height * fit
                anchors.centerIn: parent

                FramePreview {
                    id: panelPreview
                    objectName: "framePreview"
                    anchors.fill: parent
                    frameSize: root.model.frameSize
                    frameSlots: root.model.frameSlots
                    overlay: root.model.overlay
                    showsNumbers: false
                    showsSlotLabels: true
                    photos: root.model.photos
                    mirrorsPhotos: root.model.mirrored

                    // A new filter eases in.
                    Connections {
                        target: root.model
                        function onSelectedIndexChanged() { filterFade.restart() }
                    }
                    NumberAnimation {
                        id: filterFade
                        target: panelPreview
                        property: "opacity"
                        from: 0.4
                        to: 1
                        duration: 200
                        easing: KilapoMotion.easeOut
                    }
                }

                SlotRetakeChips {
                    id: retakeChips
                    // The last slots offered, so the chips fade out rather than vanish.
                    property var offered: []

                    objectName: "retakeChips"
                    anchors.fill: parent
                    frameSlots: root.model.frameSlots
                    slots: offered
                    opacity: root.model.retakeSlots.length > 0 ? 1 : 0
                    visible: opacity > 0
                    enabled: root.model.retakeSlots.length > 0
                    onRetake: slot => root.model.retake(slot)

                    Behavior on opacity {
                        NumberAnimation { duration: 200; easing: KilapoMotion.easeOut }
                    }
                    Component.onCompleted: offered = root.model.retakeSlots
                    Connections {
                        target: root.model
                        function onRetakeSlotsChanged() {
                            if (root.model.retakeSlots.length > 0)
                                retakeChips.offered = root.model.retakeSlots
                        }
                    }
                }
            }

            Rectangle {
                objectName: "frameBorder"
                anchors.fill: parent
                color: "transparent"
                border.width: 1.6
                border.color: KilapoColor.primaryAction
            }
        }
    }
}
