#version 450
#extension GL_GOOGLE_include_directive : require
#define KIV_USES_VERTEX_INPUTS
#include "../ShaderBindings.glsl"
layout(location = 0) out vec2 vUv;
// Positions are already in clip space.
void main()
{
    gl_Position = aPosition;
    vUv = kivImageCoordinate(aTexCoord);
}
