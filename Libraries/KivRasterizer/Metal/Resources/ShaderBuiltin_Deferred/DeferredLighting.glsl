// What every deferred light function shares: the G-buffer read in place,
// the position of the pixel's surface, the shading and the shadow tests.
// A function defines KIV_LIGHT_FULLSCREEN for the directional pass and
// KIV_SHADOW_PCF and/or KIV_SHADOW_VSM for its shadow filter before
// including this file.
//
// G-buffer (colour attachments of the open pass): 0 lightAccum (written
// by the lights), 1 view-space normal and specular power, 2 albedo, 3
// specular colour, 5 the surface's window depth (0 near ... 1 far).
//
// Shadow maps hold window depth of the light's projection (0 ... 1); the
// light-space matrices the blocks carry give clip depth -1 ... 1.
#define KIV_USES_CONSTANTS
#define KIV_USES_TRANSFORM
#include "../ShaderBindings.glsl"

layout(input_attachment_index = 1, set = 0, binding = 41) uniform subpassInput uNormalSpecPower;
layout(input_attachment_index = 2, set = 0, binding = 42) uniform subpassInput uAlbedo;
layout(input_attachment_index = 3, set = 0, binding = 43) uniform subpassInput uSpecularColor;
layout(input_attachment_index = 5, set = 0, binding = 45) uniform subpassInput uTileDepth;

#if defined(KIV_SHADOW_PCF)
layout(set = 0, binding = 16) uniform sampler2D uShadowMap;
#endif
#if defined(KIV_SHADOW_VSM)
layout(set = 0, binding = 18) uniform sampler2D uMoment1;
layout(set = 0, binding = 19) uniform sampler2D uMoment2;
#endif

layout(location = 0) in vec4 vClip;
layout(location = 0) out vec4 oColor;

struct Surface {
    vec3 position; // view space
    vec3 normal;
    float specularPower;
    vec3 albedo;
    vec3 specular;
};

// The pixel's surface; inverseProjection (column vectors: the blocks'
// matrices as they are, the transform block's transposed) takes (ndc x,
// ndc y, window depth, 1) to view space.
Surface kivSurface(mat4 inverseProjection)
{
    Surface s;
    const vec2 ndc = vClip.xy / vClip.w;
    const float depth = subpassLoad(uTileDepth).r;
    // Still at the cleared far depth: the pass drew no surface here, and
    // the pixel keeps its clear colour (its other attachments hold that
    // colour too, not a surface).
    if (depth >= 1.0)
        discard;
    vec4 p = inverseProjection * vec4(ndc, depth, 1.0);
    s.position = p.xyz / p.w;
    const vec4 normal = subpassLoad(uNormalSpecPower);
    // No surface was drawn here: no light either.
    if (dot(normal.xyz, normal.xyz) == 0.0)
        discard;
    s.normal = normalize(normal.xyz);
    s.specularPower = max(normal.w, 1.0);
    s.albedo = subpassLoad(uAlbedo).rgb;
    s.specular = subpassLoad(uSpecularColor).rgb;
    return s;
}

// Diffuse plus Blinn-Phong specular from a light in direction toLight.
vec3 kivShade(Surface s, vec3 toLight, vec3 colour, float emitDiffuse, float emitSpecular)
{
    const vec3 l = normalize(toLight);
    const float lambert = max(dot(s.normal, l), 0.0);
    const vec3 h = normalize(l + normalize(-s.position));
    const float highlight = lambert > 0.0 ? pow(max(dot(s.normal, h), 0.0), s.specularPower) : 0.0;
    return colour * (s.albedo * lambert * emitDiffuse + s.specular * highlight * emitSpecular);
}

// The falloff through its coefficients, with the share below the cutoff
// taken away (keep = 1 - cutoff).
float kivAttenuation(vec4 coefficients, float distance, float keep)
{
    const float falloff = coefficients.x + coefficients.y * distance + coefficients.z * distance * distance;
    const float light = falloff > 0.0 ? 1.0 / falloff : 1.0;
    return keep > 0.0 ? max(light - (1.0 - keep), 0.0) / keep : 0.0;
}

// Where a light-clip position lands in a map and at what window depth.
vec3 kivMapCoordinate(vec4 clip)
{
    return vec3(kivScreenCoordinate(clip), clip.z / clip.w * 0.5 + 0.5);
}

bool kivInsideMap(vec3 map)
{
    return all(greaterThanEqual(map, vec3(0.0))) && all(lessThanEqual(map, vec3(1.0)));
}

#if defined(KIV_SHADOW_PCF)
// 3 x 3 percentage-closer filtering; texel is the kernel size in map units.
float kivShadowPcf(vec4 clip, float texel)
{
    const vec3 map = kivMapCoordinate(clip);
    if (!kivInsideMap(map))
        return 1.0;
    const float step = texel > 0.0 ? texel : 1.0 / float(textureSize(uShadowMap, 0).x);
    float lit = 0.0;
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x)
            lit += map.z - 0.004 <= texture(uShadowMap, map.xy + vec2(x, y) * step).r ? 1.0 : 0.0;
    }
    return lit / 9.0;
}
#endif

#if defined(KIV_SHADOW_VSM)
// Chebyshev's bound on the moments; params: least variance, bleeding cut.
float kivShadowVsm(vec4 clip, vec2 params)
{
    const vec3 map = kivMapCoordinate(clip);
    if (!kivInsideMap(map))
        return 1.0;
    const float m1 = texture(uMoment1, map.xy).r;
    const float m2 = texture(uMoment2, map.xy).r;
    if (map.z <= m1)
        return 1.0;
    const float variance = max(m2 - m1 * m1, max(params.x, 1e-6));
    const float d = map.z - m1;
    const float p = variance / (variance + d * d);
    return clamp((p - params.y) / max(1.0 - params.y, 1e-4), 0.0, 1.0);
}
#endif

// The shadow of the blocks with shadow fields (36 shadow colour, 40 the
// kernel pair, 42 the VSM pair, 48 and 64 the light-space matrices):
// the light's colour scaled towards the shadow colour. The maps are read
// a little off the surface, along its normal, so that a surface does not
// shadow itself.
const float kShadowNormalOffset = 0.06;
vec3 kivShadowed(vec3 light, Surface s)
{
    const vec3 viewPosition = s.position + s.normal * kShadowNormalOffset;
    float lit = 1.0;
#if defined(KIV_SHADOW_PCF)
    lit = min(lit, kivShadowPcf(kivConstantMatrix(48) * vec4(viewPosition, 1.0), kivConstant(39)));
#endif
#if defined(KIV_SHADOW_VSM)
    lit = min(lit, kivShadowVsm(kivConstantMatrix(64) * vec4(viewPosition, 1.0),
                                vec2(kivConstant(42), kivConstant(43))));
#endif
    const vec3 shadowColour = uConstants[9].xyz;
    return light * mix(shadowColour, vec3(1.0), lit);
}
