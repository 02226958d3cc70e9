#version 450
#extension GL_GOOGLE_include_directive : require
#define KIV_USES_TEXTURE0
#include "../ShaderBindings.glsl"
// Linear colour to display gamma (2.2); alpha as it is.
layout(location = 0) in vec2 vUv;
layout(location = 0) out vec4 oColor;
void main()
{
    const vec4 color = texture(uTexture0, vUv);
    oColor = vec4(pow(max(color.rgb, vec3(0.0)), vec3(1.0 / 2.2)), color.a);
}
