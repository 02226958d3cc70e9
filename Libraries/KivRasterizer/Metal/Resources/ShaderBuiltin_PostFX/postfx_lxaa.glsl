// Edge smoothing by luma: the contrast across the pixel picks the edge's
// direction, and taps along the edge (span of them) are averaged with the
// pixel in proportion to the contrast. Constants 0 and 1: one texel.
float kivLuma(vec3 color) { return dot(color, vec3(0.299, 0.587, 0.114)); }

vec4 kivSmoothEdges(sampler2D source, vec2 uv, int span)
{
    const vec2 texel = vec2(kivConstant(0), kivConstant(1));
    const vec4 centre = texture(source, uv);
    const float n = kivLuma(texture(source, uv - vec2(0.0, texel.y)).rgb);
    const float s = kivLuma(texture(source, uv + vec2(0.0, texel.y)).rgb);
    const float w = kivLuma(texture(source, uv - vec2(texel.x, 0.0)).rgb);
    const float e = kivLuma(texture(source, uv + vec2(texel.x, 0.0)).rgb);
    const float m = kivLuma(centre.rgb);
    const float lowest = min(m, min(min(n, s), min(w, e)));
    const float highest = max(m, max(max(n, s), max(w, e)));
    const float contrast = highest - lowest;
    if (contrast < max(0.05, highest * 0.125))
        return centre;
    // A horizontal edge changes along y: smooth along x, and the reverse.
    const vec2 along = abs(n - s) >= abs(w - e) ? vec2(texel.x, 0.0) : vec2(0.0, texel.y);
    vec4 sum = centre;
    for (int i = 1; i <= span; ++i)
        sum += texture(source, uv + float(i) * along) + texture(source, uv - float(i) * along);
    const vec4 smoothed = sum / float(1 + 2 * span);
    return mix(centre, smoothed, clamp(contrast * 2.0, 0.0, 1.0));
}
