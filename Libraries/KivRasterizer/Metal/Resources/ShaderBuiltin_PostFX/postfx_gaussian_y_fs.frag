#version 450
#extension GL_GOOGLE_include_directive : require
#define KIV_USES_TEXTURE0
#include "../ShaderBindings.glsl"
#include "postfx_gaussian.glsl"
layout(location = 0) in vec2 vUv;
layout(location = 1) in vec2 vStep;
layout(location = 0) out vec4 oColor;
void main() { oColor = kivGaussian(uTexture0, vUv, vStep); }
