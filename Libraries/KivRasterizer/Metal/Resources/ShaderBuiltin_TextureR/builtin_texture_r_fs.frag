#version 450
#extension GL_GOOGLE_include_directive : require
#define KIV_USES_TEXTURE0
#define KIV_USES_CONSTANTS
#include "../ShaderBindings.glsl"
// The texture's red channel takes the colour from the tint (constant 0, at
// red 0) to white (at red 1): the factor an occlusion composite multiplies by.
layout(location = 0) in vec2 vUv;
layout(location = 0) out vec4 oColor;
void main()
{
    const float amount = texture(uTexture0, vUv).r;
    oColor = vec4(mix(uConstants[0].rgb, vec3(1.0), amount), 1.0);
}
