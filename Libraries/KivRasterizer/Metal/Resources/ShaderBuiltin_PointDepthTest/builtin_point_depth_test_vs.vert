#version 450
#extension GL_GOOGLE_include_directive : require
// The occlusion test's points: each position (slot 0) through the model,
// view and projection as a one-pixel point, handing on its index.
#define KIV_USES_TRANSFORM
#include "../ShaderBindings.glsl"
layout(location = 0) in vec3 aPoint;
layout(location = 0) flat out uint vPoint;
void main()
{
    gl_Position = vec4(aPoint, 1.0) * uModelViewProjection;
    gl_PointSize = 1.0;
    vPoint = uint(gl_VertexIndex);
}
