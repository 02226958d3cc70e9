#version 450
#extension GL_GOOGLE_include_directive : require
#define KIV_USES_TEXTURE0
#include "../ShaderBindings.glsl"
// The texture's red channel as depth, with the depth and its square (the
// two moments of a variance shadow map) as colour.
layout(location = 0) in vec2 vUv;
layout(location = 0) out vec4 oColor;
void main()
{
    const float depth = texture(uTexture0, vUv).r;
    gl_FragDepth = depth;
    oColor = vec4(depth, depth * depth, 0.0, 1.0);
}
