#version 450
#extension GL_GOOGLE_include_directive : require
#define KIV_USES_TEXTURE0
#define KIV_USES_CONSTANTS
#include "../ShaderBindings.glsl"
// A quarter-size target: four linear taps one input texel (constants 0 and
// 1) from the centre average the 4 x 4 input texels under the pixel.
layout(location = 0) in vec2 vUv;
layout(location = 0) out vec4 oColor;
void main()
{
    const vec2 texel = vec2(kivConstant(0), kivConstant(1));
    oColor = 0.25 * (texture(uTexture0, vUv + vec2(-texel.x, -texel.y)) + texture(uTexture0, vUv + vec2(texel.x, -texel.y)) +
                     texture(uTexture0, vUv + vec2(-texel.x, texel.y)) + texture(uTexture0, vUv + vec2(texel.x, texel.y)));
}
