#version 450
#extension GL_GOOGLE_include_directive : require
#define KIV_USES_TEXTURE0
#define KIV_USES_CONSTANTS
#include "../ShaderBindings.glsl"
// Device depth to a linear value: the pixel's point through the inverse
// projection (constants 0-15), then a * view z + b (constants 16 and 17).
layout(location = 0) in vec2 vUv;
layout(location = 0) out vec4 oColor;
void main()
{
    const float depth = texture(uTexture0, vUv).r;
    const vec4 clip = vec4(vUv.x * 2.0 - 1.0, 1.0 - vUv.y * 2.0, depth, 1.0);
    const vec4 view = kivConstantMatrix(0) * clip;
    const float z = view.z / view.w;
    const float value = kivConstant(16) * z + kivConstant(17);
    oColor = vec4(value, value, value, 1.0);
}
