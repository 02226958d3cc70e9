#version 450
#extension GL_GOOGLE_include_directive : require
#define KIV_USES_TEXTURE0
#define KIV_USES_CONSTANTS
#include "../ShaderBindings.glsl"
// The farthest of the four input depths under the pixel (constants 0 and 1:
// one input texel).
layout(location = 0) in vec2 vUv;
layout(location = 0) out vec4 oColor;
void main()
{
    const vec2 half_texel = 0.5 * vec2(kivConstant(0), kivConstant(1));
    const float depth = max(max(texture(uTexture0, vUv - half_texel).r, texture(uTexture0, vUv + half_texel).r),
                            max(texture(uTexture0, vUv + vec2(half_texel.x, -half_texel.y)).r,
                                texture(uTexture0, vUv + vec2(-half_texel.x, half_texel.y)).r));
    gl_FragDepth = depth;
    oColor = vec4(depth, depth, depth, 1.0);
}
