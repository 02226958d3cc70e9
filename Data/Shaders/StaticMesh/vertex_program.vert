#version 450
#extension GL_GOOGLE_include_directive : require
// The mesh materials' vertex function for rigid meshes and for meshes
// skinned on the CPU: position (slot 0) and normal (slot 1) through the
// draw's model, view and projection; the normal is handed on in world space.
#define KIV_USES_TRANSFORM
#include "../../../Libraries/KivRasterizer/Metal/Resources/ShaderBindings.glsl"

layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 0) out vec3 vNormal;

void main()
{
    gl_Position = vec4(aPosition, 1.0) * uModelViewProjection;
    vNormal = (vec4(aNormal, 0.0) * uModel).xyz;
}
