#version 450
#extension GL_GOOGLE_include_directive : require
#define KIV_USES_TRANSFORM
#define KIV_USES_VERTEX_INPUTS
#include "../ShaderBindings.glsl"
// A vision triangle's corner on the ground plane: attribute 0 holds the
// point and the source's centre, attribute 5 its radius squared and half
// radius squared.
layout(location = 0) out vec2 vPoint;
layout(location = 1) out vec2 vCenter;
layout(location = 2) out vec2 vRadii;
void main()
{
    gl_Position = vec4(aPosition.xy, 0.0, 1.0) * uModelViewProjection;
    vPoint = aPosition.xy;
    vCenter = aPosition.zw;
    vRadii = aTexCoord;
}
