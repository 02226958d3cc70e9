#version 450
#extension GL_GOOGLE_include_directive : require
#define KIV_USES_TEXTURE0
#define KIV_USES_CONSTANTS
#include "../ShaderBindings.glsl"
#include "postfx_view_space.glsl"
#include "postfx_ssao.glsl"
// Occlusion with normals rebuilt from the depth (texture 0).
layout(location = 0) in vec2 vUv;
layout(location = 0) out vec4 oColor;
void main()
{
    const vec2 texel = vec2(kivConstant(34), kivConstant(35));
    const float visibility = kivOcclusion(uTexture0, vUv, kivNormalFromDepth(uTexture0, vUv, texel), 0.0);
    oColor = vec4(visibility, visibility, visibility, 1.0);
}
