#version 450
#extension GL_GOOGLE_include_directive : require
#define KIV_USES_TRANSFORM
#include "../ShaderBindings.glsl"
// Positions only.
layout(location = 0) in vec4 aPosition;
// Positions through the model, view and projection; nothing else.
void main() { gl_Position = vec4(aPosition.xyz, 1.0) * uModelViewProjection; }
