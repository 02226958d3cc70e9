#version 450
#extension GL_GOOGLE_include_directive : require
#define KIV_USES_CONSTANTS
#define KIV_USES_TEXTURE0
#include "../ShaderBindings.glsl"
layout(location = 0) in vec2 vUv;
layout(location = 1) in vec4 vColor;
layout(location = 0) out vec4 oColor;
// The vertex colour overlaid on the (premultiplied) texture: darker texels
// multiply, lighter ones screen.
void main()
{
    vec4 texel = texture(uTexture0, vUv);
    vec3 base = texel.a > 0.0 ? texel.rgb / texel.a : vec3(0.0);
    vec3 low = 2.0 * base * vColor.rgb;
    vec3 high = 1.0 - 2.0 * (1.0 - base) * (1.0 - vColor.rgb);
    vec3 overlaid = mix(low, high, step(0.5, base));
    oColor = vec4(overlaid * texel.a, texel.a) * vColor.a;
}
