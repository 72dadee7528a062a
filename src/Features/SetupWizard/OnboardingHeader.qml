import QtQuick
import Kilapo.DesignSystem
import Kilapo.Features.SetupWizard

// The title and message at the top of a setup card; the message wraps, never cut short.
Column {
    id: root

    property string title
    property string message

    spacing: 8

    KilapoText {
        objectName: "headerTitle"
        width: root.width
        text: root.title
        family: "flat"
        scale: "headingSmall"
        weight: "bold"
        color: KilapoColor.ink
        wrapMode: Text.Wrap
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    KilapoText {
        objectName: "headerMessage"
        width: root.width
        text: root.message
        family: "flat"
        scale: "paragraphMedium"
        weight: "regular"
        color: KilapoColor.muted
        wrapMode: Text.Wrap
    }
}
