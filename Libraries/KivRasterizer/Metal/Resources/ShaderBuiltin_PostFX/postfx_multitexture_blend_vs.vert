#version 450
#extension GL_GOOGLE_include_directive : require
#define KIV_USES_TRANSFORM
#define KIV_USES_VERTEX_INPUTS
#include "../ShaderBindings.glsl"
layout(location = 0) out vec2 vUv;
void main()
{
    gl_Position = aPosition * uModelViewProjection;
    vUv = kivScreenCoordinate(gl_Position);
}
