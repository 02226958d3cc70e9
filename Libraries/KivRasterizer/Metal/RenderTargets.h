#pragma once
// What a pass draws into: up to six colour textures, a depth and a stencil
// texture and the device pass descriptor describing them; the pass
// description handed to Backend::beginPass (clear values, load modes and
// discard flags); and the pools of render textures and targets that passes
// of the same size and formats share. Frame-thread only.
#include "KivRasterizer/Backend/Backend.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Kiv::Platform {
struct MTLRenderPassDescriptor;
}

namespace Kiv::Rasterizer {

constexpr uint32_t kColorAttachmentCount = 6;
// The colour attachment that mirrors depth when the target has one.
constexpr uint32_t kDepthMirrorAttachment = 5;

// Load modes: 0 keeps the contents, 1 clears, anything else discards them.
enum : uint32_t {
    kLoadKeep = 0,
    kLoadClear = 1,
};

struct RenderTarget {
    uint8_t mbBackBuffer;
    std::shared_ptr<Kiv::Platform::MTLRenderPassDescriptor> mpPass;
    Texture* mpColor[kColorAttachmentCount];
    Texture* mpDepth;
    Texture* mpStencil;
    uint32_t mWidth;
    uint32_t mHeight;

    void construct() { gBackendTable.mpTargetConstruct(this); }
    void destroy() { gBackendTable.mpTargetDestroy(this); }
    // Stores the size and makes a new pass descriptor.
    void setSize(uint32_t width, uint32_t height) { gBackendTable.mpTargetSetSize(this, width, height); }
    // Drops the pass descriptor and every texture.
    void reset() { gBackendTable.mpTargetReset(this); }
    void setColorTexture(uint32_t index, Texture* texture) { gBackendTable.mpTargetSetColorTexture(this, index, texture); }
    // A texture of format 6 or 36 is the stencil texture as well.
    void setDepthTexture(Texture* texture) { gBackendTable.mpTargetSetDepthTexture(this, texture); }
    void setStencilTexture(Texture* texture) { gBackendTable.mpTargetSetStencilTexture(this, texture); }
    uint32_t getWidth() const { return gBackendTable.mpTargetGetWidth(this); }
    uint32_t getHeight() const { return gBackendTable.mpTargetGetHeight(this); }
    Texture* getColorTexture(uint32_t index) const { return gBackendTable.mpTargetGetColorTexture(this, index); }
    Texture* getDepthTexture() const { return gBackendTable.mpTargetGetDepthTexture(this); }
    bool usesTexture(const Texture* texture) const { return gBackendTable.mpTargetUsesTexture(this, texture); }
};

struct PassColor {
    float mClear[4];
    uint32_t mLoad;
    uint32_t mDiscard; // non-zero: the contents are not stored
};

struct PassDescription {
    PassColor mColor[kColorAttachmentCount];
    float mDepthClear;
    uint32_t mDepthLoad;
    uint32_t mDepthDiscard;
    uint32_t mStencilClear;
    uint32_t mStencilLoad;
    uint32_t mStencilDiscard;
};

static_assert(sizeof(PassColor) == 24);
static_assert(offsetof(PassDescription, mColor) == 0);
static_assert(offsetof(PassColor, mLoad) == 16 && offsetof(PassColor, mDiscard) == 20);
static_assert(offsetof(PassDescription, mDepthClear) == 144);
static_assert(offsetof(PassDescription, mDepthLoad) == 148);
static_assert(offsetof(PassDescription, mDepthDiscard) == 152);
static_assert(offsetof(PassDescription, mStencilClear) == 156);
static_assert(offsetof(PassDescription, mStencilLoad) == 160);
static_assert(offsetof(PassDescription, mStencilDiscard) == 164);
static_assert(sizeof(PassDescription) == 168);

struct TargetDescription {
    uint32_t mWidth;
    uint32_t mHeight;
    uint32_t mColorCount;
    uint32_t mColorFormats[kColorAttachmentCount];
    uint8_t mbHasDepth;
    uint32_t mDepthFormat;
};

// The first pooled render texture of that size and format, made when none
// is (render-target usage, one empty level).
Texture* getPooledTexture(uint32_t width, uint32_t height, uint32_t format);
// The pooled target of an equal description, made from pooled textures
// when none is: targets of equal sizes and formats share textures, while
// the attachments of one target have textures of their own.
RenderTarget* getPooledRenderTarget(const TargetDescription& description);
// Frees both pools, then shuts the back end down.
void releasePooledTargets();
uint32_t pooledTextureCount();
uint32_t pooledTargetCount();

// The back end's side of passes.
// Turns the description into load and store actions on the target (null:
// the back buffer) and marks a new pass; a pass on the current target that
// keeps every colour attachment and clears no depth or stencil continues.
void buildPassDescriptor(RenderTarget* target, const PassDescription* description);
// The back buffer's target, refreshed from the drawable texture each frame.
RenderTarget* getBackBufferTarget();
// The target of the open or pending pass (null after beginFrame).
RenderTarget* getCurrentRenderTarget();
void forgetCurrentRenderTarget();
// The colour attachment mirroring depth in the current pass, or -1.
int32_t getDepthMirrorAttachment();
void bindMetalRenderTargets(BackendTable& table);

} // namespace Kiv::Rasterizer
