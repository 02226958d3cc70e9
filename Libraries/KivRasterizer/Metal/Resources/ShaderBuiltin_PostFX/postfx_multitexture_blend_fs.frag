#version 450
#extension GL_GOOGLE_include_directive : require
#define KIV_USES_TEXTURE0
#define KIV_USES_TEXTURE1
#define KIV_USES_CONSTANTS
#include "../ShaderBindings.glsl"
// The two textures mixed by constant 0's first float (0: the first only).
layout(location = 0) in vec2 vUv;
layout(location = 0) out vec4 oColor;
void main() { oColor = mix(texture(uTexture0, vUv), texture(uTexture1, vUv), kivConstant(0)); }
