#version 450
#extension GL_GOOGLE_include_directive : require
#define KIV_USES_CONSTANTS
#define KIV_USES_TEXTURE0
#include "../ShaderBindings.glsl"
layout(location = 0) in vec2 vUv;
layout(location = 1) in vec4 vColor;
layout(location = 0) out vec4 oColor;
// The (premultiplied) texture screened with the vertex colour.
void main()
{
    vec4 texel = texture(uTexture0, vUv);
    vec3 screened = texel.rgb + vColor.rgb * texel.a - texel.rgb * vColor.rgb;
    oColor = vec4(screened, texel.a) * vColor.a;
}
