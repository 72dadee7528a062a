import QtQuick
import Kilapo.DesignSystem
import Kilapo.Features.AdminShell
import Kilapo.Features.AdminServerStatus

// The server-status page: the badge, the backend's host, the last round trip's latency and
// HTTP status and when it was made, with "Check now". The model checks while the page is
// shown and stops when the page goes.
AdminPage {
    id: root

    required property AdminServerStatusViewModel model

    objectName: "adminServerStatus"
    title: "Server status"
    subtitle: model.subtitle

    Component.onCompleted: model.start()

    actions: FlatButton {
        objectName: "checkNowButton"
        text: "Check now"
        variant: KilapoButton.Secondary
        enabled: root.model.canCheck
        loading: root.model.isChecking
        onClicked: root.model.checkNow()
    }

    KilapoText {
        objectName: "checkUnavailableNote"
        width: parent.width
        visible: text !== ""
        text: root.model.checkUnavailableReason
        family: "flat"
        scale: "paragraphSmall"
        color: KilapoColor.muted
        wrapMode: Text.Wrap
    }

    FlatCard {
        objectName: "statusCard"
        padding: 24

        Grid {
            id: grid
            columns: 2
            columnSpacing: 32
            rowSpacing: 16
            verticalItemAlignment: Grid.AlignVCenter

            KilapoText {
                text: "Status"
                family: "flat"
                scale: "paragraphSmall"
                weight: "semibold"
                color: KilapoColor.muted
            }
            FlatStatusBadge {
                objectName: "statusBadge"
                title: root.model.badgeTitle
                tone: root.model.badgeTone
            }

            // The divider row: drawn across both columns below, without widening them.
            Item { width: 1; height: 1 }
            Item { width: 1; height: 1 }

            KilapoText {
                text: "Server"
                family: "flat"
                scale: "paragraphSmall"
                weight: "semibold"
                color: KilapoColor.muted
            }
            Text {
                objectName: "hostValue"
                text: root.model.host
                textFormat: Text.PlainText
                font.family: "monospace"
                font.pixelSize: 16
                font.weight: Font.Medium
                color: KilapoColor.ink
            }

            KilapoText {
                text: "Latency"
                family: "flat"
                scale: "paragraphSmall"
                weight: "semibold"
                color: KilapoColor.muted
            }
            // Equal-width digits: the value keeps its width from one check to the next.
            MonospacedDigitsText {
                objectName: "latencyValue"
                text: root.model.latencyText
                family: "flat"
                scale: "paragraphMedium"
                weight: "medium"
            }

            KilapoText {
                text: "HTTP status"
                family: "flat"
                scale: "paragraphSmall"
                weight: "semibold"
                color: KilapoColor.muted
            }
            MonospacedDigitsText {
                objectName: "statusCodeValue"
                text: root.model.statusCodeText
                family: "flat"
                scale: "paragraphMedium"
                weight: "medium"
            }

            KilapoText {
                text: "Last checked"
                family: "flat"
                scale: "paragraphSmall"
                weight: "semibold"
                color: KilapoColor.muted
            }
            KilapoText {
                objectName: "lastCheckedValue"
                text: root.model.lastCheckedText
                family: "flat"
                scale: "paragraphMedium"
                weight: "medium"
            }
        }

        Rectangle {
            objectName: "statusDivider"
            // Level with the empty second row of the grid.
            y: grid.children[0].height > grid.children[1].height
               ? grid.children[0].height + 16 : grid.children[1].height + 16
            width: grid.width
            height: 1
            color: KilapoColor.divider
        }
    }

    KilapoText {
        objectName: "statusFootnote"
        width: parent.width
        text: root.model.footnote
        family: "flat"
        scale: "paragraphSmall"
        color: KilapoColor.muted
        wrapMode: Text.Wrap
    }
}
