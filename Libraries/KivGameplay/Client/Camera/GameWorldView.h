#pragma once
// The scene-graph node that shows the 3D game world ("game-view"). It owns
// the render pipeline (forward from the start; the kind asked for is
// applied at the next update) and the settings record handed to it each
// frame, an inner render-to-texture node ("ingame-world") the pipeline
// draws into, with the glare layer ("ingame-world-glare") over the world,
// and the fog vignette ("ingame-world-fogvignette") stacked after it. It
// keeps the graphics switches of the settings screens and the level's
// colour grading, vignette, ambient-occlusion tint and environment colour.
//
// Each frame the inner node's recording calls renderWorld, which records
// the world from the attached camera (a weak handle: a camera that died is
// dropped at the next frame), or from the override camera, before the
// node's own layers. Without either nothing of the world is recorded.
//
// The screen-space layers over the world (glares, plaques) read its camera.
// Frame thread only.
#include "KivBase/Components/WeakHandle.h"
#include "KivComposite/Image/TextureRef.h"
#include "KivComposite/Node/ViewNode.h"
#include "KivComposite/Render/GradedViewRTNode.h"
#include "KivGameplay/Client/Rendering/RenderPipeline.h"
#include "KivRasterizer/FrontEnd/PostProcess.h"
#include "KivRasterizer/FrontEnd/TargetSets.h"

#include <cstdint>
#include <vector>

namespace Kiv::Composite {
class LayoutStacked;
}
namespace Kiv::UI {
class Image;
}

namespace Kiv::Gameplay {

class Camera;
class CCamera;
class GameWorldView;
class GlareOverlay;

// The inner node: the world's texture, graded, with the glare layer.
class GameWorldRenderNode : public Kiv::Composite::GradedViewRTNode {
public:
    ~GameWorldRenderNode() override;

    // Replaces the glare layer by a new, empty one.
    void rebuildGlareLayer();
    // Forgets the glare layer when the tree lets it go.
    void onChildRemoved(Kiv::Composite::Node* child) override;
    // The game event bus's mode switch: a new glare layer.
    static void onSwitchMode(void* self, const char* modeName);

    Kiv::Composite::LayoutStacked* mpStack = nullptr;
    GlareOverlay* mpGlare = nullptr;
    GameWorldView* mpView = nullptr;

protected:
    // The base's, then the view hears of the new target.
    void onResourcesCreated() override;

private:
    void dropGlareLayer();
};

class GameWorldView : public Kiv::Composite::ViewNode {
public:
    static constexpr const char* kNodeName = "game-view";
    static constexpr const char* kWorldNodeName = "ingame-world";
    static constexpr const char* kVignetteNodeName = "ingame-world-fogvignette";
    static constexpr const char* kGlareNodeName = "ingame-world-glare";
    static constexpr const char* kVignetteImage = "build://FogVignette.tga";
    static constexpr const char* kVignetteEntry = "default";
    // FNV-1a of "default": the level's own colour lookup table.
    static constexpr uint32_t kDefaultLutName = 0x933b5bdeu;
    static constexpr float kFadedInDefaultWeight = 0.3f;
    static constexpr const char* kDepthBufferParam = "DepthBuffer.mMap";

    // Run once each when the camera is attached, then forgotten.
    struct CameraCallback {
        void* mpObject = nullptr;
        uintptr_t mUserWord = 0;
        void (*mpCallback)(void* object, uintptr_t userWord, GameWorldView* view) = nullptr;
    };

    GameWorldView();
    ~GameWorldView() override;
    GameWorldView(const GameWorldView&) = delete;
    GameWorldView& operator=(const GameWorldView&) = delete;

    // Adds dt to the elapsed time (the pipeline's cookie time), draws the
    // world at full scale and applies the pipeline kind asked for.
    void onFrame(float dt) override;
    // The pipeline is released and initialised again for the inner node's
    // new target.
    virtual void onRenderTargetChanged();

    // The camera the world is seen through, then the pending callbacks.
    void attachCamera(CCamera* camera);
    void addCameraCallback(const CameraCallback& callback) { mPendingCameraCallbacks.push_back(callback); }
    // Whether a pending callback has the same object, word and function.
    bool hasCameraCallback(const CameraCallback& callback) const;
    // Drops every pending callback of the object (one going away).
    void removeCameraCallbacks(const void* object);
    void setCameraOverride(Camera* camera) { mpCameraOverride = camera; }

    // The kind is kept as the request; nothing more before the inner node
    // has a target (each frame asks again), or when the pipeline has the
    // kind; else the old one goes and the kind's is made (0 forward,
    // 1 deferred, none for other kinds).
    void setPipelineKind(int32_t kind);
    void setPipelineKindRequest(int32_t kind) { mPipelineKind = kind; }
    // The inner node's resolution factor, clamped to 0.1..2; the stored
    // value is answered.
    float setRenderScale(float scale);
    // Stored for the render-scale logic; a non-zero mode draws at full
    // scale.
    void setScaleMode(int32_t mode);
    void setFrameRateTarget(float fps, float minScale);
    // The lookup texture at path (full resolution) as the "default" layer
    // at weight 1, grading on when enable. A texture still loading joins
    // the layers at the first update it is ready.
    void setColorLut(const char* path, bool enable);
    void clearColorLut();
    void addColorLutLayer(Kiv::Rasterizer::Texture* texture, uint32_t nameHash, float weight);
    // The layer to 1 over duration, then "default" to 0.3 over duration.
    void fadeInColorLut(uint32_t nameHash, float duration);
    // The layer to 0 over duration, then "default" to 1 over duration.
    void fadeOutColorLut(uint32_t nameHash, float duration);
    // Shows the vignette with the fit mode and colour; a path (with its
    // entry) replaces its image.
    void setFogVignette(const char* path, const char* entry, uint32_t rgba, int32_t fitMode);
    void setSsaoParams(bool ssao, uint32_t rgba, float value);
    void setSsaoEnabled(bool on) { mSsaoSetting = on ? 1 : 0; }
    // Red in the low byte; null is ignored.
    void setEnvironmentColour(const uint32_t* rgba);
    void setReflectionsEnabled(bool on) { mReflectionsSetting = on ? 1 : 0; }
    void setShadowingEnabled(bool on) { mShadowingSetting = on ? 1 : 0; }
    // Whether the shadow maps are drawn again every frame.
    void setShadowRefreshEnabled(bool on) { mShadowRefreshSetting = on ? 1 : 0; }
    void setDynamicShadowsEnabled(bool on) { mDynamicShadowsSetting = on ? 1 : 0; }
    void setPreRenderCallback(void (*callback)(ViewRenderSettings& settings)) { mpPreRenderCallback = callback; }

    // The settings' hooks.
    // Binds the level fog's shader parameters when there is a level fog.
    static void bindFogOfWarParams(Kiv::Rasterizer::TargetTask* task);
    // The world's draw items of the pass kind whose flags hold all of the
    // flags; culled against the culling volume (a frustum) when the context
    // is one.
    static uint32_t queryScene(Kiv::Rasterizer::GeometryItem** items, uint32_t capacity, uint32_t passKind,
                               void* queryContext, uint32_t flags, void* userData);
    // The glare layer's glare positions, three floats each.
    static uint32_t getGlareSources(float* out, uint32_t capacity, uint32_t flags);
    static void setGlareVisibility(float visibility, uint32_t index);

    // The inner node's draw callback: records the world into its group.
    static void renderWorld(Kiv::Rasterizer::RenderFrame* frame, Kiv::Composite::ViewNode* node,
                            Kiv::Composite::RenderView& view, void* userData);

    // The actor the view follows. Its listeners hear every change of it
    // (also to none); a listener is kept once.
    struct TrackedActorListener {
        void* mpObject = nullptr;
        void (*mpCallback)(void* object, GameWorldView* view) = nullptr;
        bool operator==(const TrackedActorListener&) const = default;
    };
    void setTrackedActor(WeakTarget* actor);
    Component* trackedActor() { return mTrackedActor.resolve(); }
    void addTrackedActorListener(const TrackedActorListener& listener);
    void removeTrackedActorListener(const TrackedActorListener& listener);

    GameWorldRenderNode& worldNode() { return mWorldNode; }
    Kiv::UI::Image* vignette() const { return mpVignette; }
    RenderPipeline* pipeline() const { return mpPipeline; }
    int32_t pipelineKind() const { return mPipelineKind; }
    const ViewRenderSettings& renderSettings() const { return mRenderSettings; }
    float elapsedTime() const { return mElapsedTime; }

    std::vector<CameraCallback> mPendingCameraCallbacks;
    std::vector<TrackedActorListener> mTrackedActorListeners;
    WeakHandle mTrackedActor;
    GameWorldRenderNode mWorldNode;
    // The attached camera component.
    WeakHandle mCamera;
    Kiv::Composite::TextureRef mLutTexture;
    Kiv::UI::Image* mpVignette = nullptr;
    uint32_t mVignetteColour = 0xffffffffu;
    int32_t mVignetteFitMode = 0;
    Camera* mpCameraOverride = nullptr;
    int32_t mScaleMode = 0;
    uint8_t mFrameRateTargetEnabled = 0;
    float mFrameRateTarget = 60.0f;
    float mMinResolutionScale = 0.7f;
    // Kept for the render-scale logic of the 3D view element.
    float mScaleLimits[2] = {1.0f, 1.0f};
    uint8_t mSsaoSetting = 0;
    uint8_t mReflectionsSetting = 0;
    uint8_t mShadowingSetting = 1;
    uint8_t mShadowRefreshSetting = 1;
    uint8_t mDynamicShadowsSetting = 1;
    ViewRenderSettings mRenderSettings;
    RenderPipeline* mpPipeline = nullptr;
    int32_t mPipelineKind = RenderPipeline::kKindForward;
    float mElapsedTime = 0.0f;
    void (*mpPreRenderCallback)(ViewRenderSettings& settings) = nullptr;

private:
    // The "default" layer once the lookup texture is ready.
    void attachPendingLut();
    // The grading records the settings point at: the combined lookup table
    // and the copy of the world the grading reads.
    void refreshGrading();
    void runLutSequence(uint32_t nameHash, float first, float duration);

    bool mbLutPending = false;
    bool mbLutEnable = false;
    Kiv::Rasterizer::ColorLut mGradingLut;
    Kiv::Rasterizer::OffscreenTarget mGradingCopy;
    Kiv::Rasterizer::PostHolder mGradingHolder;
};

} // namespace Kiv::Gameplay
