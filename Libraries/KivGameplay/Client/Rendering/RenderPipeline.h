#pragma once
// The render pipeline: turns one 3D view into the frame's render tasks.
// The view owns one pipeline, hands it a ViewRenderSettings record each
// frame. The base holds
// the view size, the full-light-query request and the nine targets the
// optional stages draw into; those targets start empty and are re-created
// on the render thread whenever the wanted size changes, the stage being
// skipped for that frame.
#include "KivGameplay/Client/Rendering/PipelineTasks.h"
#include "KivGameplay/Client/Rendering/SceneQuery.h"
#include "KivGameplay/Client/Shadowing/ShadowCasterPool.h"
#include "KivBase/Math/Matrix4.h"
#include "KivRasterizer/Frame/RenderTask.h"

#include <cstdint>

namespace Kiv::Rasterizer {
class ColorLut;
class CommandList;
struct PostHolder;
struct GeometryItem;
struct RenderTarget;
struct Texture;
} // namespace Kiv::Rasterizer

namespace Kiv::Gameplay {


struct SsaoParams {
    uint32_t mColour = 0xff000000u;
    float mFirst = 1.0f;
    float mSecond = 1.0f;
};

struct ViewRenderSettings {
    uint8_t mSsao;
    uint8_t mAntiAliasing;
    uint8_t mAntiAliasingHigh;
    uint8_t mReflectiveMeshes;
    uint8_t mShadows;
    uint8_t mAsyncPipelineCompile;
    SsaoParams mSsaoParams;
    uint8_t mReflectionParams[4];
    float mSsaoScale;
    // Grading runs when the target is set (and the lookup is there).
    const Kiv::Rasterizer::ColorLut* mpColourLut;
    Kiv::Rasterizer::PostHolder* mpColourGradingTarget;
    float mShadowDistanceScale;
    uint8_t mClearColour[4];
    uint8_t mEnvironmentColour[4];
    Kiv::Rasterizer::TargetTask::BeginHook mpPassBeginHook;
    SceneQuery mpSceneQuery;
    void* mpQueryUserData;
    uint16_t mLightLayers;
    OcclusionFill mpOcclusionFill;
    OcclusionResult mpOcclusionResult;
    uint8_t mCameraInsideTest;
    // The shadow set-up per light kind.
    ShadowSettings mDirShadow;
    ShadowSettings mLocalDirShadow;
    ShadowSettings mSpotShadow;
    // Light culling: lights are culled against the view with their radius
    // scaled by the factor while the flag is set.
    float mLightCullingRadiusFactor;
    uint8_t mLightCulling;
};

// The defaults: shadows on, SSAO parameters opaque black 1.0 1.0, shadow
// distance scale 1.0, clear colour opaque black, environment colour
// (144, 144, 144, 255), light layer 1, light-culling radius factor 1;
// everything else 0 or null. The
// reflection parameters are left as they are.
void initViewRenderSettings(ViewRenderSettings& settings);

// The optional stages whose targets the pipeline manages.
enum class ManagedStage : uint8_t { Ssao, Reflections, AntiAliasing, HalfDepth };

struct TargetSize {
    uint32_t mWidth = 0;
    uint32_t mHeight = 0;
    bool operator==(const TargetSize&) const = default;
};

// The size a stage's targets must have for a view: SSAO the view times the
// scale, each side truncated; reflections and anti-aliasing the view; the
// half-resolution depth each side halved, values below 2 becoming 1.
TargetSize wantedTargetSize(ManagedStage stage, uint32_t viewWidth, uint32_t viewHeight, float ssaoScale);

// A sorted draw-list task over the sources through render pass passIndex,
// added at the back of the list; nothing when count is 0. clear: depth 1.0
// and the settings' clear colour over 255; discardDepth: depth and stencil
// are not stored; bit i of discardMask: colour attachment i is not stored;
// clearStencil: stencil to 0. The settings' pass-begin hook is handed on.
// linearClear: the clear colour's red, green and blue are taken from display
// gamma (2.2) to linear first, for a target the composite later takes back
// to gamma (the G-buffer's lightAccum), so an undrawn pixel ends up as the
// clear colour itself.
void addDrawPass(Kiv::Rasterizer::CommandList& list, const char* name, const ViewRenderSettings& settings,
                 uint32_t passIndex, Kiv::Rasterizer::PassTarget* target, Kiv::Rasterizer::RenderCamera* camera,
                 Kiv::Rasterizer::GeometryItem* const* sources, uint32_t count, bool clear, bool discardDepth,
                 uint32_t discardMask, bool clearStencil, bool linearClear = false);

// A clear colour byte over 255, taken from display gamma to linear.
float linearFromGamma(uint8_t channel);

// The settings' scene query into out; 0 without a query. An answer above
// the capacity is cut to it (with a warning), so no pass reads past out,
// and then keeps only the non-null entries of out.
uint32_t runSceneQuery(const ViewRenderSettings& settings, Kiv::Rasterizer::GeometryItem** out, uint32_t capacity,
                       uint32_t passKind, void* queryContext, uint32_t flags);

// "Environment.Color" from the colour's R, G and B bytes and, when given,
// the surface luminance map, set on the render thread.
void addEnvironmentColour(Kiv::Rasterizer::CommandList& list, const uint8_t colour[4],
                          Kiv::Rasterizer::ResourceObject* luminance);

class RenderPipeline {
public:
    static constexpr int32_t kKindForward = 0;
    static constexpr int32_t kKindDeferred = 1;

    RenderPipeline() = default;
    RenderPipeline(const RenderPipeline&) = delete;
    RenderPipeline& operator=(const RenderPipeline&) = delete;
    virtual ~RenderPipeline() = default;

    virtual int32_t kind() const = 0;
    // Takes the output's size.
    virtual void init(Kiv::Rasterizer::RenderTarget* output);
    // Releases the SSAO set, the reflection pair and the half-resolution pair.
    virtual void release();
    // Records one frame of the view into the list.
    virtual void render(Kiv::Rasterizer::CommandList& list, const ViewRenderSettings& settings,
                        Kiv::Rasterizer::PassTarget& output, Kiv::Rasterizer::RenderCamera& camera,
                        void* queryContext, float cookieTime) = 0;
    virtual void requestFullLightQuery() { mFullLightQuery = 1; }
    virtual bool hasDeferredLighting() const { return false; }

    // Whether the stage's targets have the wanted size; when not, a task that
    // re-creates them at that size is added and false answered. A wanted
    // size with a side of 0 makes no targets: false, nothing added.
    bool checkManagedTargets(Kiv::Rasterizer::CommandList& list, ManagedStage stage, float ssaoScale,
                             Kiv::Rasterizer::Texture* outputDepth);

    // The half-resolution depth stage: the output's depth downsampled into
    // the first half-size target and, with linearise, turned into view
    // depth in the second. False (nothing drawn) while its targets are
    // being made.
    bool addHalfDepthStage(Kiv::Rasterizer::CommandList& list, const ViewRenderSettings& settings,
                           Kiv::Rasterizer::Texture* outputDepth, bool linearise,
                           const Kiv::Math::Matrix4& projection, float nearDistance, float farDistance);
    // The reflective-mesh stage: the sources into the reflection target,
    // then the reflections composed over the output. Nothing without
    // sources, while the reflection pair is being made (its check runs
    // first) or without the half-resolution depth (halfDepth false).
    void addReflectiveStage(Kiv::Rasterizer::CommandList& list, const ViewRenderSettings& settings,
                            Kiv::Rasterizer::PassTarget& output, Kiv::Rasterizer::RenderCamera& camera,
                            Kiv::Rasterizer::GeometryItem* const* sources, uint32_t count,
                            Kiv::Rasterizer::Texture* normals, const Kiv::Math::Matrix4& projection,
                            bool halfDepth);

    uint32_t mViewWidth = 0;
    uint32_t mViewHeight = 0;
    uint8_t mFullLightQuery = 0;
    SsaoTargets mSsaoTargets;
    ReflectionTargets mReflectionTargets;
    GpuRenderTarget mAaTarget;
    GpuRenderTarget mHalfDepthTargets[2];
};

// Keeps the pipeline when it already has the kind; otherwise releases and
// deletes it, then creates the kind's pipeline (0: forward, 1: deferred) and inits it
// with the output. A kind without a pipeline here leaves none. Answers
// the pipeline held.
RenderPipeline* switchRenderPipeline(RenderPipeline*& current, int32_t kind, Kiv::Rasterizer::RenderTarget* output);

} // namespace Kiv::Gameplay
