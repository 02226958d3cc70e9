#pragma once
// The fog system's start and stop at renderer start and stop, and its
// per-frame step after the scene-graph update.
#include <cstdint>

namespace Kiv::Rasterizer {

class RenderFrame;

namespace FogOfWar {

// Makes the global state (context free, the four ring layouts of 12,288
// vertices when a back end exists, ring index 0, slice count 2, phase 0,
// blur on), locks ring layout 0 and creates the concurrent fog queue on
// the default pool (when the dispatch system runs).
void start();
// Waits for and destroys the queue, releases the ring and the context's
// sources and frees the state. Nothing without a start, or a second time.
void stop();
// Once a frame: waits for this frame's vision and gather jobs.
void update(RenderFrame* frame);
void setBlurEnabled(uint8_t enabled);

} // namespace FogOfWar

} // namespace Kiv::Rasterizer
