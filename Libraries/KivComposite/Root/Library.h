#pragma once
// Starting and stopping the composite library, and the three passes the
// application's frame runs: update (right after input polling), the layout
// pass (after the world phases) and render-task recording (before the frame
// is presented).
#include <cstdint>

namespace Kiv::Rasterizer {
class RenderFrame;
}

namespace Kiv::Composite {

// Side of the glyph atlas's texture.
constexpr uint32_t kGlyphAtlasSize = 1024;

// In order: the layout pool, the action pool, the root (640 x 480), the font
// manager, the quad renderer over renderFrame, the glyph atlas, the
// scheduler, the posted-task list, the clipboard and the composite queue.
// A second call shuts the running library down first.
void initialize(Kiv::Rasterizer::RenderFrame* renderFrame);
// In order: the deferred releases are flushed; the queue, the clipboard, the
// posted tasks (deleted without running), the scheduler, the glyph atlas
// (once the queue's jobs are done), the font manager, the quad renderer, the
// root, the action pool and the layout pool go. Nothing when stopped.
void shutdown();
bool isRunning();

// Flushes the deferred releases, runs the root's update, flushes again.
void update(float dt);
// The root's layout pass.
void runLayoutPass(float dt);
// Records the root's tree into a new command list at the back of the frame,
// then the glyph atlas's uploads: as jobs on the composite queue when it
// exists (the quad renderer's next beginFrame waits for them), else inline.
void recordRenderTasks(Kiv::Rasterizer::RenderFrame* frame);

// Calls so far, for the start-up's checks.
struct LibraryCalls {
    uint32_t mInits = 0;
    uint32_t mShutdowns = 0;
};
const LibraryCalls& libraryCalls();

} // namespace Kiv::Composite
