// The deferred pipeline's frame on the device: the G-buffer is made on the
// Metal stand-in and its frames run there; without opaques the output is
// cleared to transparent black.
#include "KivGameplay/Client/Rendering/RenderPipelineDeferred.h"
#include "KivRasterizer/Frame/FrameArenas.h"
#include "KivRasterizer/Frame/GeometryEngine.h"
#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/FrontEnd/RenderPasses.h"
#include "KivRasterizer/FrontEnd/ShaderResources.h"
#include "KivRasterizer/FrontEnd/TargetSets.h"
#include "KivRasterizer/Meshes/MeshBinding.h"
#include "KivRasterizer/Meshes/MeshEntry.h"
#include "KivRasterizer/RenderSteps.h"
#include "Platform/Metal/MTLTexture.h"
#include "Testing/MeshEngineFixture.h"
#include "Testing/RenderHarness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

namespace G = Kiv::Gameplay;
namespace R = Kiv::Rasterizer;

struct Scene {
    R::GeometryItem* mpOpaque = nullptr;
};

uint32_t sceneQuery(R::GeometryItem** out, uint32_t capacity, uint32_t kind, void*, uint32_t, void* userData)
{
    const auto* scene = static_cast<Scene*>(userData);
    if (kind != G::kScenePassOpaque || !scene->mpOpaque || capacity == 0)
        return 0;
    out[0] = scene->mpOpaque;
    return 1;
}

class DeferredFrameGpuTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mHarness.ok());
        R::initRenderThread(&mArenas);
        R::initFrontEnd(0);
        const R::RenderPass* gBufferPass = R::getRenderPass(R::kRenderPassDeferredGeometry);
        ASSERT_NE(gBufferPass, nullptr);
        // Never bound: the engine draws nothing.
        mMesh.mRecord.mpPrograms[gBufferPass->primary()] = reinterpret_cast<R::ShaderProgram*>(uintptr_t(0x100));
        mEngine.mpBinding = &mMesh.mBinding;
        mItem.mpEngine = &mEngine;
        ASSERT_TRUE(mOutput.create(64, 32, 1, true, 0));
        mOutputPass.setSize(64, 32);
        mOutputPass.mpTarget = mOutput.mpTarget;
        G::initViewRenderSettings(mSettings);
        mSettings.mpSceneQuery = &sceneQuery;
        mSettings.mpQueryUserData = &mScene;
        mPipeline.init(mOutput.mpTarget);
    }
    void TearDown() override
    {
        mPipeline.release();
        mOutput.destroy();
        mMesh.mBinding.clear();
        R::shutdownFrontEnd();
        R::shutdownRenderThread();
    }

    void renderFrame()
    {
        mHarness.beginFrame();
        R::CommandList* list = R::getRenderFrame()->newCommandList(false);
        R::RenderCamera camera;
        mPipeline.render(*list, mSettings, mOutputPass, camera, nullptr, 0.0f);
        R::getRenderFrame()->submit();
        mHarness.endFrame();
    }

    Kiv::Testing::RenderHarness mHarness{64, 32};
    R::FrameArenas mArenas;
    Kiv::Testing::EmptyMeshEngine mEngine{};
    R::GeometryItem mItem;
    Kiv::Testing::SingleSubMeshBinding mMesh;
    R::OffscreenTarget mOutput;
    R::PassTarget mOutputPass;
    G::ViewRenderSettings mSettings;
    Scene mScene;
    G::RenderPipelineDeferred mPipeline;
};

} // namespace

TEST_F(DeferredFrameGpuTest, GBufferIsMadeOnTheDevice)
{
    for (uint32_t i = 0; i < G::kGBufferColourTextures; ++i)
        EXPECT_NE(mPipeline.mGBuffer.mColours[i].mpTexture, nullptr) << i;
    EXPECT_TRUE(mPipeline.mGBuffer.hasOwnStencil());
    EXPECT_NE(mPipeline.mGBuffer.mStencil.mpTexture, nullptr);
}

// With no opaques the clear task leaves the output exactly transparent
// black wherever nothing else draws, whatever the clear colour; the frame
// before it drew the G-buffer stages.
TEST_F(DeferredFrameGpuTest, NoOpaquesFrameIsExactlyCleared)
{
    for (uint32_t i = 0; i < 4; ++i)
        mSettings.mClearColour[i] = uint8_t(51 * (i + 1));
    mScene.mpOpaque = &mItem;
    renderFrame();
    // White over the whole output, so the clear has something to replace.
    mHarness.beginFrame();
    R::CommandList* list = R::getRenderFrame()->newCommandList(false);
    R::RenderCamera camera;
    R::ClearTask white("white", &mOutputPass, &camera);
    white.setClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    R::RenderFrame::addTask(*list, white, false);
    R::getRenderFrame()->submit();
    mHarness.endFrame();
    ASSERT_EQ(Kiv::Testing::readRgba8(*mOutput.mpColor)[0], 255);

    mScene.mpOpaque = nullptr;
    renderFrame();
    const std::vector<uint8_t> pixels = Kiv::Testing::readRgba8(*mOutput.mpColor);
    ASSERT_EQ(pixels.size(), 64u * 32u * 4u);
    uint32_t wrong = 0;
    for (uint8_t value : pixels)
        wrong += value != 0;
    EXPECT_EQ(wrong, 0u);
}

// The G-buffer pass clears lightAccum to the clear colour in linear light
// even when its sources draw nothing; the composite's display gamma hands
// back the clear colour itself.
TEST_F(DeferredFrameGpuTest, CompositeShowsTheClearColourWhereNothingWasDrawn)
{
    const uint8_t clear[4] = {51, 102, 255, 255};
    for (uint32_t i = 0; i < 4; ++i)
        mSettings.mClearColour[i] = clear[i];
    mScene.mpOpaque = &mItem;
    renderFrame();
    const std::vector<uint8_t> pixels = Kiv::Testing::readRgba8(*mOutput.mpColor);
    ASSERT_EQ(pixels.size(), 64u * 32u * 4u);
    const int wanted[4] = {51, 102, 255, 255};
    uint32_t wrong = 0;
    for (size_t p = 0; p < pixels.size(); p += 4) {
        for (uint32_t k = 0; k < 4; ++k)
            wrong += std::abs(int(pixels[p + k]) - wanted[k]) > 1;
    }
    EXPECT_EQ(wrong, 0u) << "first pixel " << int(pixels[0]) << " " << int(pixels[1]) << " " << int(pixels[2]) << " "
                         << int(pixels[3]);
}
