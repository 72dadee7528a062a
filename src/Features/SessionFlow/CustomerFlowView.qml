import QtQuick
import QtQuick.Controls
import Kilapo.Features.SessionFlow

// The customer side of the booth: one stack rooted at standby that follows the session
// store's path. On every change it pops to what the old and new paths share and pushes the
// rest, animating only the last move. Each pushed step gets its screen and a new view model
// from the app's screen factory. There is no back control; the customer moves only through
// the screens' own actions on the store.
Item {
    id: root

    required property CustomerScreenSource screens
    readonly property SessionFlowStore flow: screens.flow
    readonly property alias stack: stack

    signal adminRequested()

    objectName: "customerFlowView"

    // While the stack follows the path, its own depth changes are not written back.
    property bool following: false

    function shownSteps() {
        const steps = []
        for (let i = 1; i < stack.depth; ++i)
            steps.push(stack.get(i, StackView.ForceLoad).step)
        return steps
    }

    function follow() {
        const path = root.flow.path
        const shown = shownSteps()
        const common = root.screens.keptEntries(shown, path)
        if (common === shown.length && common === path.length)
            return
        root.following = true
        const pushes = path.length - common
        if (common < shown.length)
            stack.pop(stack.get(common, StackView.ForceLoad),
                      pushes > 0 ? StackView.Immediate : StackView.PopTransition)
        for (let i = common; i < path.length; ++i) {
            const last = i === path.length - 1
            stack.push(hostComponent, { step: path[i], screens: root.screens },
                       last ? StackView.PushTransition : StackView.Immediate)
        }
        root.following = false
    }

    Component {
        id: hostComponent
        CustomerStepHost {}
    }

    // Keeps the session from outliving a customer who walked away before paying.
    CustomerIdleReset {
        flow: root.flow
        paymentEndedUnpaid: stack.currentItem?.model?.nobodyWaits === true
    }

    Connections {
        target: root.flow
        function onPathChanged() { root.follow() }
    }

    StackView {
        id: stack
        objectName: "customerStack"
        anchors.fill: parent

        initialItem: StandbyView {
            onStartRequested: root.flow.beginSession()
            onAdminRequested: root.adminRequested()
        }

        // A pop the stack makes on its own goes back into the store's path.
        onDepthChanged: {
            if (root.following)
                return
            const shown = root.shownSteps()
            if (shown.length < root.flow.path.length)
                root.flow.path = shown
        }
    }

    Component.onCompleted: follow()
}
