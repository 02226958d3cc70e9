#pragma once
// An image node that plays a sprite-sheet animation. The quad is the image's;
// the flip-book shader moves its texture coordinates onto the current frame
// (and the next one when frames blend) and mixes the two by the fraction of
// the current frame.
#include "KivComposite/Image/ImageNode.h"
#include "KivComposite/Nodes/SpriteSheet.h"

#include <cstdint>

namespace Kiv::Composite {

class SpriteSheetNode : public ImageNode {
public:
    static constexpr uint8_t kPlaying = 1u << 0;
    static constexpr uint8_t kLooping = 1u << 1;
    static constexpr uint8_t kBlendFrames = 1u << 2;
    // The flip-book shader and the number of its parameters.
    static constexpr uint32_t kShader = 19;
    static constexpr uint32_t kShaderParamCount = 9;

    SpriteSheetNode() = default;

    // Shows the sheet's image at its frame size, on frame 0. The frame size
    // comes from the columns and rows when both are set. Null forgets the
    // sheet and leaves the image.
    void setSheet(SpriteSheet* sheet);
    // Plays from frame 0; a sheet without frames does not play.
    void play();
    void setFrameDuration(float seconds) { mFrameDuration = seconds; }
    void setBlendFrames(bool on);
    // Advances while playing; a non-looping animation stops on its last
    // frame. A duration of 0 or less advances nothing.
    void onFrame(float dt) override;

    bool isPlaying() const { return (mFlags & kPlaying) != 0; }
    // The frame shown, counted from the sheet's first frame.
    uint32_t getFrameIndex() const;

    uint32_t getTextures(Kiv::Rasterizer::Texture** out) override;
    const Kiv::Rasterizer::Program* getShader() override;
    // Offset u, v, scale u, v of the current frame, the same of the next
    // frame, and the blend value.
    uint32_t getShaderParams(float* out) override;

    SpriteSheet* mpSheet = nullptr;
    float mCurrentFrame = 0.0f;
    float mFrameDuration = 0.0f;
    float mScale[2] = {0.0f, 0.0f};
    float mOffset[2] = {0.0f, 0.0f};
    float mNextScale[2] = {0.0f, 0.0f};
    float mNextOffset[2] = {0.0f, 0.0f};
    uint8_t mFlags = 0;

private:
    void recomputeTransforms();
    void frameOffset(uint32_t index, float& offsetU, float& offsetV) const;
};

} // namespace Kiv::Composite
