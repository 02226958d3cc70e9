#pragma once
// The composite scene graph's global state as the presentation start-up
// sees it: what it was made with, the font manager and the glyph atlas, and
// the count of the calls; the rest of the scene graph arrives with the UI.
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

// Makes the global state over the frame memory, then the font manager and
// the glyph atlas (a second call replaces the first).
void initSceneGraph(Kiv::Rasterizer::FrameMemory* frameMemory);
// Destroys the glyph atlas, the font manager and the state; nothing happens
// when none exists.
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
