#pragma once
// The composite scene graph's global state as the presentation start-up
// sees it. So far it only keeps what it was made with and counts the calls;
// the scene graph itself arrives with the UI.
#include <cstdint>

namespace Kiv::Rasterizer {
struct FrameArenas;
using FrameMemory = FrameArenas;
}

namespace Kiv::Composite {

struct SceneGraph {
    Kiv::Rasterizer::FrameMemory* mpFrameMemory = nullptr;
};

// Makes the global state over the frame memory (a second call replaces the
// first).
void initSceneGraph(Kiv::Rasterizer::FrameMemory* frameMemory);
// Destroys it; nothing happens when none exists.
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
