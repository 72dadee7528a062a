import QtQuick
import Kilapo.DesignSystem
import Kilapo.Features.SessionFlow

// Holds the place of a step whose screen the booth does not have yet: the decoration with the
// step's headline, and a way back to standby.
Item {
    id: root

    required property CustomerStepStandIn model

    objectName: "customerStandIn"

    CustomerScreenDecoration {
        anchors.fill: parent
        step: root.model.step
        stepTitle: root.model.stepTitle
        mascot: ""
        title: null
        deadline: null
        showsStepBar: true
        showsTitle: true
    }

    PixelButton {
        objectName: "standInRestartButton"
        anchors.centerIn: parent
        width: 401
        text: "Kembali ke awal"
        variant: KilapoButton.Secondary
        onClicked: root.model.restart()
    }
}
