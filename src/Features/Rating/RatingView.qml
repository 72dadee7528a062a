import QtQuick
import Kilapo.DesignSystem
import Kilapo.Features.SessionFlow
import Kilapo.Features.Rating

// The last step: one to five stars and "Kirim"; after the store takes the rating the button
// thanks the customer until the booth goes back to standby. Starts and stops no work itself.
Item {
    id: root

    required property RatingViewModel model

    objectName: "ratingView"

    CustomerScreenDecoration {
        anchors.fill: parent
        step: SessionStep.SessionStep.rating
        stepTitle: root.model.stepTitle
        mascot: ""
        title: null
        deadline: null
        showsStepBar: false
        showsTitle: true
    }

    // The card, with the mascot peeking over its top edge.
    Item {
        objectName: "ratingPanel"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 348
        width: 617
        height: card.height

        PixelDialogCard {
            id: card
            objectName: "ratingCard"
            width: parent.width
            title: root.model.heading
            titleColor: KilapoColor.ink
            message: root.model.message

            Column {
                spacing: 24

                PixelRatingStars {
                    objectName: "ratingStars"
                    anchors.horizontalCenter: parent.horizontalCenter
                    rating: root.model.rating
                    maximum: root.model.maximumRating
                    enabled: !root.model.submitted && !root.model.isSubmitting
                    onRatingSelected: chosen => root.model.rating = chosen
                }

                KilapoText {
                    objectName: "ratingFailure"
                    visible: root.model.submitFailed
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: root.model.failureText
                    family: "pixel"
                    scale: "paragraphSmall"
                    weight: "regular"
                    color: KilapoColor.negative
                }
            }

            actions: [
                PixelButton {
                    objectName: "submitRatingButton"
                    width: 280
                    text: root.model.buttonTitle
                    variant: KilapoButton.Primary
                    fullWidth: true
                    iconName: root.model.submitted ? "check" : "arrow"
                    iconPosition: KilapoButton.Trailing
                    // Greyed only before a star is chosen; while storing and thanking it keeps
                    // its colour but the loading state turns presses away.
                    enabled: root.model.canSubmit || root.model.isSubmitting || root.model.submitted
                    loading: root.model.isSubmitting
                    onClicked: if (root.model.canSubmit) root.model.startSubmit()
                }
            ]
        }

        // Peeks over the card's top edge; takes no touches.
        MascotOverlayView {
            objectName: "ratingMascot"
            x: 164.8
            y: -283.3
            width: 290
            height: 290
            pose: "mengintipAtas"
            enabled: false
        }
    }
}
