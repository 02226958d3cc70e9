#pragma once
// Shadowing techniques: each owns one shadow-casting light's shadow view
// slot and maps, records the light's caster pass into the frame once per
// frame and fills the shadow fields of the light's uniforms. Also the
// module's global pieces: the table of 128 shadow views shared by every
// technique, the default bindings of the eight shadow texture parameters
// and one render-state float. Frame thread only.
#include "KivBase/Math/Matrix4.h"
#include "KivGameplay/Client/Shadowing/ShadowProjection.h"
#include "KivRasterizer/Frame/RenderTask.h"
#include "KivRasterizer/FrontEnd/BlurChain.h"
#include "KivRasterizer/FrontEnd/GlobalShaderParams.h"
#include "KivRasterizer/Metal/MetalTextures.h"
#include "KivRasterizer/Metal/RenderTargets.h"

#include <cstdint>

namespace Kiv::Rasterizer {
class CommandList;
struct GeometryItem;
} // namespace Kiv::Rasterizer

namespace Kiv::Gameplay {

constexpr int32_t kShadowViewCount = 128;
// Caster collection capacity per light and frame, and the caster pass mask.
constexpr uint32_t kMaxShadowCasters = 4096;
constexpr uint32_t kShadowCasterPassMask = 4;

constexpr char kEnvironmentColourParam[] = "Environment.Color";
constexpr char kSurfaceLuminanceParam[] = "SurfaceLuminance.mMap";
// In the order resetShadowBindings binds them.
extern const char* const kShadowTextureParams[8];

constexpr char kShadowGeneratorTaskName[] = "Shadow task - ShadowGeneratorPCF";
constexpr char kShadowClearTaskName[] = "Shadow task - ClearScreen";

// One light's view for its caster pass: identity matrices when made.
struct ShadowView {
    Kiv::Math::Matrix4 mView;
    Kiv::Math::Matrix4 mInverseView;
    Kiv::Math::Matrix4 mProjection;
    const void* mpUserData = nullptr;
};

// The shadow fields of the deferred light shaders' uniform blocks.
struct ShadowLightUniforms {
    float mShadowColorKernelSize[4] = {};
    float mPcssParams[2] = {};
    Kiv::Math::Matrix4 mShadowLightViewProj{};
    float mVsmParams[2] = {};
    Kiv::Math::Matrix4 mVsmShadowInvViewLightViewProj{};
    float mVsmShadowInvViewLightViewRow2[4] = {};
};

// Fills items with up to capacity casters of the pass mask inside the
// volume (null: everywhere); answers how many.
using ShadowCasterCollector = uint32_t (*)(Kiv::Rasterizer::GeometryItem** items, uint32_t capacity,
                                           uint32_t passMask, const Kiv::Math::Frustum* volume, void* passContext,
                                           void* userData);

// A caster pass of one light into its map: the casters drawn through the
// caster render pass of the selector, with the light's view, after the map
// is cleared to depth 1 and colour (1, 1, 1, 1). Without casters it only
// clears. target and view may be null (no GPU objects).
class ShadowPassTask : public Kiv::Rasterizer::RenderTask {
public:
    ShadowPassTask(const char* name, Kiv::Rasterizer::GeometryItem* const* items, uint32_t count,
                   uint32_t passSelector, int32_t viewSlot, Kiv::Rasterizer::PassTarget* target,
                   Kiv::Rasterizer::RenderCamera* view);
    Kiv::Rasterizer::RenderCommand* clone(Kiv::Rasterizer::FrameArenas& arenas) const override;
    // An empty pass still clears: the device opens a pass at its first draw.
    void execute() override;

    const char* mpName;
    uint32_t mPassSelector;
    int32_t mViewSlot;
};

// Built-in program 12: the square of moment 1 written as depth, which
// makes moment 2 of a variance map.
constexpr uint32_t kMomentSquareProgram = 12;

// The light's view for its caster pass, from its view record: the record's
// matrices (column-major, the bytes a row-major point-times-matrix view
// takes) and the culling volume.
Kiv::Rasterizer::RenderCamera makeShadowCamera(const ShadowView& view);

class ShadowingTechnique {
public:
    virtual ~ShadowingTechnique() = default;

    bool hasResources() const { return mViewSlot != -1; }
    bool matchesSize(uint32_t size) const { return mSize == size; }
    virtual bool usesMoments() const = 0;
    virtual int32_t getTextureCount() const = 0;
    // What the light pass binds as the light's shadow texture of the index:
    // the technique's own map, or the default texture binding.
    virtual Kiv::Rasterizer::ResourceObject* getTexture(int32_t index) = 0;
    virtual void fillLightUniforms(const Kiv::Math::Matrix4& eye, ShadowLightUniforms& uniforms) const = 0;
    // Records the light's caster pass at the back of list. Records nothing
    // without resources.
    virtual void generate(Kiv::Rasterizer::CommandList& list, const LightShadowDescriptor& light, void* passContext,
                          ShadowCasterCollector collector, void* userData) = 0;
    // Takes a view slot for the size. With the table full (or no table) it
    // keeps no slot and size 0, so the owner's next frame tries again.
    virtual void createShadowMapResources(uint32_t size) = 0;
    // Gives the slot back (the size is kept for the next create's log line);
    // harmless when there is nothing to give.
    virtual void destroyShadowMapResources();
    virtual void setKernelScale(float) {}
    virtual void setAuxValue(float) {}

    int32_t viewSlot() const { return mViewSlot; }
    uint32_t size() const { return mSize; }

protected:
    // Logs the create line, takes the slot and sets the size; false when
    // no slot was free.
    bool takeSlot(const char* logFormat, uint32_t size);
    // Collects casters into buffer; fills the view record when some exist.
    uint32_t collectCasters(Kiv::Rasterizer::GeometryItem** buffer, const LightShadowDescriptor& light,
                            void* passContext, ShadowCasterCollector collector, void* userData) const;

    int32_t mViewSlot = -1;
    uint32_t mSize = 0;
};

// A depth map sampled with percentage-closer filtering.
class ShadowingTechniqueShadowMap : public ShadowingTechnique {
public:
    ShadowingTechniqueShadowMap();
    ~ShadowingTechniqueShadowMap() override;
    bool usesMoments() const override { return false; }
    int32_t getTextureCount() const override { return 1; }
    Kiv::Rasterizer::ResourceObject* getTexture(int32_t index) override;
    void fillLightUniforms(const Kiv::Math::Matrix4& eye, ShadowLightUniforms& uniforms) const override;
    void generate(Kiv::Rasterizer::CommandList& list, const LightShadowDescriptor& light, void* passContext,
                  ShadowCasterCollector collector, void* userData) override;
    void createShadowMapResources(uint32_t size) override;
    void destroyShadowMapResources() override;
    void setKernelScale(float scale) override { mKernelScale = scale; }
    void setAuxValue(float value) override { mAuxValue = value; }

    float kernelScale() const { return mKernelScale; }
    float auxValue() const { return mAuxValue; }
    int32_t casterCount() const { return mCasterCount; }
    // The map's target and textures; null while the back end made none.
    Kiv::Rasterizer::RenderTarget* renderTarget() { return mbTargetMade ? &mRenderTarget : nullptr; }
    Kiv::Rasterizer::Texture* depthTexture() { return mDepthMap.texture(); }
    const Kiv::Rasterizer::PassTarget& passTarget() const { return mPassTarget; }

protected:
    // The square depth-only target of the size with its depth texture, and
    // the pass target over it; nothing without a back end.
    void makeDepthTarget(uint32_t size);

    float mKernelScale = 1.0f;
    float mAuxValue = 0.0f;
    Kiv::Math::Matrix4 mLightViewProj;
    Kiv::Rasterizer::PassTarget mPassTarget;
    Kiv::Rasterizer::RenderTarget mRenderTarget{};
    Kiv::Rasterizer::Texture mDepthTexture{};
    bool mbTargetMade = false;
    // The depth map as the light pass binds it; holds no texture until the
    // back end made it.
    Kiv::Rasterizer::BackendTextureBinding mDepthMap;
    int32_t mCasterCount = 0;
};

// The depth map plus a caster mask written in the same pass and blurred.
class ShadowingTechniqueShadowMapMask : public ShadowingTechniqueShadowMap {
public:
    ~ShadowingTechniqueShadowMapMask() override;
    int32_t getTextureCount() const override { return 2; }
    Kiv::Rasterizer::ResourceObject* getTexture(int32_t index) override;
    // The caster pass, then (when casters were drawn) the mask's blur.
    void generate(Kiv::Rasterizer::CommandList& list, const LightShadowDescriptor& light, void* passContext,
                  ShadowCasterCollector collector, void* userData) override;
    void createShadowMapResources(uint32_t size) override;
    void destroyShadowMapResources() override;

    int32_t blurPassCount() const { return mBlurPassCount; }
    const Kiv::Rasterizer::BlurChain& maskBlur() const { return mMaskBlur; }
    // The blur chain's last output; null until the chain has run.
    Kiv::Rasterizer::Texture* blurredMaskTexture() { return mpBlurredMask ? mBlurredMask.texture() : nullptr; }
    // The unblurred mask the caster pass writes; null while not made.
    Kiv::Rasterizer::Texture* maskTexture() { return mbMaskMade ? &mMaskTexture : nullptr; }

private:
    int32_t mMaskMode = 0;
    int32_t mBlurPassCount = 0;
    Kiv::Rasterizer::Texture mMaskTexture{};
    bool mbMaskMade = false;
    Kiv::Rasterizer::BlurChain mMaskBlur;
    Kiv::Rasterizer::BackendTextureBinding mBlurredMask;
    // The blur chain's last output; null until the chain has run.
    Kiv::Rasterizer::ResourceObject* mpBlurredMask = nullptr;
};

// A variance map: first and second depth moments.
class ShadowingTechniqueVSM : public ShadowingTechnique {
public:
    ShadowingTechniqueVSM();
    ~ShadowingTechniqueVSM() override;
    bool usesMoments() const override { return true; }
    int32_t getTextureCount() const override { return mbSingleTargetMoments ? 1 : 2; }
    Kiv::Rasterizer::ResourceObject* getTexture(int32_t index) override;
    void fillLightUniforms(const Kiv::Math::Matrix4& eye, ShadowLightUniforms& uniforms) const override;
    void generate(Kiv::Rasterizer::CommandList& list, const LightShadowDescriptor& light, void* passContext,
                  ShadowCasterCollector collector, void* userData) override;
    void createShadowMapResources(uint32_t size) override;
    void destroyShadowMapResources() override;

    // Set by the owner from the back end's single-target moments feature.
    void setSingleTargetMoments(bool single) { mbSingleTargetMoments = single; }

    // The targets and textures; null while the back end made none.
    Kiv::Rasterizer::RenderTarget* renderTarget(int32_t index);
    Kiv::Rasterizer::Texture* momentTexture(int32_t index);
    const Kiv::Rasterizer::PassTarget& passTarget() const { return mPassTarget; }
    Kiv::Rasterizer::BlurChain& momentsBlur() { return mMomentsBlur; }

private:
    Kiv::Rasterizer::PassTarget mPassTarget;
    Kiv::Rasterizer::RenderTarget mRenderTarget1{};
    Kiv::Rasterizer::RenderTarget mRenderTarget2{};
    Kiv::Rasterizer::Texture mMoment1Texture{};
    Kiv::Rasterizer::Texture mMoment2Texture{};
    Kiv::Rasterizer::Texture mMomentsRgTexture{};
    // Two-texture variant: the pooled depth target each moment is blurred
    // into before it is copied back (the map's size).
    Kiv::Rasterizer::TargetDescription mBlurScratch{};
    // Single-target variant: blurs the moments texture back into target 1.
    Kiv::Rasterizer::BlurChain mMomentsBlur;
    bool mbTarget1Made = false;
    bool mbTarget2Made = false;
    Kiv::Rasterizer::BackendTextureBinding mMoment1;
    Kiv::Rasterizer::BackendTextureBinding mMoment2;
    float mVsmParams[2] = {0.0f, 0.0f};
    Kiv::Math::Matrix4 mLightView;
    Kiv::Math::Matrix4 mLightViewProj;
    bool mbSingleTargetMoments = false;
};

// Made by the renderer start: the empty view table, then the default
// bindings. shutdownShadowing resets the bindings and frees every view.
void initShadowing();
void shutdownShadowing();
// Registers initShadowing / shutdownShadowing as the renderer start's
// shadow table steps (the client does this before the renderer starts).
void installShadowing();
// In the global shader parameters, binds the default texture to the map and
// both moments and the default mask to the mask, Shadowing0 then
// Shadowing1. Without the parameters (renderer not started) it binds
// nothing and logs a Warning.
void resetShadowBindings();
// The lowest free slot with a new view; -1 when all are taken or there is
// no table.
int32_t allocShadowView();
// Frees the slot's view; an empty slot, a bad index or no table is left alone.
void freeShadowView(int32_t index);
// Null for an empty slot or a bad index.
ShadowView* getShadowView(int32_t index);
// Whether the table lives (initShadowing .. shutdownShadowing).
bool shadowViewTableLive();
bool shadowsSupported();
void setGlobalRenderStateValue(float value);
float getGlobalRenderStateValue();

} // namespace Kiv::Gameplay
