#version 450
#extension GL_GOOGLE_include_directive : require
// The rigid meshes' G-buffer vertex function: position (slot 0) and normal
// (slot 1) through the draw's model, view and projection, the normal handed
// on in view space and the albedo from the material's constant 0.
#define KIV_USES_TRANSFORM
#define KIV_USES_CONSTANTS
#include "../../../Libraries/KivRasterizer/Metal/Resources/ShaderBindings.glsl"

layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 0) out vec3 vNormal;
layout(location = 1) out vec3 vAlbedo;

void main()
{
    gl_Position = vec4(aPosition, 1.0) * uModelViewProjection;
    vNormal = (vec4(aNormal, 0.0) * uModelView).xyz;
    vAlbedo = uConstants[0].rgb;
}
