// View-space points from device depth: constants 0-15 the projection,
// 16-31 its inverse (matrices as four columns).
vec3 kivViewPoint(vec2 uv, float depth)
{
    const vec4 view = kivConstantMatrix(16) * vec4(uv.x * 2.0 - 1.0, 1.0 - uv.y * 2.0, depth, 1.0);
    return view.xyz / view.w;
}
// The image coordinate and device depth of a view-space point.
vec3 kivProject(vec3 point)
{
    const vec4 clip = kivConstantMatrix(0) * vec4(point, 1.0);
    const vec3 ndc = clip.xyz / clip.w;
    return vec3(ndc.x * 0.5 + 0.5, 0.5 - ndc.y * 0.5, ndc.z);
}
// The surface normal from the depth of the neighbouring texels.
vec3 kivNormalFromDepth(sampler2D depth, vec2 uv, vec2 texel)
{
    const vec3 centre = kivViewPoint(uv, texture(depth, uv).r);
    const vec3 right = kivViewPoint(uv + vec2(texel.x, 0.0), texture(depth, uv + vec2(texel.x, 0.0)).r);
    const vec3 down = kivViewPoint(uv + vec2(0.0, texel.y), texture(depth, uv + vec2(0.0, texel.y)).r);
    const vec3 n = cross(down - centre, right - centre);
    return length(n) > 0.0 ? normalize(n) : vec3(0.0, 0.0, 1.0);
}
