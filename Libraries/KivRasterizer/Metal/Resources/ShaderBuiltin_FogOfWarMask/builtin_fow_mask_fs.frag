#version 450
#extension GL_GOOGLE_include_directive : require
#define KIV_USES_TEXTURE0
#include "../ShaderBindings.glsl"
// Where the blur of the fog applies: 1 where any texel of the 4 x 4 block
// around this one (two before to one after) shows something visible, else
// the texel's own value.
layout(location = 0) in vec2 vUv;
layout(location = 0) out vec4 oColor;
void main()
{
    const ivec2 size = textureSize(uTexture0, 0);
    const ivec2 last = max(size - ivec2(1), ivec2(0));
    const ivec2 texel = clamp(ivec2(vUv * vec2(size)), ivec2(0), last);
    float value = texelFetch(uTexture0, texel, 0).r;
    for (int dy = -2; dy <= 1; ++dy) {
        for (int dx = -2; dx <= 1; ++dx) {
            const ivec2 at = clamp(texel + ivec2(dx, dy), ivec2(0), last);
            if (texelFetch(uTexture0, at, 0).r > 0.5 / 255.0)
                value = 1.0;
        }
    }
    oColor = vec4(value, value, value, 1.0);
}
