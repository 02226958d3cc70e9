#version 450
#extension GL_GOOGLE_include_directive : require
#define KIV_USES_TRANSFORM
#define KIV_USES_VERTEX_INPUTS
#define KIV_USES_CONSTANTS
#include "../ShaderBindings.glsl"
// Constants 0 and 1: one texel of the target; the blur runs along x.
layout(location = 0) out vec2 vUv;
layout(location = 1) out vec2 vStep;
void main()
{
    gl_Position = aPosition * uModelViewProjection;
    vUv = kivScreenCoordinate(gl_Position);
    vStep = vec2(kivConstant(0), 0.0);
}
