#include "KivRasterizer/FrontEnd/BlurChain.h"

#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Backend/RenderState.h"
#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/Frame/RenderTask.h"
#include "KivRasterizer/Metal/RasterizerMetal.h"

namespace Kiv::Rasterizer {

namespace {

// Every colour channel written, no blending, no depth.
constexpr uint64_t kBlurState = kStateWriteRed | kStateWriteGreen | kStateWriteBlue | kStateWriteAlpha |
                                (uint64_t(kCompareAlways) << kStateDepthCompareShift) |
                                (uint64_t(kCompareAlways) << kStateStencilCompareShift) |
                                (uint64_t(kBlendOne) << kStateSourceColorShift) |
                                (uint64_t(kBlendOne) << kStateSourceAlphaShift);

// One blur pass: the source drawn over the whole target with the program;
// constant 0 holds the size of one source texel (1 / width, 1 / height).
class BlurPassTask : public TargetTask {
public:
    BlurPassTask(PassTarget* target, Texture* source, uint32_t program, uint32_t width, uint32_t height)
        : TargetTask("Blur pass", target, nullptr), mpSource(source), mProgram(program),
          mTexel{1.0f / float(width), 1.0f / float(height), 0.0f, 0.0f}
    {
    }
    RenderCommand* clone(FrameArenas& arenas) const override
    {
        BlurPassTask* copy = arenas.allocateCopy(*this);
        cloneTargetAndView(*copy, arenas);
        return copy;
    }
    void execute() override
    {
        static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        Backend::setRenderState(kBlurState, 0);
        Backend::setCullMode(kCullNone);
        Backend::setDepthBias(false, 0, 0.0f, 0.0f);
        Backend::setMatrix(kMatrixModel, kIdentity);
        Backend::setMatrix(kMatrixView, kIdentity);
        Backend::setMatrix(kMatrixProjection, kIdentity);
        Backend::useBuiltinProgram(mProgram);
        Backend::setConstantVec4(0, mTexel);
        Backend::bindTexture(0, mpSource);
        Backend::draw(kPrimitiveTriangles, getFullscreenQuad(), 0, 6, 0xfff, 0);
    }

    Texture* mpSource;
    uint32_t mProgram;
    float mTexel[4];
};

} // namespace

void BlurChain::setup(uint32_t width, uint32_t height, uint32_t format, int32_t passCount)
{
    release();
    mPassCount = passCount;
    if (width == 0 || height == 0 || !gBackendTable.mpTargetConstruct || !gBackendTable.mpTextureCreate)
        return;
    mWidth = width;
    mHeight = height;
    for (int32_t i = 0; i < 2; ++i) {
        Texture& texture = mTextures[i];
        texture.construct();
        texture.setFlags(kTextureRenderTarget);
        texture.create(nullptr, 0, width, height, 1, format, 0, 0);
        texture.setAddressModes(0, 0, 0);
        texture.setFilters(1, 1, 0);
        mTargets[i].construct();
        mTargets[i].setSize(width, height);
        mTargets[i].setColorTexture(0, &texture);
    }
    mbMade = true;
}

Texture* BlurChain::run(CommandList& list, int32_t passCount, Texture* source)
{
    if (!mbMade || !source)
        return nullptr;
    Texture* input = source;
    Texture* output = nullptr;
    const int32_t passes = passCount < mPassCount ? passCount : mPassCount;
    for (int32_t pass = 0; pass < passes; ++pass) {
        const int32_t index = pass % 2;
        PassTarget target(0, 0, uint16_t(mWidth), uint16_t(mHeight));
        target.mpTarget = &mTargets[index];
        const BlurPassTask task(&target, input, index == 0 ? kHorizontalProgram : kVerticalProgram, mWidth, mHeight);
        RenderFrame::addTask(list, task, false);
        output = &mTextures[index];
        input = output;
    }
    return output;
}

void BlurChain::release()
{
    if (mbMade) {
        for (int32_t i = 0; i < 2; ++i) {
            if (gBackendTable.mpTextureRelease)
                mTextures[i].release();
            mTextures[i].mpTexture.reset();
            mTextures[i].mpSampler.reset();
            if (gBackendTable.mpTargetReset) {
                mTargets[i].reset();
                mTargets[i].destroy();
            }
            mTargets[i].mpPass.reset();
        }
    }
    mbMade = false;
    mWidth = 0;
    mHeight = 0;
}

} // namespace Kiv::Rasterizer
