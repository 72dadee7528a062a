import QtQuick
import Kilapo.Features.SessionFlow

// One entry of the customer stack: the step's screen with a view model made for this visit.
// The model belongs to this item and is deleted with it, when the step leaves the path.
Item {
    id: host

    required property int step
    required property CustomerScreenSource screens
    readonly property QtObject model: screens.makeModel(step, host)
    readonly property Item screen: loader.item

    objectName: "customerStep" + step

    Loader {
        id: loader
        anchors.fill: parent
        Component.onCompleted: setSource(host.screens.screenUrl(host.step), { model: host.model })
    }
}
