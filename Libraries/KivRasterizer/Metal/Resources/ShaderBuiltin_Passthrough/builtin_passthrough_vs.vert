#version 450
#extension GL_GOOGLE_include_directive : require
#define KIV_USES_TRANSFORM
#include "../ShaderBindings.glsl"
// Positions only (full-screen quads and light volumes alike), through the
// model, view and projection; texture 0 read where each pixel lands.
layout(location = 0) in vec4 aPosition;
layout(location = 0) out vec2 vUv;
void main()
{
    gl_Position = vec4(aPosition.xyz, 1.0) * uModelViewProjection;
    vUv = kivScreenCoordinate(gl_Position);
}
