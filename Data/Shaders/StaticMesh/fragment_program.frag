#version 450
#extension GL_GOOGLE_include_directive : require
// The mesh materials' fragment function: the material's colour (constant 0)
// lit by a fixed light from the front and above, a quarter of it ambient.
#define KIV_USES_CONSTANTS
#include "../../../Libraries/KivRasterizer/Metal/Resources/ShaderBindings.glsl"

layout(location = 0) in vec3 vNormal;
layout(location = 0) out vec4 oColor;

void main()
{
    const vec3 toLight = normalize(vec3(0.3, 0.5, 0.8));
    const vec3 normal = normalize(vNormal);
    const float lit = 0.25 + 0.75 * max(dot(normal, toLight), 0.0);
    oColor = vec4(uConstants[0].rgb * lit, uConstants[0].a);
}
