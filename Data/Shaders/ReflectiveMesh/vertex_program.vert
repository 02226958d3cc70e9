#version 450
#extension GL_GOOGLE_include_directive : require
// The reflective floors' mask vertex function: position (slot 0) through
// the draw's model and the pass's view and projection.
#define KIV_USES_TRANSFORM
#include "../../../Libraries/KivRasterizer/Metal/Resources/ShaderBindings.glsl"

layout(location = 0) in vec3 aPosition;

void main() { gl_Position = vec4(aPosition, 1.0) * uModelViewProjection; }
