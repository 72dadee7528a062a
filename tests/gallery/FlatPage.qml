import QtQuick
import QtQuick.Layouts
import Kilapo.DesignSystem

// The staff controls: flat buttons, text fields, cards and status badges.
Item {
    Column {
        x: 32
        y: 24
        spacing: 14

        Row {
            spacing: 20
            GalleryCaption { width: 80; text: "" }
            GalleryCaption { width: 100; text: "normal" }
            GalleryCaption { width: 100; text: "pressed" }
            GalleryCaption { width: 100; text: "disabled" }
            GalleryCaption { width: 170; text: "loading" }
            GalleryCaption { width: 120; text: "with icon" }
            GalleryCaption { text: "hovered in tests" }
        }

        Repeater {
            model: ["primary", "secondary", "ghost", "danger"]

            delegate: Row {
                required property string modelData
                spacing: 20
                GalleryCaption { width: 80; text: modelData; anchors.verticalCenter: parent.verticalCenter }
                FlatButton { width: 100; objectName: modelData + "FlatNormal"; text: "Save"; variant: modelData }
                FlatButton { width: 100; objectName: modelData + "FlatPressed"; text: "Save"; variant: modelData; down: true }
                FlatButton { width: 100; objectName: modelData + "FlatDisabled"; text: "Save"; variant: modelData; enabled: false }
                FlatButton { width: 170; objectName: modelData + "FlatLoading"; text: "Saving"; variant: modelData; loading: true }
                FlatButton { width: 120; text: "Next"; variant: modelData; iconName: "arrow" }
                FlatButton { objectName: modelData + "FlatHoverTarget"; text: "Point here"; variant: modelData }
            }
        }
    }

    Column {
        x: 32
        y: 310
        width: 640
        spacing: 10

        GalleryCaption { text: "full width; a title too long for 220 pt" }
        FlatButton { objectName: "flatFullWidth"; width: 640; fullWidth: true; text: "Connect Google Drive" }
        FlatButton { objectName: "flatTruncated"; width: 220; text: "Disconnect the Google Drive account now" }

        GalleryCaption { text: "FlatStatusBadge: five tones, and one cut to 120 pt" }
        Row {
            spacing: 12
            FlatStatusBadge { objectName: "badgeInfo"; title: "Uploading"; tone: "info" }
            FlatStatusBadge { title: "Uploaded"; tone: "success" }
            FlatStatusBadge { title: "Pending"; tone: "warning" }
            FlatStatusBadge { objectName: "badgeError"; title: "Failed"; tone: "error" }
            FlatStatusBadge { objectName: "badgeNeutral"; title: "None"; tone: "neutral" }
            FlatStatusBadge { objectName: "badgeCut"; width: 120; title: "Waiting for the connection"; tone: "info" }
        }

        GalleryCaption { text: "FlatCard: padding 24 and padding 0, always full width" }
        FlatCard {
            objectName: "cardPadded"
            width: 640
            padding: 24
            KilapoText { text: "Sessions today"; family: "flat"; scale: "paragraphMedium"; weight: "semibold" }
        }
        FlatCard {
            objectName: "cardTight"
            width: 640
            padding: 0
            Rectangle { objectName: "cardTightContent"; width: 120; height: 32; color: KilapoColor.primary.shade2 }
        }
    }

    Column {
        x: 700
        y: 310
        width: 620
        spacing: 14

        FlatTextField { objectName: "fieldPlain"; width: 300; title: "Package name"; prompt: "e.g. Basic" }
        Row {
            spacing: 20
            FlatTextField { objectName: "fieldFocused"; width: 300; title: "Focused"; text: "Premium"; Component.onCompleted: input.forceActiveFocus() }
            FlatTextField { objectName: "fieldErrorFocused"; width: 300; title: "Price"; text: "abc"; validation: "error"; helper: "Enter a whole number of Rupiah."; enabled: true }
        }
        Row {
            spacing: 20
            FlatTextField { objectName: "fieldError"; width: 300; title: "Label"; text: ""; prompt: "Required"; validation: "error"; helper: "Enter a label." }
            FlatTextField { objectName: "fieldSuccess"; width: 300; title: "E-mail"; text: "staff@kilapo.id"; validation: "success" }
        }
        Row {
            spacing: 20
            FlatTextField { objectName: "fieldDisabled"; width: 300; title: "Disabled"; text: "Fixed value"; enabled: false; helper: "Set when the booth was built." }
            FlatTextField { objectName: "fieldSecret"; width: 300; title: "Admin password"; text: "kilapo-2024"; isSecure: true; helper: "At least 8 characters." }
        }
        FlatTextField { objectName: "fieldRevealed"; width: 300; title: "Revealed password"; text: "kilapo-2024"; isSecure: true; isRevealed: true }
    }
}
