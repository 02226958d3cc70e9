#version 450
#extension GL_GOOGLE_include_directive : require
#include "../ShaderBindings.glsl"
// Visibility 1 inside half the radius, falling linearly in squared distance
// to 0 at the radius.
layout(location = 0) in vec2 vPoint;
layout(location = 1) in vec2 vCenter;
layout(location = 2) in vec2 vRadii;
layout(location = 0) out vec4 oColor;
void main()
{
    const vec2 offset = vPoint - vCenter;
    const float distanceSquared = dot(offset, offset);
    const float span = vRadii.x - vRadii.y;
    float visibility;
    if (span > 0.0)
        visibility = clamp((vRadii.x - distanceSquared) / span, 0.0, 1.0);
    else
        visibility = distanceSquared <= vRadii.x ? 1.0 : 0.0;
    oColor = vec4(visibility, visibility, visibility, 1.0);
}
