#version 450
#extension GL_GOOGLE_include_directive : require
// The square of the texture's first channel written as depth: the second
// depth moment of a variance map from its first.
#define KIV_USES_TEXTURE0
#include "../ShaderBindings.glsl"
layout(location = 0) in vec2 vUv;
void main()
{
    const float moment = texture(uTexture0, vUv).r;
    gl_FragDepth = moment * moment;
}
