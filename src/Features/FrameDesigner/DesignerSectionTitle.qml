import QtQuick
import Kilapo.DesignSystem

// The heading every section of the designer's side panel begins with, shown as given.
KilapoText {
    family: "flat"
    scale: "paragraphLarge"
    weight: "semibold"
    color: KilapoColor.ink
    textFormat: Text.PlainText
    elide: Text.ElideRight
    Accessible.role: Accessible.Heading
    Accessible.name: text
}
