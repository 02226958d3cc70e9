#version 450
#extension GL_GOOGLE_include_directive : require
// A spot light with its cookie and VSM_PCSS shadows.
#define KIV_SHADOW_PCF
#define KIV_SHADOW_VSM
#include "DeferredLighting.glsl"
layout(set = 0, binding = 20) uniform sampler2D uCookie;
void main()
{
    const Surface s = kivSurface(transpose(uInverseProjection));
    const vec4 shape = uConstants[6]; // range, cos of the half angle, penumbra, has cookie
    const vec3 toLight = uConstants[7].xyz - s.position;
    const float distance = length(toLight);
    const vec3 axis = normalize(uConstants[8].xyz);
    const float cosine = distance > 0.0 ? dot(-toLight / distance, axis) : 1.0;
    if (distance > shape.x || cosine < shape.y)
        discard;
    const float inner = shape.y + (1.0 - shape.y) * clamp(shape.z, 0.0, 1.0);
    float cone = inner > shape.y ? smoothstep(shape.y, inner, cosine) : 1.0;
    // The cookie's frame of the grid, across the light's projection.
    const vec4 lightClip = kivConstantMatrix(48) * vec4(s.position, 1.0);
    const vec2 grid = max(vec2(kivConstant(84), kivConstant(85)), vec2(1.0));
    const float frames = grid.x * grid.y;
    const float frame = mod(floor(kivConstant(87) * kivConstant(86)), frames);
    const vec2 cell = vec2(mod(frame, grid.x), floor(frame / grid.x));
    const vec2 cookieUv = (cell + clamp(kivScreenCoordinate(lightClip), 0.0, 1.0)) / grid;
    cone *= texture(uCookie, cookieUv).r;
    const float reach = kivAttenuation(uConstants[5], distance, uConstants[8].w) * cone;
    const vec3 light = kivShade(s, toLight, uConstants[4].rgb * reach, kivConstant(88), kivConstant(89));
    oColor = vec4(kivShadowed(light, s), 1.0);
}
