#pragma once
// The composite scene graph's global state as the presentation start-up
// sees it: it keeps what it was made with, creates the action pool and the
// posted-task list (and destroys them again), and counts the calls.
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
// first; the action pool and the task list stay).
void initSceneGraph(Kiv::Rasterizer::FrameMemory* frameMemory);
// Destroys it, the posted tasks (without running them) and the action
// pool; nothing happens when none exists.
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
