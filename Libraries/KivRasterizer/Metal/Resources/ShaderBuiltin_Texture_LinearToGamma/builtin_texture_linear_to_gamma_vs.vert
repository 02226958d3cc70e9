#version 450
#extension GL_GOOGLE_include_directive : require
#define KIV_USES_TRANSFORM
#define KIV_USES_VERTEX_INPUTS
#include "../ShaderBindings.glsl"
layout(location = 0) out vec2 vUv;
// The source is read at the image point each pixel lands on, whichever way
// the pass's projection mirrors the quad.
void main()
{
    gl_Position = aPosition * uModelViewProjection;
    vUv = kivScreenCoordinate(gl_Position);
}
