import QtQuick
import Kilapo.DesignSystem
import Kilapo.Features.AdminFrames
import Kilapo.Features.FrameDesigner

// "Sort by" over the frames grid's orders; choosing one sets the page's order at once.
Column {
    id: root

    required property AdminFramesViewModel model

    spacing: 8
    width: 240

    KilapoText {
        text: "Sort by"
        family: "flat"
        scale: "paragraphSmall"
        weight: "semibold"
        color: KilapoColor.ink
        Accessible.ignored: true
    }

    FlatMenuBox {
        objectName: "sortPicker"
        width: root.width
        label: root.model.sortTitle
        chevron: "chevron.down"
        entries: root.model.sortOptions.map(option => option.title)
        currentIndex: root.model.sortOptions.findIndex(option => option.value === root.model.sort)
        entryNamePrefix: "sortOption"
        Accessible.name: "Sort by, " + root.model.sortTitle
        onChosen: index => root.model.sort = root.model.sortOptions[index].value
    }
}
