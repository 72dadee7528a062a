import QtQuick

// The pixelate effect, for a layer: layer.enabled: true; layer.effect: KilapoPixelate { … }.
// The layer hands it its picture as source. Draws only where a graphics API runs the shader.
ShaderEffect {
    property vector2d size: Qt.vector2d(width, height)
    property real scalar1: 0
    property real scalar2: 0
    property real scalar3: 0
    property real scalar4: 0
    property vector4d vector: Qt.vector4d(0, 0, 0, 0)
    property real maxSampleOffset: 0

    fragmentShader: "qrc:/kilapo/shaders/kilapoPixelate.frag.qsb"
}
