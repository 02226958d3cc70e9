#pragma once
// A view node that draws its subtree into a texture of its own and shows
// that texture in its parent's pass as one tinted quad. The texture's size
// follows the node's pixel size times a resolution factor, or a fixed
// height preset at the node's aspect, at most 4,096 on a side; the subtree
// can be drawn into a reduced part of it (the render scale) and the quad
// shows that part. While disabled, or before its resources exist, the node
// records exactly as a view node does.
//
// The texture is drawn in a group of commands opened at the front of the
// caller's command list, so it is complete before anything of that list
// samples it; nested render-target nodes open their groups inside it.
#include "KivComposite/Node/ViewNode.h"
#include "KivComposite/Render/Drawable.h"
#include "KivComposite/Render/Tintable.h"
#include "KivRasterizer/FrontEnd/TargetSets.h"

#include <cstdint>

namespace Kiv::Rasterizer {
class CommandList;
struct RenderTarget;
struct Texture;
}

namespace Kiv::Composite {

struct TargetSize {
    uint32_t mWidth = 0;
    uint32_t mHeight = 0;
    bool operator==(const TargetSize& other) const { return mWidth == other.mWidth && mHeight == other.mHeight; }
};

class ViewRTNode : public ViewNode, public Drawable, public Tintable {
public:
    static constexpr uint32_t kMaxTargetSide = 4096;
    static constexpr uint32_t kPassItems = 2048;
    static constexpr uint32_t kPresetCount = 9;
    // Target height per preset; preset 0 uses the node's height times the
    // factor.
    static const uint32_t kPresetHeights[kPresetCount];
    static constexpr float kMinFactor = 0.1f;
    static constexpr float kMaxFactor = 2.0f;
    static constexpr float kMinRenderScale = 0.1f;
    static constexpr float kMaxRenderScale = 1.0f;
    // Texture formats of the colour texture and of the extra attachment of
    // the Metal back end; the depth format follows the device (6, 36, 21).
    static constexpr uint32_t kColorFormat = 1;
    static constexpr uint32_t kExtraFormat = 28;
    static constexpr uint32_t kExtraSlot = 5;
    static constexpr uint32_t kDefaultPostProcessSide = 128;

    // 500 x 500, minimum 1 x 1, enabled; no target until sized and updated.
    ViewRTNode();
    ~ViewRTNode() override;

    // Marks the node updated and, while enabled, makes the resources for
    // the target size (nothing when they have it already).
    void onFrame(float dt) override;
    void onScreenSizeChanged(float width, float height) override;
    void onSizeChanged(float width, float height) override;
    void recordRenderTasks(Kiv::Rasterizer::RenderFrame* frame, DrawItemList& items, const RenderView& view) override;
    // While enabled: the node's target, viewport and scissor over the
    // scaled part of the target, and a projection that maps the parent's
    // viewport onto that part (the subtree keeps its pixel coordinates).
    void computeView(const RenderView& parentView, RenderView& view) override;
    // The same with the target's own size mapped onto the scaled part.
    void computeBoundsView(const RenderView& parentView, RenderView& view) override;

    void setColor(uint32_t rgba) override { mTint = rgba; }
    uint32_t* getColor() override { return &mTint; }
    uint32_t getTintColor() const { return mTint; }

    // The quad over the node's rectangle showing the drawn part of the
    // texture, tinted.
    void emitVertices(VertexWriter& writer) override;
    // The post-process output while post-processing, else the colour
    // texture; nothing before the resources exist.
    uint32_t getTextures(Kiv::Rasterizer::Texture** out) override;
    // The built-in texture-tint shader.
    const Kiv::Rasterizer::Program* getShader() override;

    // On: makes the resources; off: releases them.
    void setEnabled(bool enabled);
    bool isEnabled() const { return mbEnabled; }
    void setResolutionFactor(float factor);
    float getResolutionFactor() const { return mFactor; }
    void setRenderScale(float scale);
    float getRenderScale() const { return mRenderScale; }
    // A preset other than 0 also resets the factor to 1. Presets above 8
    // count as 0.
    void setResolutionPreset(uint32_t preset);
    uint32_t getResolutionPreset() const { return mPreset; }

    // The target size the node's current pixel size asks for; 0 x 0 for a
    // node of almost no size with preset 0.
    TargetSize computeTargetSize();
    TargetSize getTargetSize() const { return mTarget; }
    bool areResourcesReady() const { return mbResourcesReady; }
    bool isPostProcessing() const { return mbPostProcessing; }

    Kiv::Rasterizer::Texture* getColorTexture() const { return mpColor; }
    Kiv::Rasterizer::Texture* getDepthTexture() const { return mpDepth; }
    Kiv::Rasterizer::Texture* getExtraAttachment() const { return mpExtra; }
    Kiv::Rasterizer::RenderTarget* getRenderTarget() const { return mpRenderTarget; }
    // While the draw callback runs: the group the node's texture is drawn
    // in (its clear first), into which the callback records; else null.
    Kiv::Rasterizer::CommandList* getRecordingGroup() const { return mpRecordingGroup; }

protected:
    // Called once the resources were made.
    virtual void onResourcesCreated() {}
    // Stores the target size asked for; a change marks the world transform
    // dirty.
    void updateTargetSize();
    void createResources();
    void releaseResources();
    // The orthographic projection of width x height divided by the render
    // scale.
    void setScaledProjection(RenderView& view, uint32_t width, uint32_t height) const;

    Kiv::Rasterizer::Texture* mpColor = nullptr;
    Kiv::Rasterizer::Texture* mpDepth = nullptr;
    Kiv::Rasterizer::RenderTarget* mpRenderTarget = nullptr;
    Kiv::Rasterizer::EffectTargets mPostProcess;
    Kiv::Rasterizer::Texture* mpExtra = nullptr;
    TargetSize mTarget;
    float mFactor = 1.0f;
    float mRenderScale = 1.0f;
    uint32_t mTint = 0xFFFFFFFFu;
    uint32_t mPreset = 0;
    bool mbUpdated = false;
    bool mbEnabled = true;
    bool mbResourcesReady = false;
    // No setter: a subclass that post-processes sets it.
    bool mbPostProcessing = false;
    Kiv::Rasterizer::CommandList* mpRecordingGroup = nullptr;
    uint32_t mPostProcessWidth = kDefaultPostProcessSide;
    uint32_t mPostProcessHeight = kDefaultPostProcessSide;
};

} // namespace Kiv::Composite
