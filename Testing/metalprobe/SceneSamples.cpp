#include "Testing/metalprobe/SceneSamples.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Kiv::Testing {

namespace {

// Tolerances, in 8-bit steps:
// - kFlat: a constant colour; a value halfway between two steps (0.1 is
//   25.5) may round either way.
// - kSmooth: a colour interpolated across a triangle or filtered between
//   texels, worked out at the pixel's centre; the rasteriser's and the
//   sampler's fixed-point weights add a step to the rounding.
// - kBlended: an 8-bit target blends in fixed point: the source is rounded to
//   8 bits first and each product rounds again, on top of the destination
//   alpha 0.5 being stored as 127 or 128.
constexpr int kFlat = 1;
constexpr int kSmooth = 2;
constexpr int kBlended = 2;

// Scenes are 256 x 128 except the six attachments (three by two tiles of
// 128 x 64). A point at (x, y) in normalised coordinates (y up) lands on pixel
// ((x + 1) / 2 * width, (1 - y) / 2 * height).
const std::vector<SceneSample> kFixed = {
    // 2: red, green and blue corners at (-0.8, -0.8), (0.8, -0.8), (0, 0.8)
    // on a clear of 0.1 (BGRA target, read back as RGBA).
    {2, 10, 10, {26, 26, 26, 255}, kFlat, "clear, top left"},
    {2, 128, 120, {26, 26, 26, 255}, kFlat, "clear, below the triangle"},
    {2, 250, 20, {26, 26, 26, 255}, kFlat, "clear, right of the apex"},
    {2, 128, 81, {85, 86, 84, 255}, kSmooth, "middle, a third of each corner"},
    {2, 128, 20, {9, 10, 236, 255}, kSmooth, "near the blue apex (top)"},
    {2, 40, 106, {226, 8, 22, 255}, kSmooth, "near the red corner (bottom left)"},
    {2, 216, 106, {6, 227, 22, 255}, kSmooth, "near the green corner (bottom right)"},

    // 3: a 4 x 4 texture, quadrants red | green over blue | white, on quads
    // with texture coordinates -1 to 2 (v = -1 at the top). Columns clamp,
    // repeat, mirrored repeat; top row nearest, bottom row linear.
    {3, 0, 0, {0, 0, 0, 255}, kFlat, "clear, corner"},
    {3, 85, 32, {0, 0, 0, 255}, kFlat, "clear, between the first two quads"},
    {3, 35, 26, {255, 0, 0, 255}, kFlat, "nearest clamp, uv (0.25, 0.25): red"},
    {3, 49, 26, {0, 255, 0, 255}, kFlat, "nearest clamp, uv (0.75, 0.25): green"},
    {3, 35, 37, {0, 0, 255, 255}, kFlat, "nearest clamp, uv (0.25, 0.75): blue"},
    {3, 49, 37, {255, 255, 255, 255}, kFlat, "nearest clamp, uv (0.75, 0.75): white"},
    {3, 22, 26, {255, 0, 0, 255}, kFlat, "nearest clamp, uv (-0.25, 0.25): edge red"},
    {3, 62, 37, {255, 255, 255, 255}, kFlat, "nearest clamp, uv (1.25, 0.75): edge white"},
    {3, 9, 6, {255, 0, 0, 255}, kFlat, "nearest clamp, uv (-0.75, -0.75): corner red"},
    {3, 107, 26, {0, 255, 0, 255}, kFlat, "nearest repeat, uv (-0.25, 0.25) = (0.75, 0.25): green"},
    {3, 148, 37, {0, 0, 255, 255}, kFlat, "nearest repeat, uv (1.25, 0.75) = (0.25, 0.75): blue"},
    {3, 94, 6, {255, 0, 0, 255}, kFlat, "nearest repeat, uv (-0.75, -0.75) = (0.25, 0.25): red"},
    {3, 193, 26, {255, 0, 0, 255}, kFlat, "nearest mirror, uv (-0.25, 0.25) = (0.25, 0.25): red"},
    {3, 233, 37, {255, 255, 255, 255}, kFlat, "nearest mirror, uv (1.25, 0.75) = (0.75, 0.75): white"},
    {3, 179, 6, {255, 255, 255, 255}, kFlat, "nearest mirror, uv (-0.75, -0.75) = (0.75, 0.75): white"},
    {3, 35, 90, {255, 0, 0, 255}, kFlat, "linear clamp, inside the red quadrant"},
    {3, 49, 101, {255, 255, 255, 255}, kFlat, "linear clamp, inside the white quadrant"},
    {3, 22, 90, {255, 0, 0, 255}, kFlat, "linear clamp, uv (-0.25, 0.25): edge red"},
    {3, 107, 90, {0, 255, 0, 255}, kFlat, "linear repeat, uv (-0.25, 0.25): green"},
    {3, 148, 101, {0, 0, 255, 255}, kFlat, "linear repeat, uv (1.25, 0.75): blue"},
    {3, 179, 70, {255, 255, 255, 255}, kFlat, "linear mirror, uv (-0.75, -0.75): white"},
    {3, 42, 90, {134, 121, 0, 255}, kSmooth, "linear clamp, u 0.494: red to green"},
    {3, 128, 90, {108, 147, 0, 255}, kSmooth, "linear repeat, u 0.519: red to green"},
    {3, 213, 90, {121, 134, 0, 255}, kSmooth, "linear mirror, u 0.506: red to green"},

    // 5: red z 0.5 (less, writes), green z 0.7 behind it (less, writes),
    // blue z 0.2 (less-equal, no write), white z 0.6 (greater, no write).
    {5, 249, 124, {0, 0, 0, 255}, kFlat, "clear"},
    {5, 25, 64, {255, 0, 0, 255}, kFlat, "red alone"},
    {5, 166, 108, {0, 255, 0, 255}, kFlat, "green alone"},
    {5, 89, 89, {255, 0, 0, 255}, kFlat, "green behind red fails"},
    {5, 217, 19, {0, 0, 255, 255}, kFlat, "blue alone"},
    {5, 128, 64, {0, 0, 255, 255}, kFlat, "blue over red and green"},
    {5, 166, 64, {0, 0, 255, 255}, kFlat, "blue over green"},
    {5, 64, 38, {255, 255, 255, 255}, kFlat, "white passes greater over red"},
    {5, 128, 38, {255, 255, 255, 255}, kFlat, "white over red, blue wrote no depth"},
    {5, 179, 38, {0, 0, 255, 255}, kFlat, "white fails greater over the cleared depth"},

    // 6: stencil 1 from the first quad (replace), +1 where the second covers:
    // green where it holds 1, blue where 2, grey (inverting) where 0.
    {6, 51, 64, {0, 255, 0, 255}, kFlat, "first quad only: 1"},
    {6, 128, 19, {0, 255, 0, 255}, kFlat, "first quad, above the second: 1"},
    {6, 204, 64, {0, 255, 0, 255}, kFlat, "second quad only: 1"},
    {6, 128, 64, {0, 0, 255, 255}, kFlat, "both quads: 2"},
    {6, 12, 64, {128, 128, 128, 255}, kFlat, "neither: 0"},
    {6, 243, 6, {128, 128, 128, 255}, kFlat, "neither, corner: 0"},

    // 7: the triangle of scene 2 into six 128 x 64 targets, tiled three by
    // two; colour c = (0.328, 0.338, 0.334) at tile pixel (64, 40).
    {7, 2, 2, {0, 0, 0, 255}, kFlat, "target 0 clear"},
    {7, 64, 40, {84, 86, 85, 255}, kSmooth, "target 0: c"},
    {7, 128 + 64, 40, {86, 85, 84, 255}, kSmooth, "target 1: c.gbra"},
    {7, 256 + 64, 40, {85, 84, 86, 255}, kSmooth, "target 2: c.brga"},
    {7, 64, 64 + 40, {171, 169, 170, 0}, kSmooth, "target 3: 1 - c"},
    {7, 128 + 64, 64 + 40, {42, 43, 43, 255}, kSmooth, "target 4: c.rgb / 2"},
    {7, 256 + 64, 64 + 40, {255, 255, 0, 255}, kFlat, "target 5: yellow"},
    {7, 256 + 2, 64 + 2, {0, 0, 0, 255}, kFlat, "target 5 clear"},
    {7, 64, 60, {0, 0, 0, 255}, kFlat, "target 0 below the triangle"},

    // 8: attachment 1 = (b, r, g, 1) of attachment 0, which holds the
    // triangle of scene 2 on a clear of (0.1, 0.2, 0.3).
    {8, 10, 10, {77, 26, 51, 255}, kFlat, "the clear, swizzled"},
    {8, 128, 81, {84, 85, 86, 255}, kSmooth, "middle, swizzled"},
    {8, 128, 20, {236, 9, 10, 255}, kSmooth, "near the blue apex, swizzled"},
    {8, 40, 106, {22, 226, 8, 255}, kSmooth, "near the red corner, swizzled"},

    // 9: points of 5 pixels, two lines, a strip of three lines, a strip of two
    // triangles (sampled where a pixel's centre lies on the line).
    {9, 250, 2, {0, 0, 0, 255}, kFlat, "clear"},
    {9, 12, 25, {255, 255, 0, 255}, kFlat, "first point (-0.9, 0.6)"},
    {9, 84, 92, {255, 255, 0, 255}, kFlat, "last point (-0.34, -0.45)"},
    {9, 127, 64, {0, 255, 255, 255}, kFlat, "cyan line at its middle"},
    {9, 129, 41, {255, 0, 255, 255}, kFlat, "magenta line"},
    {9, 191, 66, {255, 255, 255, 255}, kFlat, "strip, white segment"},
    {9, 240, 62, {255, 128, 0, 255}, kFlat, "strip, orange segment"},
    {9, 19, 118, {128, 128, 255, 255}, kFlat, "triangle strip, first triangle"},

    // 10: a counter-clockwise yellow triangle kept, a clockwise cyan one culled.
    {10, 64, 81, {255, 255, 0, 255}, kFlat, "front face kept"},
    {10, 192, 81, {0, 0, 0, 255}, kFlat, "back face culled"},
    {10, 6, 6, {0, 0, 0, 255}, kFlat, "clear"},

    // 11: quads with red, green, blue, yellow corners (bottom left, bottom
    // right, top right, top left), float positions with 16-bit indices on the
    // left, half positions with 32-bit indices (from offset 4) on the right.
    {11, 128, 64, {0, 0, 0, 255}, kFlat, "clear between the quads"},
    {11, 89, 102, {64, 159, 32, 255}, kSmooth, "float, lower right triangle"},
    {11, 38, 25, {191, 159, 64, 255}, kSmooth, "float, upper left triangle"},
    {11, 217, 102, {64, 159, 32, 255}, kSmooth, "half, lower right triangle"},
    {11, 166, 25, {191, 159, 64, 255}, kSmooth, "half, upper left triangle"},
};

// 4: a grid of cells, columns the ten source factors (destination factor
// nine minus it), rows the five operations. Each cell: the background
// (0.2, 0.4, 0.6, 0.5) in its upper half; below, (0.9, 0.5, 0.1, 0.75) blended
// over it.
float blendFactor(int factor, int channel, const float (&s)[4], const float (&d)[4])
{
    switch (factor) {
    case 0: return 0;
    case 1: return 1;
    case 2: return s[channel];
    case 3: return 1 - s[channel];
    case 4: return s[3];
    case 5: return 1 - s[3];
    case 6: return d[channel];
    case 7: return 1 - d[channel];
    case 8: return d[3];
    default: return 1 - d[3];
    }
}

float blend(int operation, int factor, int channel, const float (&s)[4], const float (&d)[4])
{
    const float a = s[channel] * blendFactor(factor, channel, s, d);
    const float b = d[channel] * blendFactor(9 - factor, channel, s, d);
    switch (operation) {
    case 0: return a + b;
    case 1: return a - b;
    case 2: return b - a;
    case 3: return std::min(s[channel], d[channel]);
    default: return std::max(s[channel], d[channel]);
    }
}

uint8_t toByte(float value)
{
    return uint8_t(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

std::vector<SceneSample> blendSamples()
{
    static const char* const kOperations[5] = {"add", "subtract", "reverse subtract", "min", "max"};
    const float d[4] = {0.2f, 0.4f, 0.6f, 0.5f};
    const float s[4] = {0.9f, 0.5f, 0.1f, 0.75f};
    std::vector<SceneSample> out;
    for (int operation = 0; operation < 5; ++operation) {
        for (int factor = 0; factor < 10; ++factor) {
            const uint32_t x = uint32_t(25.6f * factor + 12.8f);
            SceneSample back{4, x, uint32_t(25.6f * operation + 6.4f), {51, 102, 153, 128}, kFlat, "background"};
            SceneSample front{4, x, uint32_t(25.6f * operation + 19.2f), {}, kBlended, kOperations[operation]};
            for (int channel = 0; channel < 4; ++channel)
                front.rgba[channel] = toByte(blend(operation, factor, channel, s, d));
            out.push_back(back);
            out.push_back(front);
        }
    }
    return out;
}

} // namespace

const std::vector<SceneSample>& sceneSamples()
{
    static const std::vector<SceneSample> kAll = [] {
        std::vector<SceneSample> all = kFixed;
        const std::vector<SceneSample> blends = blendSamples();
        all.insert(all.end(), blends.begin(), blends.end());
        return all;
    }();
    return kAll;
}

std::vector<std::string> checkSceneSamples(int number, const SceneImage& image)
{
    std::vector<std::string> misses;
    for (const SceneSample& sample : sceneSamples()) {
        if (sample.scene != number)
            continue;
        char line[256];
        if (sample.x >= image.width || sample.y >= image.height) {
            std::snprintf(line, sizeof(line), "%s at (%u, %u): outside the %u x %u image", sample.what, sample.x,
                sample.y, image.width, image.height);
            misses.push_back(line);
            continue;
        }
        const uint8_t* got = &image.rgba[(size_t(sample.y) * image.width + sample.x) * 4];
        bool bOff = false;
        for (int channel = 0; channel < 4; ++channel)
            bOff = bOff || std::abs(int(got[channel]) - int(sample.rgba[channel])) > sample.tolerance;
        if (!bOff)
            continue;
        std::snprintf(line, sizeof(line), "%s at (%u, %u): got %d %d %d %d, expected %d %d %d %d +- %d", sample.what,
            sample.x, sample.y, got[0], got[1], got[2], got[3], sample.rgba[0], sample.rgba[1], sample.rgba[2],
            sample.rgba[3], sample.tolerance);
        misses.push_back(line);
    }
    return misses;
}

} // namespace Kiv::Testing
