#version 450
#extension GL_GOOGLE_include_directive : require
#define KIV_USES_CONSTANTS
#define KIV_USES_TEXTURE0
#include "../ShaderBindings.glsl"
layout(location = 0) in vec2 vTexCoord;
layout(location = 1) in vec4 vColor;
layout(location = 0) out vec4 oColor;
// Constants 0-3: the current frame's offset (u, v) and scale (u, v); 4-7 the
// next frame's; 8 the blend towards the next frame. The (premultiplied)
// mix is tinted by the vertex colour.
void main()
{
    vec2 current = vTexCoord * vec2(kivConstant(2), kivConstant(3)) + vec2(kivConstant(0), kivConstant(1));
    vec2 next = vTexCoord * vec2(kivConstant(6), kivConstant(7)) + vec2(kivConstant(4), kivConstant(5));
    vec4 texel = mix(texture(uTexture0, kivImageCoordinate(current)), texture(uTexture0, kivImageCoordinate(next)),
                     clamp(kivConstant(8), 0.0, 1.0));
    oColor = vec4(texel.rgb * vColor.rgb, texel.a) * vColor.a;
}
