#pragma once
// A separable blur: set up for textures of one size and format with a pass
// count, it records its passes into a command list, alternating the
// horizontal and the vertical Gaussian between the two targets of its
// target pair (or, for the last pass, a target the caller names), and
// answers the last pass's output. Frame thread only; the targets live
// from setup to release.
#include "KivRasterizer/FrontEnd/TargetSets.h"

#include <cstdint>

namespace Kiv::Rasterizer {

class CommandList;

class BlurChain {
public:
    BlurChain() = default;
    ~BlurChain() { release(); }
    BlurChain(const BlurChain&) = delete;
    BlurChain& operator=(const BlurChain&) = delete;

    // Makes the two targets (released first when set up before); nothing
    // without a back end or for an empty size.
    void setup(uint32_t width, uint32_t height, uint32_t format, int32_t passCount);
    // Records passCount passes (at most the set-up count) reading source
    // first. The last pass writes into output when one is given, else
    // into the pair. Answers the last output texture (output's colour
    // texture 0 when given), or null when nothing was recorded (not set
    // up, no source, no passes).
    Texture* run(CommandList& list, int32_t passCount, Texture* source, RenderTarget* output = nullptr);
    // Gives the targets back; harmless when there are none.
    void release();

    bool isSetUp() const { return mbMade; }
    int32_t passCount() const { return mPassCount; }
    Texture* output(int32_t index) { return mbMade ? slot(index).mpColor : nullptr; }
    RenderTarget* target(int32_t index) { return mbMade ? slot(index).mpTarget : nullptr; }

private:
    OffscreenTarget& slot(int32_t index) { return index == 0 ? mPair.mFirst : mPair.mSecond; }

    TargetPair mPair;
    int32_t mPassCount = 0;
    bool mbMade = false;
};

} // namespace Kiv::Rasterizer
