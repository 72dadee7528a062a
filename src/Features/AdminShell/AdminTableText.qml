import QtQuick
import Kilapo.DesignSystem

// A table cell's text in the rows' base face (flat paragraph, ink), one line, cut at its
// column's width.
KilapoText {
    property var row

    width: parent ? Math.min(implicitWidth, parent.width) : implicitWidth
    family: "flat"
    scale: "paragraphMedium"
    maximumLineCount: 1
    elide: Text.ElideRight
}
