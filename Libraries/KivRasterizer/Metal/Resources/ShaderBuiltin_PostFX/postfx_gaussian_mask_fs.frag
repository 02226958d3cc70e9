#version 450
#extension GL_GOOGLE_include_directive : require
#define KIV_USES_TEXTURE0
#define KIV_USES_TEXTURE1
#include "../ShaderBindings.glsl"
#include "postfx_gaussian.glsl"
// The mask's red channel says how much of the blur replaces the source.
layout(location = 0) in vec2 vUv;
layout(location = 1) in vec2 vStep;
layout(location = 0) out vec4 oColor;
void main()
{
    oColor = mix(texture(uTexture0, vUv), kivGaussian(uTexture0, vUv, vStep), texture(uTexture1, vUv).r);
}
