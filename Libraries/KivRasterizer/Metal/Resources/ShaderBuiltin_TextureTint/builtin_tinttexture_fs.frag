#version 450
#extension GL_GOOGLE_include_directive : require
#define KIV_USES_CONSTANTS
#define KIV_USES_TEXTURE0
#include "../ShaderBindings.glsl"
layout(location = 0) in vec2 vUv;
layout(location = 1) in vec4 vColor;
layout(location = 0) out vec4 oColor;
// Texture 0 times the vertex colour (attribute 4) and the tint in
// constant 0.
void main() { oColor = texture(uTexture0, vUv) * vColor * uConstants[0]; }
