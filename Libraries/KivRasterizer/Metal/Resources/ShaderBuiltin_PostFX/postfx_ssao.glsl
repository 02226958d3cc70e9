// Ambient occlusion over eight points of a fixed hemisphere kernel around
// the normal. Constants: 32, 33 the target size, 34, 35 one texel, 36 the
// radius in view units, 37 the view's far distance (scene points beyond it
// hide nothing). Answers the visibility, 1 = open: one minus the share of
// the eight points found inside the scene.
float kivOcclusion(sampler2D depthTexture, vec2 uv, vec3 normal, float turn)
{
    const vec3 kKernel[8] = vec3[](vec3(0.35, 0.12, 0.30), vec3(-0.28, 0.31, 0.42), vec3(0.10, -0.45, 0.25),
                                   vec3(-0.52, -0.20, 0.60), vec3(0.64, 0.44, 0.35), vec3(-0.15, 0.72, 0.55),
                                   vec3(0.22, -0.30, 0.85), vec3(-0.70, 0.05, 0.45));
    const float depth = texture(depthTexture, uv).r;
    if (depth >= 1.0)
        return 1.0;
    const vec3 point = kivViewPoint(uv, depth);
    const float radius = max(kivConstant(36), 1e-4);
    const vec3 helper = abs(normal.z) < 0.9 ? vec3(0.0, 0.0, 1.0) : vec3(1.0, 0.0, 0.0);
    vec3 tangent = normalize(cross(helper, normal));
    tangent = tangent * cos(turn) + cross(normal, tangent) * sin(turn);
    const vec3 bitangent = cross(normal, tangent);
    float occluded = 0.0;
    for (int i = 0; i < 8; ++i) {
        const vec3 k = kKernel[i];
        const vec3 sample_point = point + radius * (k.x * tangent + k.y * bitangent + k.z * normal);
        const vec3 projected = kivProject(sample_point);
        const float scene = kivViewPoint(projected.xy, texture(depthTexture, projected.xy).r).z;
        const float range = clamp(radius / max(abs(point.z - scene), 1e-4), 0.0, 1.0);
        const float within = -scene < kivConstant(37) ? 1.0 : 0.0;
        occluded += (scene >= sample_point.z + 0.02 * radius ? 1.0 : 0.0) * range * within;
    }
    return clamp(1.0 - occluded / 8.0, 0.0, 1.0);
}
