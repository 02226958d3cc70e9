/*
 * Turns pass descriptions into Metal load, store and clear settings, and pools the textures and
 * targets that passes draw into. buildPassDescriptor fills the target's descriptor and marks a new
 * pass in the draw state, unless the request can go on in the current one; endPass then opens an
 * encoder just for clears that no draw has triggered. gpCurrentTarget and gPreviousPass carry that
 * decision from one call to the next. The functions in the unnamed namespace are reached from
 * outside through the table that bindMetalRenderTargets fills, so binding comes before any
 * RenderTarget method is used.
 */
#include "KivRasterizer/Metal/RenderTargets.h"

#include "KivRasterizer/Metal/MetalDrawState.h"
#include "KivRasterizer/Metal/MetalTextures.h"
#include "Platform/Metal/MTLRenderPass.h"

#include <cstring>
#include <vector>

namespace Kiv::Rasterizer {

using namespace Kiv::Platform;

namespace {

// A depth texture in either of these two formats serves as the stencil attachment too;
// setDepthTexture tests for them.
constexpr uint32_t kDepthStencilFormat = 36;
constexpr uint32_t kDepthStencilFormatSmall = 6;

struct PooledTarget {
    TargetDescription mDescription;
    RenderTarget* mpTarget;
};

RenderTarget gBackBufferTarget = {};
RenderTarget* gpCurrentTarget = nullptr;
// Description of the pass last started. continuesPass reads its discard flags, and endPass reads
// its load modes to find clears still to be carried out.
PassDescription gPreviousPass = {};
// The pool owns these textures. Pointers handed out, also those stored in pooled targets, last
// until releasePooledTargets.
std::vector<Texture*> gPooledTextures;
std::vector<PooledTarget> gPooledTargets;

void construct(RenderTarget* target)
{
    target->mbBackBuffer = 0;
    target->mpPass.reset();
    for (Texture*& color : target->mpColor)
        color = nullptr;
    target->mpDepth = nullptr;
    target->mpStencil = nullptr;
    target->mWidth = 0;
    target->mHeight = 0;
    std::memset(&gPreviousPass, 0, sizeof gPreviousPass);
}

void destroy(RenderTarget*) {}

// Replaces the pass descriptor with a fresh one, so attachments configured for the old size don't
// carry over. The textures stay as they are.
void setSize(RenderTarget* target, uint32_t width, uint32_t height)
{
    target->mWidth = width;
    target->mHeight = height;
    target->mpPass = std::make_shared<MTLRenderPassDescriptor>();
}

void reset(RenderTarget* target)
{
    target->mpPass.reset();
    for (Texture*& color : target->mpColor)
        color = nullptr;
    target->mpDepth = nullptr;
    target->mpStencil = nullptr;
}

void setColorTexture(RenderTarget* target, uint32_t index, Texture* texture)
{
    // An index past the last attachment is ignored here, and getColorTexture answers null for it.
    if (index < kColorAttachmentCount)
        target->mpColor[index] = texture;
}

void setDepthTexture(RenderTarget* target, Texture* texture)
{
    target->mpDepth = texture;
    // For other formats, and for null, mpStencil keeps its value, so a stencil texture set
    // separately isn't lost by setting depth afterwards.
    if (texture && (texture->mFormat == kDepthStencilFormat || texture->mFormat == kDepthStencilFormatSmall))
        target->mpStencil = texture;
}

void setStencilTexture(RenderTarget* target, Texture* texture) { target->mpStencil = texture; }
uint32_t getWidth(const RenderTarget* target) { return target->mWidth; }
uint32_t getHeight(const RenderTarget* target) { return target->mHeight; }
Texture* getColorTexture(const RenderTarget* target, uint32_t index)
{
    return index < kColorAttachmentCount ? target->mpColor[index] : nullptr;
}
Texture* getDepthTexture(const RenderTarget* target) { return target->mpDepth; }

bool usesTexture(const RenderTarget* target, const Texture* texture)
{
    // Empty attachments hold null, so without this test a null texture would count as used by a
    // target with a free slot.
    if (!texture)
        return false;
    for (const Texture* color : target->mpColor) {
        if (color == texture)
            return true;
    }
    return target->mpDepth == texture || target->mpStencil == texture;
}

// The texture must not be null; buildPassDescriptor tests each attachment before asking for its
// actions.
bool memoryless(const Texture* texture) { return (texture->mFlags & kTextureMemoryless) != 0; }

// Load action of a load mode; a memoryless texture is never loaded.
MTLLoadAction loadAction(uint32_t mode, const Texture* texture)
{
    // Clear is tested first because it needs no stored contents, so it works on a memoryless
    // texture too. Mode 0 gives load on an ordinary texture and don't-care on a memoryless one;
    // mode 2 gives don't-care on both.
    if (mode == kLoadClear)
        return kMTLLoadActionClear;
    if (mode != kLoadKeep || memoryless(texture))
        return kMTLLoadActionDontCare;
    return kMTLLoadActionLoad;
}

MTLStoreAction storeAction(uint32_t discard, const Texture* texture)
{
    return discard || memoryless(texture) ? kMTLStoreActionDontCare : kMTLStoreActionStore;
}

// The open pass goes on: same target, no colour attachment newly cleared
// and no depth or stencil clear.
bool continuesPass(const RenderTarget* target, const PassDescription& description)
{
    // With no current target this always fails, since buildPassDescriptor has already replaced a
    // null target by the back buffer's.
    if (target != gpCurrentTarget)
        return false;
    for (uint32_t i = 0; i < kColorAttachmentCount; ++i) {
        if (gPreviousPass.mColor[i].mDiscard != 1 &&
            !(gPreviousPass.mColor[i].mDiscard == 0 && description.mColor[i].mLoad == kLoadKeep))
            return false;
    }
    return description.mDepthLoad != kLoadClear && description.mStencilLoad != kLoadClear;
}

bool equalDescriptions(const TargetDescription& a, const TargetDescription& b)
{
    // The six formats are compared whatever mColorCount says, and the depth format even without
    // depth. Two descriptions that differ just in an unused entry therefore get separate targets.
    if (a.mWidth != b.mWidth || a.mHeight != b.mHeight || a.mColorCount != b.mColorCount ||
        a.mbHasDepth != b.mbHasDepth || a.mDepthFormat != b.mDepthFormat)
        return false;
    for (uint32_t i = 0; i < kColorAttachmentCount; ++i) {
        if (a.mColorFormats[i] != b.mColorFormats[i])
            return false;
    }
    return true;
}

// Whether the pass clears any attachment the target has.
bool clearsAttachment(const RenderTarget& target, const PassDescription& description)
{
    for (uint32_t i = 0; i < kColorAttachmentCount; ++i) {
        if (target.mpColor[i] && description.mColor[i].mLoad == kLoadClear)
            return true;
    }
    return (target.mpDepth && description.mDepthLoad == kLoadClear) ||
           (target.mpStencil && description.mStencilLoad == kLoadClear);
}

// The encoder opens at the first draw; a pass that clears opens here when
// nothing drew in it, so its clears still happen.
void endPass()
{
    if (getDrawState().mbNewPass && gpCurrentTarget && clearsAttachment(*gpCurrentTarget, gPreviousPass))
        beginPassEncoder();
}

} // namespace

void buildPassDescriptor(RenderTarget* target, const PassDescription* description)
{
    if (!target)
        target = &gBackBufferTarget;
    // Zero means keep for load modes and store for discard flags, so a null description preserves
    // the contents of ordinary textures.
    static const PassDescription kKeepAll = {};
    const PassDescription& pass = description ? *description : kKeepAll;
    // Returning here leaves the descriptor, gPreviousPass and mbNewPass untouched, which is what
    // lets an encoder that is already open go on.
    if (continuesPass(target, pass))
        return;
    gPreviousPass = pass;
    DrawState& state = getDrawState();
    // Stays -1 unless the loop below finds a texture at kDepthMirrorAttachment. Pipeline building
    // reads it to choose that attachment's write mask.
    state.mDepthMirror = -1;
    // reset drops the descriptor, so a target reused after it gets a new one here.
    if (!target->mpPass)
        target->mpPass = std::make_shared<MTLRenderPassDescriptor>();
    MTLRenderPassDescriptor& descriptor = *target->mpPass;
    for (uint32_t i = 0; i < kColorAttachmentCount; ++i) {
        const Texture* texture = target->mpColor[i];
        MTLRenderPassColorAttachmentDescriptor& color = descriptor.colorAttachments[i];
        // The descriptor is reused from pass to pass, so an attachment that is now empty must have
        // its old texture removed.
        if (!texture) {
            color.setTexture(nullptr);
            continue;
        }
        color.setTexture(texture->mpTexture);
        const PassColor& mode = pass.mColor[i];
        // The back buffer is cleared whatever load mode was asked for; with a null description the
        // clear colour is four zeros.
        const MTLLoadAction load = target->mbBackBuffer ? kMTLLoadActionClear : loadAction(mode.mLoad, texture);
        color.setLoadAction(load);
        color.setStoreAction(storeAction(mode.mDiscard, texture));
        if (load == kMTLLoadActionClear)
            color.setClearColor({mode.mClear[0], mode.mClear[1], mode.mClear[2], mode.mClear[3]});
        // These actions stand only when the target has no depth texture. Otherwise the depth block
        // below replaces them with those of depth.
        if (i == kDepthMirrorAttachment) {
            state.mDepthMirror = int32_t(i);
            color.setLoadAction(kMTLLoadActionLoad);
            color.setStoreAction(kMTLStoreActionStore);
        }
    }
    descriptor.depthAttachment.setTexture(target->mpDepth ? target->mpDepth->mpTexture : nullptr);
    if (const Texture* depth = target->mpDepth) {
        const MTLLoadAction load = loadAction(pass.mDepthLoad, depth);
        const MTLStoreAction store = storeAction(pass.mDepthDiscard, depth);
        descriptor.depthAttachment.setLoadAction(load);
        descriptor.depthAttachment.setStoreAction(store);
        if (pass.mDepthLoad == kLoadClear)
            descriptor.depthAttachment.setClearDepth(pass.mDepthClear);
        // The mirror must begin and end the pass like the depth it copies. A depth clear to 1.0
        // clears the mirror to {1, 1, 1, 1}, so a read of any channel gives the cleared depth.
        if (state.mDepthMirror >= 0) {
            MTLRenderPassColorAttachmentDescriptor& mirror = descriptor.colorAttachments[state.mDepthMirror];
            mirror.setLoadAction(load);
            mirror.setStoreAction(store);
            if (pass.mDepthLoad == kLoadClear) {
                const double d = pass.mDepthClear;
                mirror.setClearColor({d, d, d, d});
            }
        }
    }
    descriptor.stencilAttachment.setTexture(target->mpStencil ? target->mpStencil->mpTexture : nullptr);
    if (const Texture* stencil = target->mpStencil) {
        descriptor.stencilAttachment.setLoadAction(loadAction(pass.mStencilLoad, stencil));
        descriptor.stencilAttachment.setStoreAction(storeAction(pass.mStencilDiscard, stencil));
        if (pass.mStencilLoad == kLoadClear)
            descriptor.stencilAttachment.setClearStencil(pass.mStencilClear);
    }
    // Set last, because continuesPass compares against the target of the preceding pass.
    gpCurrentTarget = target;
    state.mbNewPass = true;
}

RenderTarget* getBackBufferTarget() { return &gBackBufferTarget; }
RenderTarget* getCurrentRenderTarget() { return gpCurrentTarget; }
// The next buildPassDescriptor then starts a new pass even when it names the same target.
void forgetCurrentRenderTarget() { gpCurrentTarget = nullptr; }
int32_t getDepthMirrorAttachment() { return getDrawState().mDepthMirror; }

namespace {

// The first pooled texture of that size and format that the target does
// not hold already (null: any), made when there is none: two attachments
// of one target never share a texture.
Texture* pooledTextureFor(const RenderTarget* target, uint32_t width, uint32_t height, uint32_t format)
{
    for (Texture* texture : gPooledTextures) {
        // Skipping textures the target already holds is what keeps its attachments apart. For two
        // colours of equal format, the first takes texture A; the second passes over A and takes
        // or makes B. Another target of that size and format can then reuse both.
        if (texture->mpTexture && texture->getTextureWidth() == width && texture->getTextureHeight() == height &&
            texture->mFormat == format && !(target && usesTexture(target, texture)))
            return texture;
    }
    Texture* texture = new Texture();
    texture->construct();
    texture->setFlags(kTextureRenderTarget);
    texture->create(nullptr, 0, width, height, 1, format, 0, 0);
    gPooledTextures.push_back(texture);
    return texture;
}

} // namespace

Texture* getPooledTexture(uint32_t width, uint32_t height, uint32_t format)
{
    return pooledTextureFor(nullptr, width, height, format);
}

// The pool keeps ownership of the result, and callers with equal descriptions receive the same
// target.
RenderTarget* getPooledRenderTarget(const TargetDescription& description)
{
    for (const PooledTarget& pooled : gPooledTargets) {
        if (equalDescriptions(pooled.mDescription, description))
            return pooled.mpTarget;
    }
    RenderTarget* target = new RenderTarget();
    construct(target);
    setSize(target, description.mWidth, description.mHeight);
    // Each texture is attached before the next one is looked up, since the lookup finds out what
    // is taken by asking the target. A count above six is cut to six.
    for (uint32_t i = 0; i < description.mColorCount && i < kColorAttachmentCount; ++i)
        setColorTexture(target, i,
                        pooledTextureFor(target, description.mWidth, description.mHeight, description.mColorFormats[i]));
    if (description.mbHasDepth)
        setDepthTexture(target,
                        pooledTextureFor(target, description.mWidth, description.mHeight, description.mDepthFormat));
    gPooledTargets.push_back({description, target});
    return target;
}

void releasePooledTargets()
{
    // Targets still point at these textures after the loop. That does no harm because reset merely
    // overwrites the pointers and never follows them.
    for (Texture* texture : gPooledTextures) {
        texture->release();
        texture->destroy();
        delete texture;
    }
    gPooledTextures.clear();
    for (PooledTarget& pooled : gPooledTargets) {
        // A current target left pointing at a deleted one would be read by the next endPass or
        // continuesPass.
        if (gpCurrentTarget == pooled.mpTarget)
            gpCurrentTarget = nullptr;
        reset(pooled.mpTarget);
        destroy(pooled.mpTarget);
        delete pooled.mpTarget;
    }
    gPooledTargets.clear();
    Backend::shutdown();
}

uint32_t pooledTextureCount() { return uint32_t(gPooledTextures.size()); }
uint32_t pooledTargetCount() { return uint32_t(gPooledTargets.size()); }

// RenderTarget's methods forward through this table, while the code above calls the same functions
// directly.
void bindMetalRenderTargets(BackendTable& table)
{
    table.mpBeginPass = &buildPassDescriptor;
    table.mpEndPass = &endPass;
    table.mpTargetConstruct = &construct;
    table.mpTargetDestroy = &destroy;
    table.mpTargetSetSize = &setSize;
    table.mpTargetReset = &reset;
    table.mpTargetSetColorTexture = &setColorTexture;
    table.mpTargetSetDepthTexture = &setDepthTexture;
    table.mpTargetSetStencilTexture = &setStencilTexture;
    table.mpTargetGetWidth = &getWidth;
    table.mpTargetGetHeight = &getHeight;
    table.mpTargetGetColorTexture = &getColorTexture;
    table.mpTargetGetDepthTexture = &getDepthTexture;
    table.mpTargetUsesTexture = &usesTexture;
}

} // namespace Kiv::Rasterizer
