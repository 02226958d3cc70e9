#version 450
#extension GL_GOOGLE_include_directive : require
#define KIV_USES_TEXTURE1
#define KIV_USES_CONSTANTS
#define KIV_USES_COLOR_IN_PLACE
#include "../ShaderBindings.glsl"
#include "postfx_color_lut.glsl"
// Grades the open pass's colour where it lies.
layout(location = 0) in vec2 vUv;
layout(location = 0) out vec4 oColor;
void main() { oColor = kivGrade(subpassLoad(uColorInPlace)); }
