#include "KivComposite/SceneGraph.h"

#include "KivComposite/Text/FontManager.h"
#include "KivComposite/Text/GlyphAtlas.h"

namespace Kiv::Composite {

namespace {

SceneGraph* gSceneGraph = nullptr;
SceneGraphCalls gCalls;

} // namespace

void initSceneGraph(Kiv::Rasterizer::FrameMemory* frameMemory)
{
    ++gCalls.mInits;
    delete gSceneGraph;
    gSceneGraph = new SceneGraph();
    gSceneGraph->mpFrameMemory = frameMemory;
    createFontManager();
    GlyphAtlas::create(kGlyphAtlasSize);
}

void shutdownSceneGraph()
{
    ++gCalls.mShutdowns;
    GlyphAtlas::destroy();
    destroyFontManager();
    delete gSceneGraph;
    gSceneGraph = nullptr;
}

SceneGraph* getSceneGraph() { return gSceneGraph; }

const SceneGraphCalls& sceneGraphCalls() { return gCalls; }

} // namespace Kiv::Composite
