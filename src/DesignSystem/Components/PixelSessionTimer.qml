import QtQuick
import Kilapo.DesignSystem

// The blue badge with the session time left, as minutes and seconds beside a pixel clock.
// A pure display: its host hands it fresh seconds.
Rectangle {
    id: root

    property int seconds: 0

    color: KilapoColor.primaryAction
    implicitWidth: Math.max(144, row.implicitWidth + 30)
    implicitHeight: Math.max(42, row.implicitHeight + 18)
    width: implicitWidth
    height: implicitHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: "Sisa waktu sesi"
    Accessible.description: PixelSessionTimerRules.spokenValue(seconds)

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 9

        PixelBitmap {
            anchors.verticalCenter: parent.verticalCenter
            width: 21
            height: 21
            name: "pixel-clock"
            tint: KilapoColor.onPrimary
            smooth: false
            Accessible.ignored: true
        }

        // Equal-width digits, so the badge keeps its width as the seconds tick.
        MonospacedDigitsText {
            objectName: "time"
            anchors.verticalCenter: parent.verticalCenter
            text: PixelSessionTimerRules.text(root.seconds)
            family: "pixel"
            scale: "paragraphLarge"
            weight: "regular"
            opticalCenter: true
            color: KilapoColor.onPrimary
            Accessible.ignored: true
        }
    }
}
