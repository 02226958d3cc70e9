/*
 * Holds the inputs, state and constants of one full-screen quad and turns them into back-end calls
 * when the task executes. init puts a task into its starting state, so the setters come after it;
 * execute then reads the fields without changing them. The state words also decide how the pass
 * opens: blending chooses between clearing and loading colour, depth writing does so for depth,
 * and one flag skips opening a pass.
 */
#include "KivRasterizer/FrontEnd/FullscreenPass.h"

#include "KivBase/Log/Log.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Backend/RenderState.h"
#include "KivRasterizer/Metal/MetalTextures.h"
#include "KivRasterizer/Metal/RasterizerMetal.h"
#include "KivRasterizer/Metal/RenderTargets.h"

#include <cstring>

namespace Kiv::Rasterizer {

namespace {

constexpr uint32_t kBufferInputBase = FullscreenPassTask::kTextureSlots;
constexpr uint32_t kFloatsPerBlock = 16;

// Blend factors one, zero, one, zero: the pass replaces the target, so its
// old contents need not be loaded.
bool replacesColor(uint64_t first)
{
    // The 12 bits hold three four-bit factors, 1, 0 and 1 from the lowest up; the destination
    // alpha factor is tested apart and must be 0.
    return ((first >> kStateSourceColorShift) & 0xfff) == 0x101 && ((first >> kStateDestAlphaShift) & 0xf) == 0;
}

} // namespace

void FullscreenPassTask::init(RenderTarget* target)
{
    mX = 0;
    mY = 0;
    mpTarget = target;
    // A null target leaves a 0 by 0 viewport, so the caller's setSize must follow init, which
    // would overwrite an earlier size.
    mWidth = target ? target->getWidth() : 0;
    mHeight = target ? target->getHeight() : 0;
    std::memset(mpTextures, 0, sizeof mpTextures);
    std::memset(mpBuffers, 0, sizeof mpBuffers);
    std::memset(mConstants, 0, sizeof mConstants);
    mConstantCount = 0;
    mProgram = 0;
    mStateWords[0] = kPostStateInitial.mFirst;
    mStateWords[1] = kPostStateInitial.mSecond;
    mFlip = 0;
    mDiscardDepth = 0;
}

void FullscreenPassTask::setInput(uint32_t index, Texture* texture)
{
    if (index < kTextureSlots)
        mpTextures[index] = texture;
}

void FullscreenPassTask::setInput(uint32_t index, Buffer* buffer)
{
    // The lower bound also keeps the subtraction from wrapping: index 9 reaches slot 0, while a
    // buffer given index 3 is dropped.
    if (index >= kBufferInputBase && index < kBufferInputBase + kBufferSlots)
        mpBuffers[index - kBufferInputBase] = buffer;
}

void FullscreenPassTask::setRenderState(uint64_t first, uint64_t second)
{
    mStateWords[0] = first;
    mStateWords[1] = second;
}

void FullscreenPassTask::setConstants(const float* values, uint32_t count)
{
    if (count > kMaxConstants) {
        KIV_LOG(Kiv::Base::kLogWarning, "Rasterizer: full-screen pass with %u constants keeps the first %u", count,
                kMaxConstants);
        count = kMaxConstants;
    }
    if (count && values)
        std::memcpy(mConstants, values, count * sizeof(float));
    // Null values mean no constants, whatever the count says.
    mConstantCount = values ? count : 0;
}

void FullscreenPassTask::execute()
{
    // This test precedes every back-end call, so a skipped task opens no pass and leaves the
    // target as it was. Empty slots don't hold the task back.
    for (Texture* texture : mpTextures) {
        if (texture && !texture->isValid())
            return;
    }
    const int32_t width = int32_t(mWidth);
    const int32_t height = int32_t(mHeight);
    Backend::setViewport(mX, mY, width, height);
    Backend::setScissor(mX, mY, width, height);

    if (!(mStateWords[1] & kPostStateIntoOpenPass)) {
        PassDescription pass = {};
        const bool clearColor = replacesColor(mStateWords[0]);
        for (PassColor& color : pass.mColor)
            color.mLoad = clearColor ? kLoadClear : kLoadKeep;
        pass.mDepthClear = 1.0f;
        // A pass that writes depth starts from a depth cleared to 1.0; otherwise the existing
        // depth is loaded.
        pass.mDepthLoad = (mStateWords[0] & kStateDepthWrite) ? kLoadClear : kLoadKeep;
        pass.mDepthDiscard = mDiscardDepth ? 1 : 0;
        pass.mStencilLoad = kLoadKeep;
        Backend::beginPass(mpTarget, &pass);
    }

    for (uint32_t i = 0; i < kTextureSlots; ++i) {
        if (mpTextures[i])
            Backend::bindTexture(i, mpTextures[i]);
    }
    for (uint32_t i = 0; i < kBufferSlots; ++i) {
        if (mpBuffers[i])
            Backend::bindFragmentBuffer(i, mpBuffers[i]);
    }

    // Making a program current drops the constants written before, so the
    // program comes first and its constants after, in whole blocks of 16.
    Backend::useBuiltinProgram(mProgram);
    // Rounds up to whole blocks, four vectors each: 5 constants send 4 vectors, 17 send 8, the
    // full 96 send 24, and none send nothing.
    const uint32_t vectors = (mConstantCount + kFloatsPerBlock - 1) / kFloatsPerBlock * 4;
    for (uint32_t i = 0; i < vectors; ++i)
        Backend::setConstantVec4(i, mConstants + 4 * i);

    Backend::setRenderState(mStateWords[0], mStateWords[1]);
    static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
    // Negating the y scale turns the image upside down: a vertex at y 0.5 lands at -0.5.
    projection[5] = mFlip ? -1.0f : 1.0f;
    Backend::setMatrix(kMatrixModel, kIdentity);
    Backend::setMatrix(kMatrixView, kIdentity);
    Backend::setMatrix(kMatrixProjection, projection);
    Backend::draw(kPrimitiveTriangles, getFullscreenQuad(), 0, 6, 0xffff, 0);
}

void ClearValues::reset(ClearValues& record)
{
    record.mColor = 0xFF000000u;
    record.mFirst = 1.0f;
    record.mSecond = 1.0f;
}

} // namespace Kiv::Rasterizer
