import QtQuick

// Clips a layer to the notched pixel rectangle: layer.enabled: true; layer.effect:
// KilapoPixelClip { notch: 4 }. Draws only where a graphics API runs the shader.
ShaderEffect {
    property vector2d size: Qt.vector2d(width, height)
    property real notch: 4

    fragmentShader: "qrc:/kilapo/shaders/kilapoPixelClip.frag.qsb"
}
