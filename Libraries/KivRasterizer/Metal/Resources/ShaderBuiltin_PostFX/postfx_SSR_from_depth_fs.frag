#version 450
#extension GL_GOOGLE_include_directive : require
#define KIV_USES_TEXTURE0
#define KIV_USES_TEXTURE1
#define KIV_USES_TEXTURE2
#define KIV_USES_CONSTANTS
#include "../ShaderBindings.glsl"
#include "postfx_view_space.glsl"
#include "postfx_ssr.glsl"
// Reflections with normals rebuilt from the depth (texture 1).
layout(location = 0) in vec2 vUv;
layout(location = 0) out vec4 oColor;
void main()
{
    const vec2 texel = 1.0 / vec2(textureSize(uTexture1, 0));
    oColor = kivReflect(uTexture0, uTexture1, vUv, kivNormalFromDepth(uTexture1, vUv, texel));
}
