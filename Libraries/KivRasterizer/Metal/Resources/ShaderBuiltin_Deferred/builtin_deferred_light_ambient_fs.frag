#version 450
#extension GL_GOOGLE_include_directive : require
// Sky, horizon and ground colours over the surfaces inside the box, by how
// far their normal turns up or down.
#include "DeferredLighting.glsl"
void main()
{
    const Surface s = kivSurface(transpose(uInverseProjection));
    const vec3 inBox = (kivConstantMatrix(16) * vec4(s.position, 1.0)).xyz;
    if (any(greaterThan(abs(inBox), vec3(1.0))))
        discard;
    const vec3 up = normalize(vec3(kivConstant(13), kivConstant(14), kivConstant(15)));
    const float t = dot(s.normal, up);
    const vec3 sky = t >= 0.0 ? mix(uConstants[1].rgb, uConstants[0].rgb, t) : mix(uConstants[1].rgb, uConstants[2].rgb, -t);
    const float keep = kivConstant(12);
    oColor = vec4(s.albedo * sky * (keep > 0.0 ? 1.0 : 0.0), 1.0);
}
