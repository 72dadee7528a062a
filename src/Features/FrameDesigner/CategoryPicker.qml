import QtQuick
import Kilapo.DesignSystem

// "Category": a menu of the given categories ({id, name, entryTitle}), in the order given,
// that chooses one id. There is no entry for no category.
Column {
    id: root

    // {id, name, entryTitle} per category.
    property var categories: []
    // The chosen id; empty for none.
    property string selection: ""
    readonly property int selectedIndex: categories.findIndex(c => c.id === selection)

    signal picked(string id)

    spacing: 8
    width: 320

    KilapoText {
        text: "Category"
        family: "flat"
        scale: "paragraphSmall"
        weight: "semibold"
        color: KilapoColor.ink
        Accessible.ignored: true
    }

    FlatMenuBox {
        objectName: "categoryPicker"
        width: root.width
        label: root.selectedIndex >= 0 ? root.categories[root.selectedIndex].name
                                       : "Choose a category"
        chevron: "chevron.up.chevron.down"
        entries: root.categories.map(c => c.entryTitle)
        currentIndex: root.selectedIndex
        entryNamePrefix: "categoryOption"
        Accessible.name: "Category, " + label
        onChosen: index => root.picked(root.categories[index].id)
    }
}
