#version 450
#extension GL_GOOGLE_include_directive : require
#define KIV_USES_TEXTURE0
#define KIV_USES_TEXTURE1
#define KIV_USES_CONSTANTS
#include "../ShaderBindings.glsl"
#include "postfx_color_lut.glsl"
// Grades texture 0: the form for devices that cannot read the pass in place.
layout(location = 0) in vec2 vUv;
layout(location = 0) out vec4 oColor;
void main() { oColor = kivGrade(texture(uTexture0, vUv)); }
