#version 450
#extension GL_GOOGLE_include_directive : require
// The droplets' vertex function: the particle vertex through the draw's
// model, view and projection, its colour and texture coordinate handed on.
#define KIV_USES_TRANSFORM
#define KIV_USES_VERTEX_INPUTS
#include "../../../Libraries/KivRasterizer/Metal/Resources/ShaderBindings.glsl"

layout(location = 4) in vec4 aColor;
layout(location = 0) out vec2 vUv;
layout(location = 1) out vec4 vColor;

void main()
{
    gl_Position = aPosition * uModelViewProjection;
    vUv = kivImageCoordinate(aTexCoord);
    vColor = aColor;
}
