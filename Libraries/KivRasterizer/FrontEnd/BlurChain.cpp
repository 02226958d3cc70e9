/*
 * Records a blur as a chain of Gaussian passes, each reading the texture the pass before it wrote.
 * The two targets made by setup serve in turn, so run answers null until setup has succeeded with
 * both.
 */
#include "KivRasterizer/FrontEnd/BlurChain.h"

#include "KivRasterizer/FrontEnd/PostProcess.h"
#include "KivRasterizer/Metal/RenderTargets.h"

namespace Kiv::Rasterizer {

void BlurChain::setup(uint32_t width, uint32_t height, uint32_t format, int32_t passCount)
{
    release();
    mPassCount = passCount;
    if (width == 0 || height == 0)
        return;
    mPair.ensure(width, height, format);
    // A pair with a target or colour texture absent counts as not made and is destroyed at once.
    mbMade = mPair.mFirst.mpTarget && mPair.mFirst.mpColor && mPair.mSecond.mpTarget && mPair.mSecond.mpColor;
    if (!mbMade)
        mPair.destroy();
}

Texture* BlurChain::run(CommandList& list, int32_t passCount, Texture* source, RenderTarget* output)
{
    if (!mbMade || !source)
        return nullptr;
    Texture* input = source;
    Texture* last = nullptr;
    const int32_t passes = passCount < mPassCount ? passCount : mPassCount;
    for (int32_t pass = 0; pass < passes; ++pass) {
        // Three passes with an output: source into the first target, first into the second, second
        // into output.
        OffscreenTarget& own = slot(pass % 2);
        const bool intoOutput = output && pass == passes - 1;
        RenderTarget* target = intoOutput ? output : own.mpTarget;
        recordGaussianPass(list, target, pass % 2 == 1, input, nullptr, own.mpColor, kPostStateCopy);
        last = intoOutput ? output->getColorTexture(0) : own.mpColor;
        input = last;
    }
    return last;
}

void BlurChain::release()
{
    mPair.destroy();
    mbMade = false;
}

} // namespace Kiv::Rasterizer
