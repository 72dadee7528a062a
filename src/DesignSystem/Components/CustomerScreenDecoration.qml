import QtQuick
import Kilapo.DesignSystem

// The frame behind every customer screen: white page, pixel hills, an optional mascot at the
// lower left, the step bar, the session time left and the headline at the top, and the brand
// bar with the short version along the bottom. The screen lays its content over it.
Item {
    id: root

    // The screen's session step, by its ordinal in the session's step order.
    property int step: 0
    // That step's own title, shown when no title is given.
    property string stepTitle: ""
    // A Mascot value name, or empty for no mascot.
    property string mascot: ""
    // A headline, or null for the step's title.
    property var title: null
    // The end of the paid session as a Date, or null for no timer.
    property var deadline: null
    property bool showsStepBar: true
    property bool showsTitle: true
    readonly property bool hasDeadline: deadline !== null && deadline !== undefined
    property int remainingSeconds: 0

    function refreshRemaining() {
        // The deadline itself, not hasDeadline: its binding may not have caught up yet.
        if (deadline !== null && deadline !== undefined)
            remainingSeconds = PixelSessionTimerRules.remainingSeconds(deadline, new Date())
    }

    onDeadlineChanged: refreshRemaining()
    Component.onCompleted: refreshRemaining()

    Timer {
        running: root.hasDeadline && root.visible
        interval: 1000
        repeat: true
        onTriggered: root.refreshRemaining()
    }

    Rectangle {
        anchors.fill: parent
        color: KilapoColor.surfaceRaised
    }

    PixelHillsBackdrop {
        anchors.fill: parent
    }

    Item {
        objectName: "mascotLayer"
        visible: root.mascot !== ""
        anchors.fill: parent

        MascotView {
            x: -171
            y: parent.height - height + 100
            width: 1024
            height: 1024
            pose: root.mascot
        }
    }

    Column {
        x: 5
        y: 16
        width: root.width - 10
        spacing: 16

        PixelStepBar {
            objectName: "stepBar"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, 1184, parent.width)
            steps: SessionStepProgress.progressLabels
            currentIndex: SessionStepProgress.currentIndex(root.step)
            errorIndex: null
            showsStatus: false
            opacity: root.showsStepBar ? 1 : 0
            Accessible.ignored: !root.showsStepBar
        }

        // The timer sits right under the bar (cancelling the column's spacing) and keeps
        // 16 pt below it.
        Item {
            visible: root.hasDeadline
            anchors.horizontalCenter: parent.horizontalCenter
            width: timer.width
            height: timer.height

            PixelSessionTimer {
                id: timer
                objectName: "sessionTimer"
                y: -16
                seconds: root.remainingSeconds
            }
        }

        KilapoText {
            objectName: "headline"
            visible: root.showsTitle
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.title !== null && root.title !== undefined ? root.title : root.stepTitle
            family: "pixel"
            scale: "headingLarge"
            weight: "bold"
            color: KilapoColor.primary.shade7
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
    }

    PixelTopBar {
        objectName: "brandBar"
        anchors.bottom: parent.bottom
        width: root.width
        mode: PixelTopBarMode.Brand
        modeText: AppVersion.short
        showsBackground: false
    }
}
