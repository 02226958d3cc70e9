// Nine taps of a Gaussian of deviation two texels along offset, normalised
// so that the weights sum to one.
vec4 kivGaussian(sampler2D source, vec2 uv, vec2 offset)
{
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -4; i <= 4; ++i) {
        const float weight = exp(-float(i * i) / 8.0);
        sum += weight * texture(source, uv + float(i) * offset);
        total += weight;
    }
    return sum / total;
}
