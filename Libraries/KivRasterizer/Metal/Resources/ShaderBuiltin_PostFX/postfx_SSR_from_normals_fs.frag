#version 450
#extension GL_GOOGLE_include_directive : require
#define KIV_USES_TEXTURE0
#define KIV_USES_TEXTURE1
#define KIV_USES_TEXTURE2
#define KIV_USES_TEXTURE3
#define KIV_USES_CONSTANTS
#include "../ShaderBindings.glsl"
#include "postfx_view_space.glsl"
#include "postfx_ssr.glsl"
// Reflections with the normals of texture 3 (view space, signed, as the
// G-buffer holds them for the light pass).
layout(location = 0) in vec2 vUv;
layout(location = 0) out vec4 oColor;
void main() { oColor = kivReflect(uTexture0, uTexture1, vUv, normalize(texture(uTexture3, vUv).xyz)); }
