#version 450
#extension GL_GOOGLE_include_directive : require
#define KIV_USES_TEXTURE0
#define KIV_USES_CONSTANTS
#include "../ShaderBindings.glsl"
// The input's red channel, smoothed by a 3 x 3 binomial of target texels
// (constants 0 and 1), written as depth.
layout(location = 0) in vec2 vUv;
layout(location = 0) out vec4 oColor;
void main()
{
    const vec2 texel = vec2(kivConstant(0), kivConstant(1));
    float sum = 0.0;
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            const float weight = float((2 - abs(x)) * (2 - abs(y)));
            sum += weight * texture(uTexture0, vUv + vec2(x, y) * texel).r;
        }
    }
    const float depth = sum / 16.0;
    gl_FragDepth = depth;
    oColor = vec4(depth, depth, depth, 1.0);
}
