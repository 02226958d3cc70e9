/*
 * Records a forward frame: environment colour, opaque meshes, optional ambient occlusion and
 * reflections, effects, then colour grading. The scene is queried per pass kind, and the counts
 * found decide which stages run and which pass is the first to draw. When a later stage needs
 * depth, opaques and effects are queried apart; otherwise one query and one pass cover both. The
 * opaque and reflective stages run only if a directional light was found. mSceneItems is refilled
 * by successive queries, so each count belongs only to the query just before its draw pass.
 */
#include "KivGameplay/Client/Rendering/RenderPipelineForward.h"

#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/FrontEnd/PostProcess.h"
#include "KivRasterizer/FrontEnd/RenderPasses.h"
#include "KivRasterizer/Lighting/Light.h"
#include "KivRasterizer/Lighting/LightManager.h"
#include "KivRasterizer/Metal/RenderTargets.h"

#include <cstring>

namespace Kiv::Gameplay {

namespace R = Kiv::Rasterizer;

namespace {

constexpr int kDirectionalOnly = R::kLightDirectional;
constexpr uint16_t kAnyLightFlags = 0xffff;
constexpr uint16_t kViewLightGroups = 2;

} // namespace

void RenderPipelineForward::render(R::CommandList& list, const ViewRenderSettings& settings, R::PassTarget& output,
                                   R::RenderCamera& camera, void* queryContext, float)
{
    addEnvironmentColour(list, settings.mEnvironmentColour, nullptr);

    // The list is a member that lives across frames, so last frame's lights are removed before the
    // query.
    mLights.clear();
    R::queryLights(mLights, kDirectionalOnly, kAnyLightFlags, kViewLightGroups, settings.mLightLayers, nullptr,
                   kLightCapacity);

    R::RenderTarget* target = output.mpTarget;
    const bool ssaoOn = settings.mSsao != 0;
    const uint32_t reflectiveCount =
        settings.mReflectiveMeshes
            ? runSceneQuery(settings, mReflectiveItems, kReflectiveCapacity, kScenePassReflective, queryContext, 0)
            : 0;
    // Both depth stages need a render target to read from. Without one, SSAO and reflections are
    // skipped and the combined pass is used.
    const bool depthNeeded = target && (reflectiveCount > 0 || ssaoOn);
    const bool ssaoSplit = ssaoOn && target;
    const uint32_t mainCount =
        runSceneQuery(settings, mSceneItems, kSceneCapacity, depthNeeded ? kScenePassOpaque : kScenePassOpaqueAndEffects,
                      queryContext, ssaoSplit ? kSceneFlagSsao : 0);

    bool drawn = false;
    if (mLights.count() > 0) {
        // The flag after the item count is true here, and in later passes only if no earlier pass
        // had items. The next one is true when no later stage needs the depth.
        addDrawPass(list, "Draw scene main pass", settings, R::kRenderPassForward, &output, &camera, mSceneItems,
                    mainCount, true, !depthNeeded, 0, false);
        drawn = mainCount > 0;

        const Kiv::Math::Frustum* frustum = camera.getFrustum();
        Kiv::Math::Matrix4 projection;
        std::memcpy(projection.m, camera.getProjectionMatrix(), sizeof projection.m);
        R::Texture* outputDepth = target ? target->getDepthTexture() : nullptr;
        bool halfDepth = false;
        if (depthNeeded)
            halfDepth = addHalfDepthStage(list, settings, outputDepth, ssaoSplit, projection,
                                          frustum ? frustum->mNear : 0.0f, frustum ? frustum->mFar : 0.0f);

        if (ssaoSplit) {
            // The occlusion reads the linear half-resolution depth, so it
            // waits for it as for its own targets.
            if (checkManagedTargets(list, ManagedStage::Ssao, settings.mSsaoScale, outputDepth) && halfDepth) {
                R::AmbientOcclusionParameters parameters;
                std::memcpy(parameters.mColor, &settings.mSsaoParams.mColour, 4);
                parameters.mValue = settings.mSsaoParams.mFirst;
                R::recordAmbientOcclusion(list, projection, parameters, mSsaoTargets, nullptr,
                                          mHalfDepthTargets[1].mpDepth, target, frustum ? frustum->mFar : 0.0f);
            }
            // These meshes are drawn after the occlusion is recorded, so it does not darken them.
            // The query overwrites mSceneItems, but mainCount still tells whether the first pass
            // had items.
            const uint32_t otherCount = runSceneQuery(settings, mSceneItems, kSceneCapacity, kScenePassOpaque,
                                                      queryContext, kSceneFlagNoSsao);
            addDrawPass(list, "Draw non-SSAO meshes", settings, R::kRenderPassForward, &output, &camera, mSceneItems,
                        otherCount, mainCount == 0, !(target && reflectiveCount > 0), 0, false);
            drawn = mainCount > 0 || otherCount > 0;
        }

        if (target && reflectiveCount > 0)
            addReflectiveStage(list, settings, output, camera, mReflectiveItems, reflectiveCount, nullptr, projection,
                               halfDepth);
    }

    // Without the depth stages the effects came with the main pass.
    if (mLights.count() == 0 || depthNeeded) {
        // Also reached without lights, where no opaque pass ran and the effects are the only scene
        // items drawn.
        const uint32_t effectCount =
            runSceneQuery(settings, mSceneItems, kSceneCapacity, kScenePassEffects, queryContext, 0);
        addDrawPass(list, "Draw effects", settings, R::kRenderPassForward, &output, &camera, mSceneItems, effectCount,
                    !drawn, true, 0, false);
    }

    // Grading comes last so that it covers the effects too, and it needs both a target and a
    // lookup table.
    if (settings.mpColourGradingTarget && settings.mpColourLut)
        R::recordColorGrading(list, *settings.mpColourGradingTarget, *settings.mpColourLut,
                              target ? target->getColorTexture(0) : nullptr, target);
}

} // namespace Kiv::Gameplay
