import QtQuick
import Kilapo.DesignSystem
import Kilapo.Features.SessionFlow

// The booth between sessions: the logo, the waving mascot and a pulsing invitation over the
// hills. A touch anywhere starts a session; "Admin" at the top-trailing corner asks for the
// staff area and starts nothing. Draws its own page: no step bar, title or timer.
Item {
    id: root

    signal startRequested()
    signal adminRequested()

    objectName: "standbyView"

    // The named action assistive technologies offer for the whole screen.
    Accessible.role: Accessible.Pane
    Accessible.name: "Mulai sesi"
    Accessible.onPressAction: root.startRequested()

    Rectangle {
        anchors.fill: parent
        color: KilapoColor.surfaceRaised
    }

    PixelHillsBackdrop {
        anchors.fill: parent
    }

    Column {
        objectName: "standbyContent"
        anchors.centerIn: parent
        spacing: 32

        KilapoLogo {
            objectName: "standbyLogo"
            anchors.horizontalCenter: parent.horizontalCenter
            height: 160
            // The vertical lockup's picture is 560 × 384.
            width: height * 560 / 384
            lockup: KilapoLogoLockup.Vertical
            tone: KilapoLogoTone.Blue
        }

        // The 432-pt mascot reaches 116 pt into the logo's space and 39 pt into the prompt's.
        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 432
            height: 432 - 116 - 39

            MascotView {
                objectName: "standbyMascot"
                y: -116
                width: 432
                height: 432
                pose: "melambaikanTangan"
            }
        }

        KilapoText {
            id: prompt
            objectName: "standbyPrompt"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Tekan di mana saja untuk memulai"
            family: "pixel"
            scale: "paragraphLarge"
            weight: "bold"
            color: KilapoColor.primary.shade7

            opacity: pulse.opacity

            // Runs only while the screen is shown: covered by a later step or by the admin
            // area, it holds still and costs nothing.
            PromptPulse {
                id: pulse
                objectName: "promptPulse"
                running: root.visible
            }
        }
    }

    // Everything, transparent areas and the screen's edges included, takes the tap; the
    // admin button above it keeps its own.
    TapHandler {
        objectName: "standbyTap"
        onTapped: root.startRequested()
    }

    PixelButton {
        objectName: "adminButton"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 16
        text: "Admin"
        variant: KilapoButton.Ghost
        fullWidth: false
        onClicked: root.adminRequested()
    }
}
