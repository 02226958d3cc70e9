#version 450
#extension GL_GOOGLE_include_directive : require
// A directional light inside its box with PCF shadows.
#define KIV_SHADOW_PCF
#include "DeferredLighting.glsl"
void main()
{
    const Surface s = kivSurface(kivConstantMatrix(16));
    const vec3 inBox = (kivConstantMatrix(0) * vec4(s.position, 1.0)).xyz;
    if (any(greaterThan(abs(inBox), vec3(1.0))))
        discard;
    const vec3 light = kivShade(s, -uConstants[8].xyz, uConstants[11].rgb, kivConstant(88), kivConstant(89));
    oColor = vec4(kivShadowed(light, s), 1.0);
}
