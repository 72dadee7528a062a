import QtQuick
import Kilapo.DesignSystem
import Kilapo.Features.AdminShell

// A plainly titled page for a section whose own page is not in this build yet.
AdminPage {
    id: root

    // The section's symbol.
    property string symbol

    objectName: "adminPlaceholderPage"

    AdminEmptyState {
        objectName: "placeholderState"
        symbol: root.symbol
        title: root.title
        message: "This page is not part of this build yet."
    }
}
