#include "KivRasterizer/RenderSteps.h"

#include <memory>

namespace Kiv::Rasterizer {

namespace {
std::unique_ptr<RenderFrame> gRenderFrame;
std::unique_ptr<LightSets> gLightSets;
} // namespace

void initRenderThread(FrameMemory*)
{
    if (!gRenderFrame)
        gRenderFrame = std::make_unique<RenderFrame>();
}

void shutdownRenderThread() { gRenderFrame.reset(); }
RenderFrame* getRenderFrame() { return gRenderFrame.get(); }

void createLightSets()
{
    if (!gLightSets)
        gLightSets = std::make_unique<LightSets>();
}

void destroyLightSets() { gLightSets.reset(); }
LightSets* getLightSets() { return gLightSets.get(); }

void setGlobalShaderParams(bool) {}
void clearGlobalShaderParams() {}
void createAnimationSystem() {}
void destroyAnimationSystem() {}
void createGeometryEngines(FrameMemory*, ShaderManager*) {}
void destroyGeometryEngines() {}
void createFogOfWar(FrameMemory*, int) {}
void destroyFogOfWar() {}
void createShadowParamTable() {}
void destroyShadowParamTable() {}
void createMeshGeometryEngines(FrameMemory*) {}
void destroyMeshGeometryEngines() {}

} // namespace Kiv::Rasterizer
