#version 450
#extension GL_GOOGLE_include_directive : require
// The fixture forward boxes' fragment function: unlit, the box's colour and
// opacity (constant 3).
#define KIV_USES_CONSTANTS
#include "../../../Libraries/KivRasterizer/Metal/Resources/ShaderBindings.glsl"
layout(location = 0) in vec3 vNormal;
layout(location = 1) in vec3 vAlbedo;
layout(location = 0) out vec4 oColor;
void main() { oColor = vec4(vAlbedo, uConstants[3].a); }
