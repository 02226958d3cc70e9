#version 450
#extension GL_GOOGLE_include_directive : require
// A point light within its range.
#include "DeferredLighting.glsl"
void main()
{
    const Surface s = kivSurface(transpose(uInverseProjection));
    const vec3 toLight = uConstants[4].xyz - s.position;
    const float distance = length(toLight);
    if (distance > kivConstant(8))
        discard;
    const float reach = kivAttenuation(uConstants[1], distance, kivConstant(11));
    oColor = vec4(kivShade(s, toLight, uConstants[0].rgb * reach, kivConstant(9), kivConstant(10)), 1.0);
}
