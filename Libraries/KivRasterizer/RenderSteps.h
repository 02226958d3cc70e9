#pragma once
// The renderer's start-up and shutdown steps as the presentation module
// calls them, and the current render frame. The null renderer keeps only
// the render frame and the light sets; every other step does nothing.
namespace Kiv::Rasterizer {

struct FrameMemory;
class ShaderManager;

// The frame's list of GPU tasks; the null renderer records none.
struct RenderFrame {};

// The renderer's light sets; empty in the null renderer.
struct LightSets {};

// Makes the render frame; shutdownRenderThread destroys it.
void initRenderThread(FrameMemory* frameMemory);
void shutdownRenderThread();
// Null outside initRenderThread .. shutdownRenderThread.
RenderFrame* getRenderFrame();

void createLightSets();
void destroyLightSets();
// Null while there are none.
LightSets* getLightSets();

void setGlobalShaderParams(bool enabled);
void clearGlobalShaderParams();
void createAnimationSystem();
void destroyAnimationSystem();
void createGeometryEngines(FrameMemory* frameMemory, ShaderManager* shaderManager);
void destroyGeometryEngines();
void createFogOfWar(FrameMemory* frameMemory, int mode);
void destroyFogOfWar();
void createShadowParamTable();
void destroyShadowParamTable();
void createMeshGeometryEngines(FrameMemory* frameMemory);
void destroyMeshGeometryEngines();

} // namespace Kiv::Rasterizer
