import QtQuick
import Kilapo.DesignSystem
import Kilapo.Features.SetupWizard

// One row of the brand panel's step list: a numbered (or ticked) circle and two lines.
Row {
    id: root

    property int number: 1
    property string title
    property string detail
    property int stepState: OnboardingSteps.Pending
    readonly property bool isCurrent: stepState === OnboardingSteps.Current
    readonly property bool isComplete: stepState === OnboardingSteps.Complete

    spacing: 16
    Accessible.role: Accessible.StaticText
    Accessible.name: title + ", " + detail
    Accessible.description: isCurrent ? "Current step" : (isComplete ? "Done" : "")

    Rectangle {
        objectName: "indicator"
        width: 32
        height: 32
        radius: 16
        color: root.isCurrent ? KilapoColor.onPrimary
                              : (root.isComplete ? KilapoColor.accent : "transparent")
        border.width: root.isCurrent || root.isComplete ? 0 : 2
        border.color: KilapoColor.primary.shade3

        KilapoText {
            objectName: "number"
            anchors.centerIn: parent
            visible: !root.isComplete
            text: root.number
            family: "flat"
            scale: "paragraphMedium"
            weight: "bold"
            color: root.isCurrent ? KilapoColor.brand : KilapoColor.primary.shade1
        }

        SymbolIcon {
            objectName: "check"
            anchors.centerIn: parent
            visible: root.isComplete
            width: 14
            height: 14
            name: "checkmark"
            color: KilapoColor.ink
        }
    }

    Column {
        spacing: 4
        width: 240

        KilapoText {
            width: parent.width
            text: root.title
            family: "flat"
            scale: "paragraphMedium"
            weight: "semibold"
            color: root.stepState === OnboardingSteps.Pending ? KilapoColor.primary.shade1
                                                          : KilapoColor.onPrimary
            wrapMode: Text.Wrap
        }

        KilapoText {
            width: parent.width
            text: root.detail
            family: "flat"
            scale: "paragraphSmall"
            weight: "regular"
            color: KilapoColor.primary.shade1
            wrapMode: Text.Wrap
        }
    }
}
