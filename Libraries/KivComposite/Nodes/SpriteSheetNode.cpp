/*
 * Plays a sheet by keeping a fractional frame number, whose whole part picks the frame and whose
 * fraction is the blend value. setSheet and play reset that number and onFrame advances it.
 * Whenever the whole part changes, recomputeTransforms works out the texture scale and offset that
 * getShaderParams later hands to the shader. The image itself and its textures stay with
 * ImageNode.
 */
#include "KivComposite/Nodes/SpriteSheetNode.h"

#include "KivRasterizer/Backend/Backend.h"

#include <cmath>
#include <utility>

namespace Kiv::Composite {

void SpriteSheetNode::setSheet(SpriteSheet* sheet)
{
    mpSheet = sheet;
    if (!sheet)
        return;
    // The image is set before the division below, which needs the atlas entry: an entry 512 wide
    // with 4 columns gives frames 128 wide.
    setImage(sheet->mImagePath.c_str(), sheet->mEntryName.c_str());
    if (sheet->mColumns != 0 && sheet->mRows != 0 && mpAtlasEntry) {
        const uint32_t width = mpAtlasEntry->width() / sheet->mColumns;
        const uint32_t height = mpAtlasEntry->height() / sheet->mRows;
        if (width != sheet->mFrameWidth)
            sheet->mFrameWidth = width;
        if (height != sheet->mFrameHeight)
            sheet->mFrameHeight = height;
    }
    setSize(float(sheet->mFrameWidth), float(sheet->mFrameHeight));
    mCurrentFrame = 0.0f;
    // Comes last, since the transforms depend on the frame size and the current frame set above.
    recomputeTransforms();
}

void SpriteSheetNode::play()
{
    if (!mpSheet || mpSheet->mFrameCount == 0)
        return;
    mFlags |= kPlaying;
    mCurrentFrame = 0.0f;
    recomputeTransforms();
}

void SpriteSheetNode::setBlendFrames(bool on)
{
    if (on == ((mFlags & kBlendFrames) != 0))
        return;
    mFlags = on ? uint8_t(mFlags | kBlendFrames) : uint8_t(mFlags & ~kBlendFrames);
    // The next frame's transform is kept up only while blending is on, so it has to be worked out
    // when the flag turns on.
    recomputeTransforms();
}

uint32_t SpriteSheetNode::getFrameIndex() const
{
    // Cuts off the fraction; the test keeps a negative number out of the unsigned cast.
    return mCurrentFrame > 0.0f ? uint32_t(mCurrentFrame) : 0u;
}

void SpriteSheetNode::onFrame(float dt)
{
    if (!(mFlags & kPlaying) || !mpSheet || mpSheet->mFrameCount == 0 || !(mFrameDuration > 0.0f))
        return;
    const float count = float(mpSheet->mFrameCount);
    const float whole = std::floor(mCurrentFrame);
    const float progress = (mCurrentFrame - whole) + dt / mFrameDuration;
    mCurrentFrame = progress + whole;
    // Stops as soon as the last frame is reached: with 4 frames, 2.75 plus half a frame is 3.25,
    // which is set back to 3.0. The fraction is then 0, so nothing of a next frame is mixed in.
    if (!(mFlags & kLooping) && mCurrentFrame >= count - 1.0f) {
        mCurrentFrame = count - 1.0f;
        mFlags = uint8_t(mFlags & ~kPlaying);
    }
    // Only the blend fraction moved: the transforms still hold.
    if (std::floor(mCurrentFrame) == whole)
        return;
    // Only a looping animation gets this far past the end. The remainder keeps the fraction, so
    // with 4 frames 4.5 goes on at 0.5, and a long dt may skip whole rounds.
    if (mCurrentFrame >= count)
        mCurrentFrame = std::fmod(mCurrentFrame, count);
    recomputeTransforms();
}

void SpriteSheetNode::frameOffset(uint32_t index, float& offsetU, float& offsetV) const
{
    const uint32_t imageWidth = mpAtlasEntry ? mpAtlasEntry->width() : 0;
    const uint32_t frameWidth = mpSheet ? mpSheet->mFrameWidth : 0;
    const uint32_t frameHeight = mpSheet ? mpSheet->mFrameHeight : 0;
    // Frames are counted along rows: an image 512 wide with frames 128 wide has 4 columns, so
    // index 6 is column 2, row 1. A zero frame width gives column 0, row 0 instead of a division
    // by zero.
    const uint32_t columns = frameWidth ? imageWidth / frameWidth : 0;
    const uint32_t column = columns ? index % columns : 0;
    const uint32_t row = (columns && frameHeight) ? index / columns : 0;

    float u0 = 0.0f, u1 = 0.0f, v0 = 0.0f, v1 = 0.0f;
    const Kiv::Rasterizer::Texture* texture = mTexture.readyTexture();
    if (mpAtlasEntry && texture && texture->mWidth != 0 && texture->mHeight != 0) {
        const float textureWidth = float(texture->mWidth);
        const float textureHeight = float(texture->mHeight);
        u0 = float(mpAtlasEntry->x()) / textureWidth;
        u1 = float(mpAtlasEntry->x() + mpAtlasEntry->width()) / textureWidth;
        v0 = float(mpAtlasEntry->y()) / textureHeight;
        v1 = float(mpAtlasEntry->y() + mpAtlasEntry->height()) / textureHeight;
        if (mTexture.mFlags & TextureRef::kMirrorHorizontal)
            std::swap(u0, u1);
        if (mTexture.mFlags & TextureRef::kMirrorVertical)
            std::swap(v0, v1);
    }
    // Chosen so that scale * u0 + offset is the frame's own left edge. With u0 0.25, u1 0.75,
    // scale 0.25 and column 2 the offset is 0.1875 + 0.25 = 0.4375, and 0.0625 + 0.4375 = 0.5. V
    // is flipped, so later rows lower it.
    offsetU = u0 * (1.0f - mScale[0]) + float(column) * mScale[0] * (u1 - u0);
    offsetV = (1.0f - v0) * (1.0f - mScale[1]) + float(row) * mScale[1] * (v0 - v1);
}

void SpriteSheetNode::recomputeTransforms()
{
    if (!mpSheet)
        return;
    const uint32_t imageWidth = mpAtlasEntry ? mpAtlasEntry->width() : 0;
    const uint32_t imageHeight = mpAtlasEntry ? mpAtlasEntry->height() : 0;
    // Set before the frameOffset calls, which read mScale.
    mScale[0] = imageWidth ? float(mpSheet->mFrameWidth) / float(imageWidth) : 0.0f;
    mScale[1] = imageHeight ? float(mpSheet->mFrameHeight) / float(imageHeight) : 0.0f;
    const uint32_t index = mpSheet->mFirstFrame + getFrameIndex();
    frameOffset(index, mOffset[0], mOffset[1]);
    if (mFlags & kBlendFrames) {
        // The last frame blends into the first: with frames 4 to 7, index 7 is followed by 4.
        const uint32_t next = index + 1 > mpSheet->mLastFrame ? mpSheet->mFirstFrame : index + 1;
        mNextScale[0] = mScale[0];
        mNextScale[1] = mScale[1];
        frameOffset(next, mNextOffset[0], mNextOffset[1]);
    }
}

uint32_t SpriteSheetNode::getTextures(Kiv::Rasterizer::Texture** out) { return ImageNode::getTextures(out); }

const Kiv::Rasterizer::Program* SpriteSheetNode::getShader()
{
    return Kiv::Rasterizer::Backend::getBuiltinProgram(kShader);
}

uint32_t SpriteSheetNode::getShaderParams(float* out)
{
    if (!out)
        return 0;
    // The caller's array must have room for kShaderParamCount floats.
    out[0] = mOffset[0];
    out[1] = mOffset[1];
    out[2] = mScale[0];
    out[3] = mScale[1];
    out[4] = mNextOffset[0];
    out[5] = mNextOffset[1];
    out[6] = mNextScale[0];
    out[7] = mNextScale[1];
    out[8] = (mFlags & kBlendFrames) ? mCurrentFrame - std::floor(mCurrentFrame) : 0.0f;
    return kShaderParamCount;
}

} // namespace Kiv::Composite
