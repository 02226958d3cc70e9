#version 450
#extension GL_GOOGLE_include_directive : require
#define KIV_USES_TEXTURE0
#include "../ShaderBindings.glsl"
// The level's texture at the wrapped grid position, tinted by the piece.
layout(location = 0) in vec2 vGrid;
layout(location = 1) in vec4 vColor;
layout(location = 0) out vec4 oColor;
void main() { oColor = texture(uTexture0, vGrid) * vColor; }
