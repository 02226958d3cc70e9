#pragma once
// A separable blur: set up for textures of one size and format with a pass
// count, it records its passes into a command list, alternating the
// horizontal and the vertical Gaussian programs (26, 27) between two
// targets of its own of that size, and answers the last pass's output.
// Frame thread only; the targets live from setup to release.
#include "KivRasterizer/Metal/MetalTextures.h"
#include "KivRasterizer/Metal/RenderTargets.h"

#include <cstdint>

namespace Kiv::Rasterizer {

class CommandList;

class BlurChain {
public:
    static constexpr uint32_t kHorizontalProgram = 26;
    static constexpr uint32_t kVerticalProgram = 27;

    BlurChain() = default;
    ~BlurChain() { release(); }
    BlurChain(const BlurChain&) = delete;
    BlurChain& operator=(const BlurChain&) = delete;

    // Makes the two targets (released first when set up before); nothing
    // without a back end or for an empty size.
    void setup(uint32_t width, uint32_t height, uint32_t format, int32_t passCount);
    // Records passCount passes (at most the set-up count) reading source
    // first; the last output, or null when nothing was recorded (not set
    // up, no source, no passes).
    Texture* run(CommandList& list, int32_t passCount, Texture* source);
    // Gives the targets back; harmless when there are none.
    void release();

    bool isSetUp() const { return mbMade; }
    int32_t passCount() const { return mPassCount; }
    Texture* output(int32_t index) { return mbMade && (index == 0 || index == 1) ? &mTextures[index] : nullptr; }
    RenderTarget* target(int32_t index) { return mbMade && (index == 0 || index == 1) ? &mTargets[index] : nullptr; }

private:
    RenderTarget mTargets[2]{};
    Texture mTextures[2]{};
    uint32_t mWidth = 0;
    uint32_t mHeight = 0;
    int32_t mPassCount = 0;
    bool mbMade = false;
};

} // namespace Kiv::Rasterizer
