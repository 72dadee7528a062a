import QtQuick
import QtQuick.Templates as T
import Kilapo.DesignSystem

// The customer's star rating: `maximum` sparkle stars 85 × 100 pt, 24 pt apart, lit from the
// first up to `rating`; the chosen star grows to 1.08. A tap chooses its star on a quick
// spring (response 0.2 s, damping 0.85); tapping the chosen star chooses it again (a rating
// is never cleared by a tap). Disabled, the row is drawn at 0.6 and ignores taps.
//
// The host owns the rating: bind `rating` to it and take `ratingSelected` back into its state.
Row {
    id: root

    // 1…maximum selects that star; anything below selects none.
    property int rating: 0
    // At least 1.
    property int maximum: 5

    signal ratingSelected(int rating)

    spacing: 24
    opacity: enabled ? 1 : 0.6
    Accessible.role: Accessible.Grouping
    Accessible.description: PixelRatingRules.ratingValue(rating, maximum)

    Repeater {
        model: Math.max(0, root.maximum)

        T.AbstractButton {
            id: star
            required property int index
            readonly property int number: index + 1
            readonly property bool chosen: number === root.rating
            objectName: "star" + number
            width: 85
            height: 100
            focusPolicy: Qt.NoFocus
            Accessible.role: Accessible.Button
            Accessible.name: PixelRatingRules.starLabel(number)
            Accessible.selectable: true
            Accessible.selected: chosen
            onClicked: {
                root.rating = number
                root.ratingSelected(number)
            }

            SparkleShape {
                objectName: "sparkle"
                anchors.fill: parent
                pinch: 0.82
                color: PixelRatingRules.starColor(star.number, root.rating)
                scale: PixelRatingRules.starScale(star.number, root.rating)

                Behavior on color {
                    ColorAnimation {
                        duration: KilapoMotion.springDuration(0.2, 0.85)
                        easing: KilapoMotion.spring(0.2, 0.85)
                    }
                }
                Behavior on scale {
                    NumberAnimation {
                        duration: KilapoMotion.springDuration(0.2, 0.85)
                        easing: KilapoMotion.spring(0.2, 0.85)
                    }
                }
            }
        }
    }
}
