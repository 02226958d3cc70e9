#pragma once
// The deferred frame's composite: the accumulated light turned into the
// output target's colour by one full-screen pass (linear to gamma).
#include <cstdint>

namespace Kiv::Rasterizer {
class CommandList;
struct RenderTarget;
struct Texture;
} // namespace Kiv::Rasterizer

namespace Kiv::Gameplay {

constexpr uint32_t kCompositeProgram = 67;

// A full-screen pass on output with lightAccum in texture slot 0, the
// copy state (every channel written, no blending), flipped on the kinds that draw targets upside
// down; with discardDepth the output's depth and stencil are not stored.
void addComposite(Kiv::Rasterizer::Texture* lightAccum, Kiv::Rasterizer::CommandList& list,
                  Kiv::Rasterizer::RenderTarget* output, bool discardDepth);

} // namespace Kiv::Gameplay
