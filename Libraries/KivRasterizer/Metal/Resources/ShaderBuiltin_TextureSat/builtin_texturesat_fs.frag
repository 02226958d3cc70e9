#version 450
#extension GL_GOOGLE_include_directive : require
#define KIV_USES_CONSTANTS
#define KIV_USES_TEXTURE0
#include "../ShaderBindings.glsl"
layout(location = 0) in vec2 vUv;
layout(location = 1) in vec4 vColor;
layout(location = 0) out vec4 oColor;
// The (premultiplied) texture between its grey (saturation 0) and its own
// colours (1) by constant 0's x, tinted by the vertex colour.
void main()
{
    vec4 texel = texture(uTexture0, vUv);
    float grey = dot(texel.rgb, vec3(0.299, 0.587, 0.114));
    vec3 saturated = mix(vec3(grey), texel.rgb, clamp(uConstants[0].x, 0.0, 1.0));
    oColor = vec4(saturated * vColor.rgb, texel.a) * vColor.a;
}
