import QtQuick
import Kilapo.DesignSystem

// The admin pages' data table: a header row and one row per item, each row followed by a
// divider except the last. Cells are laid out by their columns' widths (flexible columns
// share what the fixed ones and the 24 pt gaps leave) and alignments; a table of fixed
// columns only is as wide as they are, centred. No background, border or scrolling.
Column {
    id: root

    // AdminTableColumn objects, left to right.
    property list<AdminTableColumn> columns
    // A list model (or an array), top to bottom.
    property var model
    readonly property int rowCount: rows.count

    readonly property real gaps: Math.max(0, columns.length - 1) * 24
    readonly property real fixedWidth: {
        let sum = 0
        for (let i = 0; i < columns.length; ++i) {
            if (!isNaN(columns[i].width))
                sum += columns[i].width
        }
        return sum
    }
    readonly property int flexibleCount: {
        let n = 0
        for (let i = 0; i < columns.length; ++i) {
            if (isNaN(columns[i].width))
                ++n
        }
        return n
    }
    readonly property real rowWidth: flexibleCount > 0 ? Math.max(0, width - 16)
                                                       : fixedWidth + gaps
    readonly property real rowX: flexibleCount > 0 ? 8 : Math.max(0, (width - rowWidth) / 2)
    readonly property real flexibleWidth: flexibleCount > 0
                                          ? Math.max(0, (rowWidth - fixedWidth - gaps) / flexibleCount)
                                          : 0

    function columnWidth(i) {
        return isNaN(columns[i].width) ? flexibleWidth : columns[i].width
    }
    function columnX(i) {
        let x = 0
        for (let j = 0; j < i; ++j)
            x += columnWidth(j) + 24
        return x
    }
    function alignedX(i, itemWidth) {
        const free = columnWidth(i) - itemWidth
        if (columns[i].alignment & Qt.AlignRight)
            return free
        if (columns[i].alignment & Qt.AlignHCenter)
            return free / 2
        return 0
    }

    Item {
        objectName: "tableHeader"
        width: root.width
        height: headerCells.height + 12

        Item {
            id: headerCells
            x: root.rowX
            width: root.rowWidth
            height: childrenRect.height

            Repeater {
                model: root.columns.length
                delegate: AdminColumnHeader {
                    required property int index
                    objectName: "columnHeader" + index
                    x: root.columnX(index) + root.alignedX(index, width)
                    width: Math.min(implicitWidth, root.columnWidth(index))
                    text: root.columns[index].title
                }
            }
        }
    }

    Rectangle {
        objectName: "headerDivider"
        width: root.width
        height: 1
        color: KilapoColor.divider
    }

    Repeater {
        id: rows
        model: root.model
        delegate: Column {
            id: rowItem
            required property int index
            required property var model
            objectName: "tableRow" + index
            width: root.width

            Item {
                id: rowContent
                width: root.width
                height: Math.max(60, cells.height)

                Item {
                    id: cells
                    x: root.rowX
                    width: root.rowWidth
                    height: childrenRect.height

                    Repeater {
                        model: root.columns.length
                        delegate: Item {
                            id: cellHost
                            required property int index
                            property Item cellItem: null
                            x: root.columnX(index)
                            width: root.columnWidth(index)
                            height: cellItem ? cellItem.height : 0
                            // Centred in the row by drawing only, so the row's height never
                            // depends on where its cells sit.
                            transform: Translate { y: (rowContent.height - cellHost.height) / 2 }

                            Component.onCompleted: {
                                const cell = root.columns[index].cell
                                if (!cell)
                                    return
                                cellItem = cell.createObject(cellHost, { row: rowItem.model })
                            }

                            Binding {
                                target: cellHost.cellItem
                                property: "x"
                                value: cellHost.cellItem
                                       ? root.alignedX(cellHost.index, cellHost.cellItem.width) : 0
                                when: cellHost.cellItem !== null
                            }
                        }
                    }
                }
            }

            Rectangle {
                objectName: "rowDivider" + rowItem.index
                visible: rowItem.index < rows.count - 1
                width: root.width
                height: 1
                color: KilapoColor.divider
            }
        }
    }
}
