#version 440
// Redraws its source in coarse square cells, each cell one sample of the source, so the
// colours stay those of the picture.
//   scalar1: cell size in points
//   scalar2: clear gap between cells in points
//   scalar3: alpha threshold as 1/scalar3 (a sample below it leaves its cell clear)
//   scalar4: strength, 0 gives the source unchanged, 1 the cells only
//   vector.xy: where in its cell a cell samples (0.5, 0.5 = the middle)
//   vector.zw: origin of the grid in points
//   maxSampleOffset: no cell reads further than this from the point it colours
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 size;
    float scalar1;
    float scalar2;
    float scalar3;
    float scalar4;
    vec4 vector;
    float maxSampleOffset;
};
layout(binding = 1) uniform sampler2D source;

void main()
{
    vec2 point = qt_TexCoord0 * size;
    float cell = max(scalar1, 1.0);
    vec2 index = floor((point - vector.zw) / cell);
    vec2 inCell = point - vector.zw - index * cell;
    vec2 samplePoint = vector.zw + (index + vector.xy) * cell;
    samplePoint = point + clamp(samplePoint - point, vec2(-maxSampleOffset), vec2(maxSampleOffset));
    vec4 cellColor = texture(source, clamp(samplePoint / size, vec2(0.0), vec2(1.0)));
    float threshold = scalar3 > 0.0 ? 1.0 / scalar3 : 0.0;
    if (cellColor.a < threshold || inCell.x < scalar2 || inCell.y < scalar2)
        cellColor = vec4(0.0);
    vec4 original = texture(source, qt_TexCoord0);
    fragColor = mix(original, cellColor, clamp(scalar4, 0.0, 1.0)) * qt_Opacity;
}
