#version 450
#extension GL_GOOGLE_include_directive : require
#define KIV_USES_CONSTANTS
#include "../ShaderBindings.glsl"
layout(location = 0) out vec2 vUv;
// Constants 1 to 6 hold the six corners (x, y, u, v) of the two triangles.
void main()
{
    vec4 corner = uConstants[1 + gl_VertexIndex];
    gl_Position = vec4(corner.xy, 0.0, 1.0);
    vUv = kivImageCoordinate(corner.zw);
}
