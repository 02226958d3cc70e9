/*
 * Builds and tears down the composite library's global services as one set. Shutdown runs in the
 * exact reverse of the init order, so each service goes before those created ahead of it.
 */
#include "KivComposite/SceneGraph.h"

#include "KivComposite/Actions/ActionPool.h"
#include "KivComposite/Render/QuadRenderer.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivComposite/Text/FontManager.h"
#include "KivComposite/Text/GlyphAtlas.h"
#include "KivRasterizer/RenderSteps.h"

namespace Kiv::Composite {

namespace {

SceneGraph* gSceneGraph = nullptr;
SceneGraphCalls gCalls;

} // namespace

void initSceneGraph(Kiv::Rasterizer::FrameMemory* frameMemory)
{
    ++gCalls.mInits;
    // A repeated init replaces only this object, so a pointer kept from getSceneGraph is no longer
    // valid afterwards. The frame memory is borrowed and is not deleted with it.
    delete gSceneGraph;
    gSceneGraph = new SceneGraph();
    gSceneGraph->mpFrameMemory = frameMemory;
    ActionPool::create();
    createFontManager();
    QuadRenderer::create(Kiv::Rasterizer::getRenderFrame());
    GlyphAtlas::create(kGlyphAtlasSize);
    Scheduler::create();
    createPostedTaskList();
}

void shutdownSceneGraph()
{
    ++gCalls.mShutdowns;
    // Pending tasks are deleted without running.
    destroyPostedTaskList();
    Scheduler::destroy();
    GlyphAtlas::destroy();
    QuadRenderer::destroyInstance();
    destroyFontManager();
    ActionPool::destroy();
    delete gSceneGraph;
    gSceneGraph = nullptr;
}

SceneGraph* getSceneGraph() { return gSceneGraph; }

const SceneGraphCalls& sceneGraphCalls() { return gCalls; }

} // namespace Kiv::Composite
