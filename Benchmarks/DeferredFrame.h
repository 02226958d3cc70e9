#pragma once
// The synthetic deferred frame both renderers draw (the Metal stand-in and
// the OpenGL baseline): a world of quads into six attachments, light quads
// that read them, a composite at the screen size and blended quads on top.
#include <cstdint>
#include <vector>

namespace Kiv::Bench {

constexpr uint32_t kWorldWidth = 886;
constexpr uint32_t kWorldHeight = 410;
constexpr uint32_t kScreenWidth = 1266;
constexpr uint32_t kScreenHeight = 585;
constexpr int kWorldQuads = 400;
constexpr int kLights = 32;
constexpr int kOverlayQuads = 300;

// x, y, r, g, b, a per vertex; six vertices a quad.
struct FrameVertex {
    float x, y, r, g, b, a;
};

inline void addFrameQuad(std::vector<FrameVertex>& out, float x0, float y0, float x1, float y1, float r, float g,
    float b, float a)
{
    out.insert(out.end(), {{x0, y0, r, g, b, a}, {x1, y0, r, g, b, a}, {x1, y1, r, g, b, a}, {x0, y0, r, g, b, a},
                              {x1, y1, r, g, b, a}, {x0, y1, r, g, b, a}});
}

// Deterministic quads in normalised coordinates.
inline std::vector<FrameVertex> frameQuads(int count, uint32_t seed, float size, float alpha)
{
    std::vector<FrameVertex> out;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    for (int i = 0; i < count; ++i) {
        const float x = next() * 2.0f - 1.0f - size / 2, y = next() * 2.0f - 1.0f - size / 2;
        addFrameQuad(out, x, y, x + size, y + size, next(), next(), next(), alpha);
    }
    return out;
}

} // namespace Kiv::Bench
