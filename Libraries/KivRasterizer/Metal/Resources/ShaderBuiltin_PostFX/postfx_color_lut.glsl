// The colour through the lookup strip of edge s in texture 1: s slices of
// s x s texels side by side, red across a slice, green down it, blue by
// slice. Constants: 0.5 / s^2, 0.5 / s, 1 / s, (s - 1) / s, s - 1.
vec4 kivGrade(vec4 color)
{
    const vec3 c = clamp(color.rgb, 0.0, 1.0);
    const float halfTexelX = kivConstant(0);
    const float halfTexelY = kivConstant(1);
    const float sliceWidth = kivConstant(2);
    const float scale = kivConstant(3);
    const float last = kivConstant(4);
    const float blue = c.b * last;
    const float slice = min(floor(blue), max(last - 1.0, 0.0));
    const float between = blue - slice;
    const float u = c.r * scale * sliceWidth + halfTexelX;
    const float v = c.g * scale + halfTexelY;
    const vec3 low = texture(uTexture1, vec2(slice * sliceWidth + u, v)).rgb;
    const vec3 high = texture(uTexture1, vec2(min(slice + 1.0, last) * sliceWidth + u, v)).rgb;
    return vec4(mix(low, high, between), color.a);
}
