// Screen-space reflections: a view-space ray marched from the surface along
// the reflected view direction. Constants: 32 the first step, 33 the step
// count, 34 the phase that jitters the start, 35 the growth of each step,
// 39 the strength, 40 the fade towards the image edge, 41 the thickness a
// hit may lie behind the surface in steps. Colour is the reflected colour
// (texture 0), alpha its weight times the reflectivity of texture 2.
vec4 kivReflect(sampler2D colorTexture, sampler2D depthTexture, vec2 uv, vec3 normal)
{
    const float depth = texture(depthTexture, uv).r;
    if (depth >= 1.0)
        return vec4(0.0);
    const vec3 origin = kivViewPoint(uv, depth);
    const vec3 direction = normalize(reflect(normalize(origin), normal));
    const int steps = int(clamp(kivConstant(33), 1.0, 64.0));
    float stride = kivConstant(32);
    float travelled = stride * fract(kivConstant(34) + dot(uv, vec2(37.0, 17.0)));
    for (int i = 0; i < steps; ++i) {
        travelled += stride;
        const vec3 point = origin + direction * travelled;
        const vec3 projected = kivProject(point);
        if (any(lessThan(projected.xy, vec2(0.0))) || any(greaterThan(projected.xy, vec2(1.0))))
            break;
        const float scene = kivViewPoint(projected.xy, texture(depthTexture, projected.xy).r).z;
        const float behind = scene - point.z;
        if (behind > 0.0 && behind < kivConstant(41) * stride) {
            const vec2 edge = min(projected.xy, 1.0 - projected.xy);
            const float fade = clamp(min(edge.x, edge.y) * 2.0 * kivConstant(40) * 4.0, 0.0, 1.0) *
                               (1.0 - float(i) / float(steps));
            const float weight = clamp(kivConstant(39) * fade * texture(uTexture2, uv).r, 0.0, 1.0);
            return vec4(texture(colorTexture, projected.xy).rgb, weight);
        }
        stride *= kivConstant(35);
    }
    return vec4(0.0);
}
