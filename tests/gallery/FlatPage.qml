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
            model: [{name: "primary", value: KilapoButton.Primary}, {name: "secondary", value: KilapoButton.Secondary}, {name: "ghost", value: KilapoButton.Ghost}, {name: "danger", value: KilapoButton.Danger}]

            delegate: Row {
                required property var modelData
                spacing: 20
                GalleryCaption { width: 80; text: modelData.name; anchors.verticalCenter: parent.verticalCenter }
                FlatButton { width: 100; objectName: modelData.name + "FlatNormal"; text: "Save"; variant: modelData.value }
                FlatButton { width: 100; objectName: modelData.name + "FlatPressed"; text: "Save"; variant: modelData.value; down: true }
                FlatButton { width: 100; objectName: modelData.name + "FlatDisabled"; text: "Save"; variant: modelData.value; enabled: false }
                FlatButton { width: 170; objectName: modelData.name + "FlatLoading"; text: "Saving"; variant: modelData.value; loading: true }
                FlatButton { width: 120; text: "Next"; variant: modelData.value; iconName: "arrow" }
                FlatButton { objectName: modelData.name + "FlatHoverTarget"; text: "Point here"; variant: modelData.value }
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
            FlatStatusBadge { objectName: "badgeInfo"; title: "Uploading"; tone: KilapoTone.Info }
            FlatStatusBadge { title: "Uploaded"; tone: KilapoTone.Success }
            FlatStatusBadge { title: "Pending"; tone: KilapoTone.Warning }
            FlatStatusBadge { objectName: "badgeError"; title: "Failed"; tone: KilapoTone.Error }
            FlatStatusBadge { objectName: "badgeNeutral"; title: "None"; tone: KilapoTone.Neutral }
            FlatStatusBadge { objectName: "badgeCut"; width: 120; title: "Waiting for the connection"; tone: KilapoTone.Info }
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
            FlatTextField { objectName: "fieldErrorFocused"; width: 300; title: "Price"; text: "abc"; validation: PixelFieldValidation.Error; helper: "Enter a whole number of Rupiah."; enabled: true }
        }
        Row {
            spacing: 20
            FlatTextField { objectName: "fieldError"; width: 300; title: "Label"; text: ""; prompt: "Required"; validation: PixelFieldValidation.Error; helper: "Enter a label." }
            FlatTextField { objectName: "fieldSuccess"; width: 300; title: "E-mail"; text: "staff@kilapo.id"; validation: PixelFieldValidation.Success }
        }
        Row {
            spacing: 20
            FlatTextField { objectName: "fieldDisabled"; width: 300; title: "Disabled"; text: "Fixed value"; enabled: false; helper: "Set when the booth was built." }
            FlatTextField { objectName: "fieldSecret"; width: 300; title: "Admin password"; text: "kilapo-2024"; isSecure: true; helper: "At least 8 characters." }
        }
        FlatTextField { objectName: "fieldRevealed"; width: 300; title: "Revealed password"; text: "kilapo-2024"; isSecure: true; isRevealed: true }

        GalleryCaption { text: "FlatErrorMessage: one line, and one wrapping over two" }
        FlatErrorMessage { objectName: "errorMessage"; width: 620; text: "The booth could not reach the server." }
        FlatErrorMessage { objectName: "errorMessageLong"; width: 300; text: "The admin password is wrong. Try again, or ask whoever set up this booth." }
    }
}
