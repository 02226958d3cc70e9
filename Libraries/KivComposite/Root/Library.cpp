/*
 * Builds the library's services in dependency order, takes them down again and drives the root
 * once per frame. The running root is the shared state: update, layout and recording do nothing
 * while it is null. Recording either pushes two ordered jobs to the composite queue or calls the
 * same two functions directly.
 */
#include "KivComposite/Root/Library.h"

#include "KivBase/Dispatch/DispatchQueue.h"
#include "KivComposite/Actions/ActionPool.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Node/Node.h"
#include "KivComposite/Root/Clipboard.h"
#include "KivComposite/Render/QuadRenderer.h"
#include "KivComposite/Root/CompositeQueue.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivComposite/Root/Root.h"
#include "KivComposite/Root/RootServices.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivComposite/Text/FontManager.h"
#include "KivComposite/Text/GlyphAtlas.h"

namespace Kiv::Composite {

Root* gpRunningRoot = nullptr;

namespace {

bool gbRunning = false;
// Never reset: two initialize calls in a row leave 2 inits and 1 shutdown.
LibraryCalls gCalls;

void submitRoot(void* argument)
{
    auto* frame = static_cast<Kiv::Rasterizer::RenderFrame*>(argument);
    // Checked when the job runs, not when it is pushed, so a root hidden in between records
    // nothing.
    if (gpRunningRoot && gpRunningRoot->isVisible())
        gpRunningRoot->recordRenderTasks(frame);
}

void recordAtlas(void* argument)
{
    auto* frame = static_cast<Kiv::Rasterizer::RenderFrame*>(argument);
    GlyphAtlas::prepare();
    GlyphAtlas::flush(*frame);
}

} // namespace

bool isRunning() { return gbRunning; }

void initialize(Kiv::Rasterizer::RenderFrame* renderFrame)
{
    if (gbRunning)
        shutdown();
    ++gCalls.mInits;
    LayoutPool::create();
    ActionPool::create();
    gpRunningRoot = new Root();
    createFontManager();
    QuadRenderer::create(renderFrame);
    GlyphAtlas::create(kGlyphAtlasSize);
    Scheduler::create();
    createPostedTaskList();
    createClipboard();
    createCompositeQueue();
    gbRunning = true;
}

void shutdown()
{
    if (!gbRunning)
        return;
    ++gCalls.mShutdowns;
    flushDeferredReleases();
    // Goes before the root and the atlas because its pending jobs use both.
    destroyCompositeQueue();
    destroyClipboard();
    // From here on a post from another thread is refused.
    gbRunning = false;
    destroyPostedTaskList();
    Scheduler::destroy();
    GlyphAtlas::destroy(); // the queue's jobs have finished
    destroyFontManager();
    QuadRenderer::destroyInstance();
    Root* root = gpRunningRoot;
    if (root) {
        // Screens still attached leave while the root still answers their
        // teardown; the root itself is gone from the services first.
        root->detachChildren(false, false);
        gpRunningRoot = nullptr;
        deleteNode(root);
    }
    // Picks up releases deferred during the teardown above, while the action and layout pools
    // still exist.
    flushDeferredReleases();
    ActionPool::destroy();
    LayoutPool::destroy();
}

void update(float dt)
{
    flushDeferredReleases();
    if (gpRunningRoot)
        gpRunningRoot->update(dt);
    // The second flush handles what the root's update deferred, so it does not wait for the next
    // frame.
    flushDeferredReleases();
}

void runLayoutPass(float dt)
{
    if (gpRunningRoot)
        gpRunningRoot->runLayoutPass(dt);
}

void recordRenderTasks(Kiv::Rasterizer::RenderFrame* frame)
{
    if (!gpRunningRoot || !frame)
        return;
    if (Kiv::Base::DispatchQueue* queue = getCompositeQueue()) {
        // On a concurrent queue jobs could overlap. This barrier holds the root's recording behind
        // earlier jobs, and the next one holds the atlas job behind the recording, which matches
        // the inline order.
        queue->barrier(nullptr, nullptr);
        // The job keeps the raw frame pointer, so the frame must stay alive until the queue has
        // run it.
        queue->async(&submitRoot, frame);
        if (GlyphAtlas::exists()) {
            queue->barrier(nullptr, nullptr);
            queue->async(&recordAtlas, frame);
        }
        return;
    }
    submitRoot(frame);
    if (GlyphAtlas::exists())
        recordAtlas(frame);
}

const LibraryCalls& libraryCalls() { return gCalls; }

} // namespace Kiv::Composite
