#version 450
#extension GL_GOOGLE_include_directive : require
#define KIV_USES_TEXTURE0
#define KIV_USES_TEXTURE1
#define KIV_USES_TEXTURE2
#define KIV_USES_CONSTANTS
#include "../ShaderBindings.glsl"
#include "postfx_view_space.glsl"
#include "postfx_ssao.glsl"
// Occlusion with the normals of texture 1 (view space, signed, as the
// G-buffer holds them for the light pass)
// and the kernel turned by texture 2's red channel (a full turn at 1).
layout(location = 0) in vec2 vUv;
layout(location = 0) out vec4 oColor;
void main()
{
    const vec3 normal = normalize(texture(uTexture1, vUv).xyz);
    const float turn = texture(uTexture2, vUv * vec2(kivConstant(32), kivConstant(33)) / 4.0).r * 6.2831853;
    const float visibility = kivOcclusion(uTexture0, vUv, normal, turn);
    oColor = vec4(visibility, visibility, visibility, 1.0);
}
