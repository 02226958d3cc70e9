#version 450
#extension GL_GOOGLE_include_directive : require
#define KIV_USES_TRANSFORM
#define KIV_USES_VERTEX_INPUTS
#include "../ShaderBindings.glsl"
layout(location = 4) in vec4 aColor;
layout(location = 0) out vec2 vUv;
layout(location = 1) out vec4 vColor;
// Glyph rectangles are given top row first, as the atlas stores them.
void main()
{
    gl_Position = aPosition * uModelViewProjection;
    vUv = aTexCoord;
    vColor = aColor;
}
