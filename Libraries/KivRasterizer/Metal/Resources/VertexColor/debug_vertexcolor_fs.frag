#version 450
#extension GL_GOOGLE_include_directive : require
#define KIV_USES_CONSTANTS
#include "../ShaderBindings.glsl"
layout(location = 0) in vec2 vUv;
layout(location = 0) out vec4 oColor;
// Constant 0 is the colour.
void main() { oColor = uConstants[0]; }
