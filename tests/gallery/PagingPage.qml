import QtQuick
import Kilapo.DesignSystem

// PixelPagination in the cases its window rules name.
Rectangle {
    color: KilapoColor.surfaceRaised

    Column {
        x: 32
        y: 32
        spacing: 14

        component Case: Row {
            property alias caption: label.text
            default property alias pagination: slot.data
            spacing: 24
            GalleryCaption { id: label; width: 330; anchors.verticalCenter: parent.verticalCenter }
            Rectangle {
                // A faint band shows the row's 36-pt height even when it draws nothing.
                width: 420
                height: 36
                color: KilapoColor.surface
                Item { id: slot; anchors.fill: parent }
            }
        }

        Case { caption: "10 pages, 5 visible, page 0"; PixelPagination { objectName: "first"; pageCount: 10; visiblePages: 5; page: 0 } }
        Case { caption: "10 pages, 5 visible, page 4"; PixelPagination { objectName: "middle"; pageCount: 10; visiblePages: 5; page: 4 } }
        Case { caption: "10 pages, 5 visible, page 9"; PixelPagination { objectName: "last"; pageCount: 10; visiblePages: 5; page: 9 } }
        Case { caption: "10 pages, 4 visible, page 5"; PixelPagination { objectName: "even"; pageCount: 10; visiblePages: 4; page: 5 } }
        Case { caption: "3 pages, 5 visible, page 1"; PixelPagination { objectName: "few"; pageCount: 3; visiblePages: 5; page: 1 } }
        Case { caption: "1 page (invisible, still 36 high)"; PixelPagination { objectName: "single"; pageCount: 1; visiblePages: 5; page: 0 } }
        Case { caption: "0 pages (invisible, still 36 high)"; PixelPagination { objectName: "none"; pageCount: 0; visiblePages: 5; page: 0 } }
        Case { caption: "6 pages, 0 visible, page 2: arrows only"; PixelPagination { objectName: "arrowsOnly"; pageCount: 6; visiblePages: 0; page: 2 } }
        Case { caption: "page 12 of 10 (list shrank)"; PixelPagination { objectName: "beyond"; pageCount: 10; visiblePages: 5; page: 12 } }
        Case { caption: "page -1 of 10"; PixelPagination { objectName: "negative"; pageCount: 10; visiblePages: 5; page: -1 } }
        Case { caption: "interactive: tap pages and arrows"; PixelPagination { objectName: "interactive"; pageCount: 8; visiblePages: 5; page: 2 } }
    }
}
