#version 450
#extension GL_GOOGLE_include_directive : require
#define KIV_USES_CONSTANTS
#define KIV_USES_TEXTURE0
#define KIV_USES_TEXTURE1
#include "../ShaderBindings.glsl"
layout(location = 0) in vec2 vUv;
layout(location = 1) in vec4 vColor;
layout(location = 0) out vec4 oColor;
// Texture 0 tinted by the vertex colour, its alpha times the alpha of
// texture 1 (the mask) sampled inside the rectangle (u, v, width, height)
// of constant 0, given in image coordinates (the atlas's first row at
// v = 1): at (u + s * width, v + t * height) for the quad's (s, t).
void main()
{
    vec4 texel = texture(uTexture0, vUv);
    vec2 maskPoint = uConstants[0].xy + vUv * uConstants[0].zw;
    float mask = texture(uTexture1, kivImageCoordinate(maskPoint)).a;
    oColor = vec4(texel.rgb * vColor.rgb, texel.a) * (vColor.a * mask);
}
