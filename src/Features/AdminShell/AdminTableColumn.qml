import QtQml

// One column of an AdminTable: its title (unique in its table), a fixed width in points or
// none (NaN) for a flexible column, the cells' alignment, and the cell drawn for each row.
// The cell component gets the row as its `row` property (the model's roles).
QtObject {
    property string title
    property real width: NaN
    // Qt.AlignLeft, Qt.AlignHCenter or Qt.AlignRight.
    property int alignment: Qt.AlignLeft
    property Component cell
}
