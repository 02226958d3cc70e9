#version 450
#extension GL_GOOGLE_include_directive : require
#define KIV_USES_TEXTURE0
#define KIV_USES_TEXTURE1
#define KIV_USES_TEXTURE2
#define KIV_USES_TEXTURE3
#define KIV_USES_TEXTURE4
#define KIV_USES_TEXTURE5
#define KIV_USES_TEXTURE6
#define KIV_USES_TEXTURE7
#define KIV_USES_TEXTURE8
#define KIV_USES_CONSTANTS
#include "../ShaderBindings.glsl"
// The nine textures summed, each weighted by constant float i (the weights
// sum to 1; unused slots carry weight 0).
layout(location = 0) in vec2 vUv;
layout(location = 0) out vec4 oColor;
void main()
{
    oColor = texture(uTexture0, vUv) * kivConstant(0) + texture(uTexture1, vUv) * kivConstant(1) +
             texture(uTexture2, vUv) * kivConstant(2) + texture(uTexture3, vUv) * kivConstant(3) +
             texture(uTexture4, vUv) * kivConstant(4) + texture(uTexture5, vUv) * kivConstant(5) +
             texture(uTexture6, vUv) * kivConstant(6) + texture(uTexture7, vUv) * kivConstant(7) +
             texture(uTexture8, vUv) * kivConstant(8);
}
