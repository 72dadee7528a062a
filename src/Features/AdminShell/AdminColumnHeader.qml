import QtQuick
import Kilapo.DesignSystem

// A table's column title; it wraps when longer than a fixed column.
KilapoText {
    family: "flat"
    scale: "paragraphSmall"
    weight: "semibold"
    color: KilapoColor.muted
    wrapMode: Text.Wrap
}
