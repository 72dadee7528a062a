import QtQuick
import Kilapo.DesignSystem

// A gallery page's small grey caption.
KilapoText {
    family: "flat"
    scale: "paragraphSmall"
    weight: "semibold"
    color: KilapoColor.muted
}
