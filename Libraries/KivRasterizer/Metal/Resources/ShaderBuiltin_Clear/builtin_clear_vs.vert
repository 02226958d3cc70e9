#version 450
#extension GL_GOOGLE_include_directive : require
#define KIV_USES_CONSTANTS
#include "../ShaderBindings.glsl"
layout(location = 0) out vec2 vUv;
// Constants 1 to 3 hold a clip-space triangle covering the target.
void main()
{
    gl_Position = uConstants[1 + gl_VertexIndex];
    vUv = vec2(0.0);
}
