#pragma once
// The renderer's start-up and shutdown steps as the presentation module
// calls them, the render frame and its queues. Steps not built yet do
// nothing.
namespace Kiv::Base {
class DispatchQueue;
}

namespace Kiv::Rasterizer {

struct FrameArenas;
using FrameMemory = FrameArenas;
class FrameResultCache;
class RenderFrame;
class ResourceList;
using ShaderManager = ResourceList;

// Makes the result cache and the render frame over the arena pair. With
// the "Dispatch" pool it also makes the idle "Render thread" pool, the
// owner-drained "__Render_Serial_Queue" bound to the calling thread and the
// concurrent "DispatchQueue_RenderEval", and answers 1; without the pool it
// makes no queues (the frame evaluates on the calling thread) and answers 0.
int initRenderThread(FrameArenas* arenas);
// Waits for and destroys the queues, runs the render queue's jobs to the
// end, empties the cache, resets both halves and frees the frame and cache.
void shutdownRenderThread();
// Null outside initRenderThread .. shutdownRenderThread.
RenderFrame* getRenderFrame();
FrameResultCache* getFrameResultCache();
// Null while not created.
Kiv::Base::DispatchQueue* getRenderEvalQueue();
// Runs the jobs already queued on the render queue on the calling thread,
// when the queue is live and owner-drained.
void takeRenderQueue();
// Makes the calling thread the owner of the render queue (the frame thread
// when it starts; the main thread before suspending or shutting down).
void bindRenderQueueToCurrentThread();

// Both terrain engines (createTerrainEngines) on the frame memory.
void createGeometryEngines(FrameMemory* frameMemory, ShaderManager* shaderManager);
void destroyGeometryEngines();
// Run the steps setShadowParamTableSteps installed (nothing without them).
void createShadowParamTable();
void destroyShadowParamTable();
// The shadow module's table steps; the client installs them before the
// renderer starts.
void setShadowParamTableSteps(void (*create)(), void (*destroy)());
// The mesh manager and both mesh engines (createMeshRendering), with the
// front end's shader list as the meshes' material list (none before the
// front end has started).
void createMeshGeometryEngines(FrameMemory* frameMemory);
void destroyMeshGeometryEngines();

} // namespace Kiv::Rasterizer
