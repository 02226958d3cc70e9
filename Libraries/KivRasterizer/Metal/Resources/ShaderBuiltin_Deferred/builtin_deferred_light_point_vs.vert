#version 450
#extension GL_GOOGLE_include_directive : require
#define KIV_USES_TRANSFORM
#include "../ShaderBindings.glsl"
// Positions only.
layout(location = 0) in vec4 aPosition;
// A light volume in the camera's view.
layout(location = 0) out vec4 vClip;
void main()
{
    gl_Position = vec4(aPosition.xyz, 1.0) * uModelViewProjection;
    vClip = gl_Position;
}
