#version 450
#extension GL_GOOGLE_include_directive : require
// A directional light over the whole view with VSM_PCSS shadows.
#define KIV_SHADOW_PCF
#define KIV_SHADOW_VSM
#include "DeferredLighting.glsl"
void main()
{
    const Surface s = kivSurface(kivConstantMatrix(16));
    const vec3 light = kivShade(s, -uConstants[8].xyz, uConstants[11].rgb, kivConstant(88), kivConstant(89));
    oColor = vec4(kivShadowed(light, s), 1.0);
}
