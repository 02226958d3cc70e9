#include "KivComposite/SceneGraph.h"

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
}

void shutdownSceneGraph()
{
    ++gCalls.mShutdowns;
    delete gSceneGraph;
    gSceneGraph = nullptr;
}

SceneGraph* getSceneGraph() { return gSceneGraph; }

const SceneGraphCalls& sceneGraphCalls() { return gCalls; }

} // namespace Kiv::Composite
