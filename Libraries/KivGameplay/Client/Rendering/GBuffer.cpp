/*
 * Builds and frees the render target a deferred frame draws into. Creation releases any earlier
 * buffer, sizes the target from the output, makes and attaches its own colour textures, then
 * borrows the output's depth and, on Metal, its tile depth. Two flags record what was made, so
 * release frees those textures and leaves the borrowed ones alone. Both directions consult the
 * global back-end table: empty entries stop creation or skip the back-end release calls.
 */
#include "KivGameplay/Client/Rendering/GBuffer.h"

#include "KivRasterizer/Backend/Backend.h"

namespace Kiv::Gameplay {

namespace R = Kiv::Rasterizer;

namespace {

constexpr uint32_t kFormatRgba8 = 1;
constexpr uint32_t kFormatDepthNoStencil = 6;
constexpr uint32_t kFormatStencil8 = 22;
constexpr uint32_t kFormatR16Float = 29;
constexpr uint32_t kFormatRgba16Float = 32;
constexpr uint32_t kFormatDepth32FloatStencil8 = 36;

constexpr uint32_t kStoredFlags = R::kTextureRenderTarget | kTextureInPassRead;
constexpr uint32_t kMemorylessFlags = R::kTextureRenderTarget | R::kTextureMemoryless | kTextureInPassRead;

struct Attachment {
    uint32_t mFormat;
    uint32_t mFlags;
};
// The order is the attachment slot: create binds entry i at colour slot i, so it must match the
// slot enum.
constexpr Attachment kAttachments[kGBufferColourTextures] = {
    {kFormatRgba16Float, kStoredFlags},    // lightAccum
    {kFormatRgba16Float, kStoredFlags},    // normal_specPower
    {kFormatRgba8, kMemorylessFlags},      // albedo
    {kFormatRgba8, kMemorylessFlags},      // specularColor
    {kFormatR16Float, kMemorylessFlags},   // luminance
};

void makeTexture(R::Texture& texture, uint32_t width, uint32_t height, const Attachment& attachment)
{
    texture.construct();
    texture.setFlags(attachment.mFlags);
    texture.create(nullptr, 0, width, height, 1, attachment.mFormat, 0, 0);
    texture.setAddressModes(0, 0, 0);
    texture.setFilters(0, 0, 0);
}

void releaseTexture(R::Texture& texture)
{
    // The two handles below are dropped even when the back end has no release entry.
    if (R::gBackendTable.mpTextureRelease)
        texture.release();
    texture.mpTexture.reset();
    texture.mpSampler.reset();
}

} // namespace

bool GBuffer::create(const R::RenderTarget* output)
{
    // Runs before the checks, so a false return also leaves no earlier buffer.
    release();
    if (!output || !R::gBackendTable.mpTargetConstruct || !R::gBackendTable.mpTextureConstruct)
        return false;
    // A 0 x 720 output gives 1 x 720 textures.
    const uint32_t width = output->getWidth() > 0 ? output->getWidth() : 1;
    const uint32_t height = output->getHeight() > 0 ? output->getHeight() : 1;
    mTarget.construct();
    mTarget.setSize(width, height);
    for (uint32_t i = 0; i < kGBufferColourTextures; ++i) {
        makeTexture(mColours[i], width, height, kAttachments[i]);
        mTarget.setColorTexture(i, &mColours[i]);
    }
    if (R::getBackendKind() == R::kBackendMetal) {
        if (R::Texture* tileDepth = output->getColorTexture(kGBufferTileDepth))
            mTarget.setColorTexture(kGBufferTileDepth, tileDepth);
    }
    R::Texture* depth = output->getDepthTexture();
    if (depth)
        mTarget.setDepthTexture(depth);
    const uint32_t depthFormat = depth ? depth->getFormat() : 0;
    if (!depth || (depthFormat != kFormatDepthNoStencil && depthFormat != kFormatDepth32FloatStencil8)) {
        makeTexture(mStencil, width, height, {kFormatStencil8, kMemorylessFlags});
        mTarget.setStencilTexture(&mStencil);
        // Tells release that mStencil was constructed; otherwise it is left untouched.
        mbStencilMade = true;
    }
    mbMade = true;
    return true;
}

void GBuffer::release()
{
    if (!mbMade)
        return;
    // The target goes before the textures attached to it.
    if (R::gBackendTable.mpTargetReset) {
        mTarget.reset();
        mTarget.destroy();
    }
    mTarget.mpPass.reset();
    for (R::Texture& texture : mColours)
        releaseTexture(texture);
    if (mbStencilMade)
        releaseTexture(mStencil);
    mbStencilMade = false;
    mbMade = false;
}

} // namespace Kiv::Gameplay
