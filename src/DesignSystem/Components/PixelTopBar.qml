import QtQuick
import Kilapo.DesignSystem

// The customer screens' brand strip, 88 pt high: the logo and a session id or the offer of
// help, or (brand mode) the version opposite the logo.
Rectangle {
    id: root

    // A PixelTopBarMode.
    property int mode: PixelTopBarMode.Brand
    // The session id (session mode) or the version (brand mode).
    property string modeText: ""
    property bool showsBackground: true
    readonly property string infoText: PixelTopBarStyle.infoText(mode, modeText)
    readonly property bool logoLeads: PixelTopBarStyle.logoLeads(mode)

    implicitWidth: 1366
    height: 88
    color: showsBackground ? KilapoColor.onPrimary : "transparent"

    KilapoLogo {
        objectName: "logo"
        x: root.logoLeads ? 16 : root.width - 16 - width
        anchors.verticalCenter: parent.verticalCenter
        width: 190.424
        height: 47.42
        lockup: KilapoLogoLockup.Horizontal
        tone: KilapoLogoTone.Blue
    }

    Row {
        objectName: "info"
        visible: root.mode !== PixelTopBarMode.Brand
        x: 16 + 190.424 + 24
        anchors.verticalCenter: parent.verticalCenter
        width: 520
        spacing: 24

        KilapoText {
            objectName: "infoText"
            anchors.verticalCenter: parent.verticalCenter
            width: 360
            text: root.infoText
            family: "pixel"
            scale: "paragraphMedium"
            weight: "regular"
            opticalCenter: true
            color: KilapoColor.muted
            maximumLineCount: 1
            elide: Text.ElideRight
        }

        PixelIcon {
            objectName: "infoIcon"
            anchors.verticalCenter: parent.verticalCenter
            name: "info"
            size: 24
            color: KilapoColor.primaryAction
        }
    }

    KilapoText {
        objectName: "version"
        visible: root.mode === PixelTopBarMode.Brand
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        text: root.infoText
        family: "pixel"
        scale: "paragraphMedium"
        weight: "regular"
        opticalCenter: true
        color: KilapoColor.muted
    }
}
