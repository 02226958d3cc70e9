#pragma once
// The forward pipeline (kind 0): no G-buffer, the materials light
// themselves from the directional lights' global parameters. The pipeline
// orders the passes: with SSAO the opaque meshes are split into those that
// take ambient occlusion (drawn before the occlusion is computed) and those
// that do not; reflective meshes get the reflection stage; then the effects
// and colour grading. Without SSAO and reflections one pass draws the
// opaques and effects together and drops the depth at its end.
#include "KivGameplay/Client/Rendering/RenderPipeline.h"
#include "KivRasterizer/Lighting/LightList.h"

#include <cstdint>

namespace Kiv::Gameplay {

// Scene query flags of the forward frame: the opaque meshes that receive
// SSAO, and those that do not.
constexpr uint32_t kSceneFlagSsao = 256;
constexpr uint32_t kSceneFlagNoSsao = 512;

class RenderPipelineForward : public RenderPipeline {
public:
    static constexpr uint32_t kSceneCapacity = 4096;
    static constexpr uint32_t kReflectiveCapacity = 256;
    static constexpr uint32_t kLightCapacity = 16;

    int32_t kind() const override { return kKindForward; }
    // The cookie time is not read.
    void render(Kiv::Rasterizer::CommandList& list, const ViewRenderSettings& settings,
                Kiv::Rasterizer::PassTarget& output, Kiv::Rasterizer::RenderCamera& camera, void* queryContext,
                float cookieTime) override;

    Kiv::Rasterizer::GeometryItem* mSceneItems[kSceneCapacity] = {};
    Kiv::Rasterizer::GeometryItem* mReflectiveItems[kReflectiveCapacity] = {};
    Kiv::Rasterizer::LightList mLights;
};

} // namespace Kiv::Gameplay
