#version 450
#extension GL_GOOGLE_include_directive : require
#define KIV_USES_TRANSFORM
#define KIV_USES_VERTEX_INPUTS
#include "../ShaderBindings.glsl"
// Positions through the model, view and projection; nothing else.
void main() { gl_Position = vec4(aPosition.xyz, 1.0) * uModelViewProjection; }
