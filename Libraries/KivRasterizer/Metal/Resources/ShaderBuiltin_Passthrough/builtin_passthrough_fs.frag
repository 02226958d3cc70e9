#version 450
#extension GL_GOOGLE_include_directive : require
#define KIV_USES_TEXTURE0
#include "../ShaderBindings.glsl"
layout(location = 0) in vec2 vUv;
layout(location = 0) out vec4 oColor;
void main() { oColor = texture(uTexture0, vUv); }
