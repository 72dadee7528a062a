import QtQuick
import Kilapo.DesignSystem

// The pixelated hills along the bottom of every customer screen, wider than the screen and
// partly below its edge. Takes no touches and is hidden from screen readers.
Item {
    id: root

    Accessible.ignored: true

    Image {
        objectName: "hills"
        source: "qrc:/kilapo/images/pixel-hills.png"
        width: PixelHills.width(root.width)
        height: 304
        x: (root.width - width) / 2 + 11
        y: root.height - height + 99
        fillMode: Image.Stretch
        smooth: false
        layer.enabled: true
        layer.effect: KilapoPixelate {
            scalar1: 19
            scalar2: 0
            scalar3: 2
            scalar4: 1
            vector: Qt.vector4d(0.5, 0.5, 75, 90)
            maxSampleOffset: 29.5
        }
    }
}
