#version 450
#extension GL_GOOGLE_include_directive : require
#define KIV_USES_TRANSFORM
#define KIV_USES_VERTEX_INPUTS
#include "../ShaderBindings.glsl"
// The full-screen quad; the fragment reconstructs its surface from where
// it lands.
layout(location = 0) out vec4 vClip;
void main()
{
    gl_Position = aPosition * uModelViewProjection;
    vClip = gl_Position;
}
