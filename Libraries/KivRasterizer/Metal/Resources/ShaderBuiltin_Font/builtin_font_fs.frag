#version 450
#extension GL_GOOGLE_include_directive : require
#define KIV_USES_TEXTURE0
#include "../ShaderBindings.glsl"
layout(location = 0) in vec2 vUv;
layout(location = 1) in vec4 vColor;
layout(location = 0) out vec4 oColor;
// The vertex colour over the coverage in the one-byte texture,
// premultiplied.
void main()
{
    float alpha = vColor.a * texture(uTexture0, vUv).r;
    oColor = vec4(vColor.rgb * alpha, alpha);
}
