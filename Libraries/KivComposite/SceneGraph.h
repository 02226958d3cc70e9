#pragma once
// The composite scene graph's global state as the presentation start-up
// sees it: what it was made with, the action pool, the font manager, the
// quad renderer, the glyph atlas, the scheduler and the posted-task list,
// and the count of the calls; the rest of the scene graph arrives with the
// UI.
#include <cstdint>

namespace Kiv::Rasterizer {
struct FrameArenas;
using FrameMemory = FrameArenas;
}

namespace Kiv::Composite {

struct SceneGraph {
    Kiv::Rasterizer::FrameMemory* mpFrameMemory = nullptr;
};

// Side of the glyph atlas's texture.
constexpr uint32_t kGlyphAtlasSize = 1024;

// Makes the global state over the frame memory, then the action pool, the
// font manager, the quad renderer over the render frame, the glyph atlas,
// the scheduler and the posted-task list (a second call replaces the
// first; the pools, the renderer, the scheduler and the task list stay).
void initSceneGraph(Kiv::Rasterizer::FrameMemory* frameMemory);
// Deletes the posted tasks without running them, destroys the scheduler
// (its calls dropped), the glyph atlas, the quad renderer, the font manager,
// the action pool and the state; nothing happens when none exists.
void shutdownSceneGraph();
// The global state, or null outside init .. shutdown.
SceneGraph* getSceneGraph();

// Calls so far, for the start-up's checks.
struct SceneGraphCalls {
    uint32_t mInits = 0;
    uint32_t mShutdowns = 0;
};
const SceneGraphCalls& sceneGraphCalls();

} // namespace Kiv::Composite
