#version 450
#extension GL_GOOGLE_include_directive : require
#define KIV_USES_TRANSFORM
#define KIV_USES_VERTEX_INPUTS
#include "../ShaderBindings.glsl"
layout(location = 4) in vec4 aColor;
layout(location = 0) out vec2 vTexCoord;
layout(location = 1) out vec4 vColor;
// The image's own texture coordinate goes on untouched: the fragment
// function moves it onto the current and the next frame.
void main()
{
    gl_Position = aPosition * uModelViewProjection;
    vTexCoord = aTexCoord;
    vColor = aColor;
}
