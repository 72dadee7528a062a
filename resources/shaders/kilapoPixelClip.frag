#version 440
// Cuts a square notch of `notch` points from each corner of its source: what lies in a notch
// is cleared, the rest is drawn unchanged.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 size;
    float notch;
};
layout(binding = 1) uniform sampler2D source;

void main()
{
    vec2 point = qt_TexCoord0 * size;
    float c = min(notch, min(size.x, size.y) / 2.0);
    bool nearX = point.x < c || point.x > size.x - c;
    bool nearY = point.y < c || point.y > size.y - c;
    if (nearX && nearY)
        fragColor = vec4(0.0);
    else
        fragColor = texture(source, qt_TexCoord0) * qt_Opacity;
}
