import QtQuick

// Keeps the field being typed in on screen above the on-screen keyboard. Put one beside a
// Flickable that holds fields: while the keyboard covers part of the flickable, that much room
// is added under its content, and the flickable scrolls so the focused field (with `margin`
// around it) lies in the part the keyboard leaves free. When the keyboard goes, the room goes
// and the flickable scrolls back within its content.
Item {
    id: root

    required property Flickable flickable
    property real margin: 24
    // How much of the flickable's height the keyboard covers now.
    property real covered: 0

    visible: false

    // The keyboard's top edge in the window, or the window's bottom while it is down.
    function keyboardTop() {
        const rect = Qt.inputMethod.keyboardRectangle
        if (!Qt.inputMethod.visible || rect.height <= 0)
            return Infinity
        return rect.y
    }

    function measure() {
        if (!root.flickable || !root.flickable.visible || !root.Window.window)
            return 0
        const top = root.flickable.mapToItem(null, 0, 0).y
        const bottom = top + root.flickable.height
        return Math.max(0, Math.min(root.flickable.height, bottom - root.keyboardTop()))
    }

    function isInside(item) {
        for (let up = item; up; up = up.parent) {
            if (up === root.flickable.contentItem)
                return true
        }
        return false
    }

    // Where the flickable's content should stand so that `item` is clear of the keyboard.
    function targetY(item) {
        const view = root.flickable
        const free = view.height - root.covered
        const top = item.mapToItem(view.contentItem, 0, 0).y - root.margin
        const bottom = item.mapToItem(view.contentItem, 0, item.height).y + root.margin
        const lowest = Math.max(0, view.contentHeight + root.covered - view.height)
        if (bottom > view.contentY + free)
            return Math.min(lowest, bottom - free)
        if (top < view.contentY)
            return Math.max(0, top)
        return Math.min(view.contentY, lowest)
    }

    // Scrolls so the focused item inside the flickable is clear of the keyboard.
    function reveal() {
        if (!root.flickable)
            return
        root.covered = root.measure()
        root.flickable.bottomMargin = root.covered
        const item = root.Window.activeFocusItem
        if (item && root.isInside(item))
            root.flickable.contentY = root.targetY(item)
        else
            root.flickable.returnToBounds()
    }

    // Once what moved has been laid out.
    function refresh() {
        Qt.callLater(root.reveal)
    }

    Connections {
        target: Qt.inputMethod
        function onVisibleChanged() { root.refresh() }
        function onKeyboardRectangleChanged() { root.refresh() }
    }

    Connections {
        target: root.Window.window
        ignoreUnknownSignals: true
        function onActiveFocusItemChanged() { root.refresh() }
    }

    Connections {
        target: root.flickable
        function onHeightChanged() { root.refresh() }
        function onContentHeightChanged() { root.refresh() }
    }
}
