/*
 * Makes, resizes and frees offscreen textures and render targets: single ones, pairs, shrinking
 * chains, and the sets for views, effects and fog layers, plus a colour lookup texture. Most are
 * built by OffscreenTarget::create, which makes a colour texture, a target that refers to it and,
 * on request, a depth texture. The ensure and match functions keep what already has the right size
 * and otherwise destroy and rebuild it. No target is made while the back end's texture and target
 * entries are missing.
 */
#include "KivRasterizer/FrontEnd/TargetSets.h"

#include "KivBase/Log/Log.h"
#include "KivBase/Math/ColorCube.h"
#include "KivRasterizer/FogOfWar/FogLayers.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Metal/MetalBuffers.h"
#include "KivRasterizer/Metal/MetalTextures.h"
#include "KivRasterizer/Metal/RenderTargets.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Kiv::Rasterizer {

namespace {

// The records these helpers make need the back end's texture and target
// entries; with no back end they make nothing.
bool backendRunning()
{
    // The destroy entries are required as well, so nothing is made that could not be freed again.
    return gBackendTable.mpTextureConstruct && gBackendTable.mpTargetConstruct && gBackendTable.mpTextureDestroy &&
           gBackendTable.mpTargetDestroy;
}

} // namespace

// The caller owns the texture and frees it with freeTargetTexture. It must have checked
// backendRunning, since nothing is checked here.
Texture* newTargetTexture(uint32_t width, uint32_t height, uint32_t format, uint32_t flags, uint32_t filter)
{
    Texture* texture = new Texture();
    texture->construct();
    texture->setFlags(flags | kTextureRenderTarget);
    texture->create(nullptr, 0, width, height, 1, format, 0, 0);
    texture->setFilters(filter, filter, 0);
    texture->setAddressModes(0, 0, 0);
    return texture;
}

void freeTargetTexture(Texture*& texture)
{
    if (!texture)
        return;
    texture->release();
    texture->destroy();
    delete texture;
    texture = nullptr;
}

bool OffscreenTarget::create(uint32_t width, uint32_t height, uint32_t format, bool withDepth, uint32_t extraFlags)
{
    // Tested before destroy, so a refused call leaves the members as they were.
    if (!backendRunning()) {
        KIV_LOG(Kiv::Base::kLogWarning, "Rasterizer: no back end to make a %u x %u target", width, height);
        return false;
    }
    // Lets create be called on a live target, to change its size or format.
    destroy();
    mpColor = newTargetTexture(width, height, format, extraFlags, 1);
    mpTarget = new RenderTarget();
    mpTarget->construct();
    mpTarget->setSize(width, height);
    mpTarget->setColorTexture(0, mpColor);
    if (withDepth) {
        mpDepth = new Texture();
        mpDepth->construct();
        mpDepth->setFlags(kTextureRenderTarget);
        mpDepth->create(nullptr, 0, width, height, 1, kTargetFormatDepth, 0, 0);
        mpDepth->setAddressModes(0, 0, 0);
        // Depth is sampled nearest, while the colour texture above is made with filter 1, linear.
        mpDepth->setFilters(0, 0, 0);
        mpTarget->setDepthTexture(mpDepth);
    }
    return true;
}

void OffscreenTarget::destroy()
{
    // The pointers stay set here, so a later call can still free them once the entries are
    // present.
    if (!backendRunning())
        return;
    // The target goes first, because it refers to the textures freed below.
    if (mpTarget) {
        mpTarget->reset();
        mpTarget->destroy();
        delete mpTarget;
        mpTarget = nullptr;
    }
    freeTargetTexture(mpColor);
    freeTargetTexture(mpDepth);
}

bool OffscreenTarget::createAtLeastOne(uint32_t width, uint32_t height)
{
    return create(std::max(width, 1u), std::max(height, 1u), kTargetFormatColor, false, 0);
}

uint32_t OffscreenTarget::getWidth() const { return mpTarget ? mpTarget->getWidth() : 0; }
uint32_t OffscreenTarget::getHeight() const { return mpTarget ? mpTarget->getHeight() : 0; }

void OffscreenTarget::matchSource(const Texture* source)
{
    if (!source)
        return;
    const uint32_t width = source->getWidth();
    const uint32_t height = source->getHeight();
    // Size alone decides: a target that already has the source's size is kept, whatever its
    // format.
    if (mpTarget && mpTarget->getWidth() == width && mpTarget->getHeight() == height)
        return;
    destroy();
    create(width, height, kTargetFormatColor, false, 0);
}

void TargetPair::ensure(uint32_t width, uint32_t height, uint32_t format)
{
    // The first target's size stands for the pair. The format matters only when the pair is made
    // anew.
    if (mFirst.mpTarget && mFirst.mpColor && mFirst.mpColor->getWidth() == width &&
        mFirst.mpColor->getHeight() == height)
        return;
    destroy();
    mFirst.create(width, height, format, false, 0);
    mSecond.create(width, height, format, false, 0);
}

void TargetPair::matchTexture(const Texture* source)
{
    if (source)
        ensure(source->getWidth(), source->getHeight(), source->getFormat());
}

void TargetPair::destroy()
{
    mFirst.destroy();
    mSecond.destroy();
}

void DownsampleChain::ensure(const Texture* source, uint32_t levels)
{
    if (!source)
        return;
    const uint32_t width = source->getWidth();
    const uint32_t height = source->getHeight();
    const uint32_t count = std::min(levels, kMaxLevels);
    // The count is compared after clamping, so asking for more than kMaxLevels on every call does
    // not rebuild the chain each time.
    if (width == mWidth && height == mHeight && count == mLevelCount)
        return;
    for (OffscreenTarget& level : mLevels)
        level.destroy();
    mLevelCount = count;
    mWidth = width;
    mHeight = height;
    // Starts at the source, so with no level made mpCurrent still names a texture. Each level made
    // then moves it on, leaving it at the smallest.
    mpCurrent = source;
    if (count == 0 || width == 0 || height == 0)
        return;
    const uint32_t format = source->getFormat();
    uint32_t levelWidth = width;
    uint32_t levelHeight = height;
    for (uint32_t i = 0; i < count; ++i) {
        // Quarters each side, rounding up, so a side never reaches 0: 1920 x 1080 gives 480 x 270,
        // then 120 x 68, as (270 + 3) / 4 is 68.
        levelWidth = (levelWidth + 3) / 4;
        levelHeight = (levelHeight + 3) / 4;
        if (!mLevels[i].create(levelWidth, levelHeight, format, false, 0))
            return;
        mpCurrent = mLevels[i].mpColor;
    }
}

void DownsampleChain::reset()
{
    for (OffscreenTarget& level : mLevels)
        level.destroy();
    mLevelCount = 0;
    // kNone stands for no size, so the next ensure does not take the emptied chain for a match.
    mWidth = kNone;
    mHeight = kNone;
    mpCurrent = nullptr;
}

ColorLut::ColorLut()
{
    if (backendRunning())
        create(true);
}

bool ColorLut::create(bool fill)
{
    if (!backendRunning())
        return false;
    // Only an owned texture is freed; an adopted one is just replaced.
    if (owned())
        freeTargetTexture(mpTexture);
    mpTexture = new Texture();
    mpTexture->construct();
    mpTexture->setFlags(0);
    if (fill) {
        const uint32_t s = edge();
        // Kind 2 takes four bytes a texel; every other kind three.
        const bool fourBytes = getBackendKind() == 2;
        const uint32_t bytesPerTexel = fourBytes ? 4 : 3;
        std::vector<uint8_t> data(size_t(s) * s * s * bytesPerTexel, 0xff);
        if (!Kiv::Base::makeIdentityColorCube(data.data(), s, bytesPerTexel, false)) {
            KIV_LOG(Kiv::Base::kLogWarning, "Rasterizer: no colour lookup of edge %u", s);
        } else {
            // The cube lies flat as s slices of s x s texels side by side. An edge of 16 gives a
            // 256 x 16 texture of 4,096 texels, which is 12,288 bytes at three bytes each or
            // 16,384 at four.
            mpTexture->create(data.data(), data.size(), s * s, s, 1, fourBytes ? 1 : 0, 0, 0);
        }
    }
    mpTexture->setFilters(1, 1, 0);
    mpTexture->setAddressModes(0, 0, 0);
    mFlags |= kOwned;
    return true;
}

void ColorLut::release()
{
    if (owned() && backendRunning())
        freeTargetTexture(mpTexture);
    mpTexture = nullptr;
    // The edge returns to its default and the ownership bit is kept. With the pointer null, a
    // later create or adopt finds nothing to free.
    mFlags = (mFlags & kOwned) | kDefaultEdge;
}

void ColorLut::adopt(Texture* texture)
{
    if (owned() && backendRunning())
        freeTargetTexture(mpTexture);
    mpTexture = texture;
    // A lookup texture is as high as its cube's edge, so the height gives the edge: 256 x 16 means
    // 16. Writing the whole word also drops the ownership bit, which leaves the adopted texture to
    // its owner.
    const uint32_t height = texture ? texture->getHeight() : kDefaultEdge;
    mFlags = height & kEdgeMask;
}

void createHalfResolutionSet(TargetPair& set, uint32_t width, uint32_t height, Texture* depth)
{
    // The second target is the half-size one. Sides stop at 1, so a width of 1 stays 1 instead of
    // becoming 0.
    set.mSecond.create(std::max(width / 2, 1u), std::max(height / 2, 1u), kTargetFormatColor, false, 0);
    OffscreenTarget& full = set.mFirst;
    if (!backendRunning())
        return;
    full.destroy();
    const uint32_t format = Backend::supportsFeature(0) ? kTargetFormatFeatureColor : kTargetFormatColor;
    // Built by hand because OffscreenTarget::create can attach only a depth texture it makes
    // itself. mpDepth stays null, so destroying the set frees the colour texture alone.
    full.mpColor = newTargetTexture(width, height, format, 0, 1);
    full.mpTarget = new RenderTarget();
    full.mpTarget->construct();
    full.mpTarget->setSize(width, height);
    full.mpTarget->setColorTexture(0, full.mpColor);
    // The depth texture stays its owner's: it is attached, not kept.
    full.mpTarget->setDepthTexture(depth);
}

void createViewTargets(ViewTargets& set, uint32_t width, uint32_t height)
{
    width = std::max(width, 1u);
    height = std::max(height, 1u);
    const uint32_t format = Backend::supportsFeature(0) ? kTargetFormatFeatureColor : kTargetFormatColor;
    set.mFirst.create(width, height, format, false, 0);
    set.mSecond.create(width, height, format, false, 0);
    // Unlike the two targets above, which are remade on each call, the pair is kept when its size
    // is unchanged.
    set.mPair.ensure(width, height, format);
}

void createEffectTargets(EffectTargets& set, uint32_t width, uint32_t height, uint32_t thirdWidth,
                         uint32_t thirdHeight, uint32_t thirdFormat)
{
    // The buffer entries are tested up front, so the old set is not torn down when its replacement
    // could not be completed.
    if (!backendRunning() || !gBackendTable.mpBufferConstruct || !gBackendTable.mpBufferCreate)
        return;
    // Each create below would free its own old target, but the old buffer is freed only through
    // this call, before mpBuffer is overwritten.
    destroyEffectTargets(set);
    set.mTargets[0].create(width, height, kTargetFormatEffectFirst, false, 0);
    set.mTargets[1].create(width, height, kTargetFormatEffectSecond, false, 0);
    set.mTargets[2].create(thirdWidth, thirdHeight, thirdFormat, false, 0);
    // The first two keep create's linear filters; the third samples nearest.
    if (set.mTargets[2].mpColor) {
        set.mTargets[2].mpColor->setFilters(0, 0, 0);
        set.mTargets[2].mpColor->setAddressModes(0, 0, 0);
    }
    // The sample table is exactly the buffer's 2,048 bytes, in order.
    static_assert(sizeof kEffectSampleTable == kEffectBufferBytes);
    set.mpBuffer = new Buffer();
    set.mpBuffer->construct();
    // A failure is only logged. The targets stay usable, and mpBuffer stays set so that
    // destroyEffectTargets can free the object.
    if (!set.mpBuffer->create(kEffectBufferBytes, 8, kEffectSampleTable))
        KIV_LOG(Kiv::Base::kLogWarning, "Rasterizer: the view effect's sample buffer was not made");
}

void destroyEffectTargets(EffectTargets& set)
{
    for (OffscreenTarget& target : set.mTargets)
        target.destroy();
    if (set.mpBuffer && gBackendTable.mpBufferRelease && gBackendTable.mpBufferDestroy) {
        set.mpBuffer->release();
        set.mpBuffer->destroy();
        delete set.mpBuffer;
        set.mpBuffer = nullptr;
    }
}

EffectTargets::~EffectTargets() { destroyEffectTargets(*this); }

RenderTarget* getDepthTarget(uint32_t width, uint32_t height)
{
    if (!backendRunning())
        return nullptr;
    TargetDescription description = {};
    description.mWidth = width;
    description.mHeight = height;
    // No colour and one depth attachment ask the pool for a depth-only target.
    description.mColorCount = 0;
    description.mbHasDepth = 1;
    description.mDepthFormat = kTargetFormatDepth;
    return getPooledRenderTarget(description);
}

void destroyFogLayerTargets(FogLayer& layer)
{
    layer.mMask.destroy();
    layer.mChain.reset();
    layer.mBlurPair.destroy();
    if (!backendRunning())
        return;
    // Targets go before textures, as in OffscreenTarget::destroy. The layer holds these four by
    // value, so they are destroyed in place and not deleted.
    layer.mTargetB.destroy();
    layer.mTargetA.destroy();
    layer.mTextureB.destroy();
    layer.mTextureA.destroy();
}

} // namespace Kiv::Rasterizer
