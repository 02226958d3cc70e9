// The light pass on the device: the light functions read the G-buffer in
// place inside the one G-buffer pass and add into lightAccum. The G-buffer
// here holds what the main pass's clear leaves in every attachment (its
// sources draw nothing): colour (0.2, 0.4, 1.0, 1.0), so each surface has
// normal (0.2, 0.4, 1.0) / 1.0954, albedo (0.2, 0.4, 1.0) and tile depth
// 0.2, and the depth buffer stays at 1.0.
#include "KivGameplay/Client/Rendering/RenderPipelineDeferred.h"
#include "KivGameplay/Client/Shadowing/ShadowCasterPool.h"
#include "KivGameplay/Client/Shadowing/ShadowingTechniques.h"
#include "KivRasterizer/Frame/FrameArenas.h"
#include "KivRasterizer/Frame/GeometryEngine.h"
#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/FrontEnd/GlobalShaderParams.h"
#include "KivRasterizer/FrontEnd/RenderPasses.h"
#include "KivRasterizer/FrontEnd/ShaderResources.h"
#include "KivRasterizer/FrontEnd/TargetSets.h"
#include "KivRasterizer/Lighting/Light.h"
#include "KivRasterizer/Lighting/LightManager.h"
#include "KivRasterizer/Meshes/MeshBinding.h"
#include "KivRasterizer/Meshes/MeshEntry.h"
#include "KivRasterizer/Metal/RenderTargets.h"
#include "KivRasterizer/RenderSteps.h"
#include "Platform/Metal/MTLTexture.h"
#include "Testing/LogCapture.h"
#include "Testing/RenderHarness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

namespace G = Kiv::Gameplay;
namespace R = Kiv::Rasterizer;

constexpr uint32_t kWidth = 64;
constexpr uint32_t kHeight = 32;
constexpr uint32_t kFormatR32Float = 28;
constexpr uint16_t kViewGroups = 2;

class EmptyMeshEngine : public R::FrameListener {
public:
    void addDraw(R::RenderFrame*, R::RenderPass*, R::RenderTask*, void*, R::DrawList*) override {}
    const R::MeshBinding* meshBinding(const R::GeometryItem*) const override { return mpBinding; }
    const R::MeshBinding* mpBinding = nullptr;
};

uint32_t sceneQuery(R::GeometryItem** out, uint32_t capacity, uint32_t kind, void*, uint32_t, void* userData)
{
    if (kind != G::kScenePassOpaque || capacity == 0)
        return 0;
    out[0] = static_cast<R::GeometryItem*>(userData);
    return 1;
}

std::vector<uint8_t> readRgba8(const R::Texture& texture)
{
    std::vector<uint8_t> bytes;
    if (!texture.mpTexture)
        return bytes;
    const uint32_t width = texture.mpTexture->width();
    const uint32_t height = texture.mpTexture->height();
    bytes.resize(size_t(width) * height * 4);
    texture.mpTexture->getBytes(bytes.data(), width * 4, Kiv::Platform::MTLRegionMake2D(0, 0, width, height), 0);
    return bytes;
}

class DeferredLightPassGpuTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mHarness.ok());
        R::initRenderThread(&mArenas);
        R::initFrontEnd(0);
        R::initGlobalShaderParams();
        G::initShadowing();
        R::createLightManager();
        const R::RenderPass* gBufferPass = R::getRenderPass(R::kRenderPassDeferredGeometry);
        ASSERT_NE(gBufferPass, nullptr);
        mRecord.mpPrograms[gBufferPass->primary()] = reinterpret_cast<R::ShaderProgram*>(uintptr_t(0x100));
        mMaterial.mpRecord = &mRecord;
        mSubMesh.mpMaterial = &mMaterial;
        mData.mpFirstSubMesh = &mSubMesh;
        mEntry.mpData = &mData;
        mBinding.mpEntry = &mEntry;
        mEngine.mpBinding = &mBinding;
        mItem.mpEngine = &mEngine;
        ASSERT_TRUE(mOutput.create(kWidth, kHeight, 1, true, 0));
        // The tile depth the G-buffer keeps in the output's attachment 5.
        mTileDepth.construct();
        mTileDepth.setFlags(R::kTextureRenderTarget | R::kTextureMemoryless | G::kTextureInPassRead);
        mTileDepth.create(nullptr, 0, kWidth, kHeight, 1, kFormatR32Float, 0, 0);
        mOutput.mpTarget->setColorTexture(G::kGBufferTileDepth, &mTileDepth);
        mOutputPass.setSize(kWidth, kHeight);
        mOutputPass.mpTarget = mOutput.mpTarget;
        G::initViewRenderSettings(mSettings);
        mSettings.mpSceneQuery = &sceneQuery;
        mSettings.mpQueryUserData = &mItem;
        const uint8_t clear[4] = {51, 102, 255, 255};
        for (uint32_t i = 0; i < 4; ++i)
            mSettings.mClearColour[i] = clear[i];
        mPipeline.init(mOutput.mpTarget);
    }
    void TearDown() override
    {
        mPipeline.release();
        for (R::Light* light : mLights) {
            R::unregisterLight(light, kViewGroups);
            R::destroyLight(light);
        }
        R::destroyLightManager();
        G::shutdownShadowing();
        R::releasePooledTargets();
        mOutput.destroy();
        mTileDepth.release();
        mBinding.clear();
        R::releaseGlobalShaderParams();
        R::shutdownFrontEnd();
        R::shutdownRenderThread();
    }

    template <typename Kind>
    Kind* addLight(int kind)
    {
        auto* light = static_cast<Kind*>(R::createLight(kind));
        EXPECT_NE(light, nullptr);
        if (light) {
            light->mActive = 1;
            EXPECT_TRUE(R::registerLight(light, kViewGroups, 1, 0));
            mLights.push_back(light);
        }
        return light;
    }

    std::vector<uint8_t> renderFrames(int count)
    {
        for (int i = 0; i < count; ++i) {
            mHarness.beginFrame();
            R::CommandList* list = R::getRenderFrame()->newCommandList(false);
            R::RenderCamera camera;
            mPipeline.render(*list, mSettings, mOutputPass, camera, nullptr, 0.0f);
            R::getRenderFrame()->submit();
            mHarness.endFrame();
        }
        return readRgba8(*mOutput.mpColor);
    }

    // Pixels off the wanted colour by more than 1.
    static uint32_t offColour(const std::vector<uint8_t>& pixels, const int wanted[4])
    {
        uint32_t wrong = 0;
        for (size_t p = 0; p + 3 < pixels.size(); p += 4) {
            for (uint32_t k = 0; k < 4; ++k)
                wrong += std::abs(int(pixels[p + k]) - wanted[k]) > 1;
        }
        return wrong;
    }

    Kiv::Testing::RenderHarness mHarness{kWidth, kHeight};
    R::FrameArenas mArenas;
    EmptyMeshEngine mEngine{};
    R::GeometryItem mItem;
    R::ShaderRecord mRecord;
    R::ShaderHandle mMaterial;
    R::SubMesh mSubMesh;
    R::MeshData mData;
    R::MeshEntry mEntry;
    R::MeshBinding mBinding;
    R::OffscreenTarget mOutput;
    R::Texture mTileDepth{};
    R::PassTarget mOutputPass;
    G::ViewRenderSettings mSettings;
    G::RenderPipelineDeferred mPipeline;
    std::vector<R::Light*> mLights;
};

} // namespace

// A white directional light of intensity 0.5 shining along -Z adds
// 0.5 x albedo x (N . L) = 0.5 x (0.2, 0.4, 1.0) x 0.912871 to the cleared
// (0.2, 0.4, 1.0): (0.2913, 0.5826, 1.456), shown in display gamma as
// (146, 199, 255). Shadow maps without casters leave it unshadowed, so
// every filter shows the same colour once its caster has its maps (the
// second frame).
TEST_F(DeferredLightPassGpuTest, DirectionalLightAddsDiffuseThroughEveryFilter)
{
    auto* light = addLight<R::DirLight>(R::kLightDirectional);
    ASSERT_NE(light, nullptr);
    light->mDirection[0] = 0.0f;
    light->mDirection[1] = 0.0f;
    light->mDirection[2] = -1.0f;
    light->mIntensity = 0.5f;
    light->mEmitSpecular = 0;
    light->mCutoff = 0.0f;

    struct Case {
        const char* mName;
        uint32_t mTechnique;
        uint32_t mDynamic;
        bool mShadowed;
    };
    const Case cases[] = {
        {"no shadow", 0, 1, false},
        {"masked depth map", 0, 1, true},
        {"variance map", 2, 0, true},
        {"variance and depth maps", 2, 1, true},
    };
    const int wanted[4] = {146, 199, 255, 255};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        Kiv::Testing::LogCapture log;
        light->mFlags = c.mShadowed ? R::kLightCastsShadows : 0;
        mSettings.mDirShadow.mTechnique = c.mTechnique;
        mSettings.mDirShadow.mDynamicShadows = c.mDynamic;
        mSettings.mDirShadow.mDepthMapAllowed = 1;
        mSettings.mDirShadow.mStaticShadows = 1;
        mSettings.mDirShadow.mVarianceMapSize = 256;
        mSettings.mDirShadow.mDepthMapSize = 256;
        const std::vector<uint8_t> pixels = renderFrames(2);
        ASSERT_EQ(pixels.size(), size_t(kWidth) * kHeight * 4);
        EXPECT_EQ(offColour(pixels, wanted), 0u) << "first pixel " << int(pixels[0]) << " " << int(pixels[1]) << " "
                                                 << int(pixels[2]) << " " << int(pixels[3]);
        if (c.mShadowed) {
            EXPECT_NE(mPipeline.findShadowCaster(light->mId), nullptr);
        }
        for (const Kiv::Testing::LoggedMessage& message : log.messages())
            EXPECT_NE(message.level, Kiv::Base::kLogError) << message.text;
        G::destroyShadowCasterPool();
    }
}

// Volumes test the depth buffer: with nothing drawn it stays at the far
// plane and no volume lights a pixel, but every kind's stencil mark,
// lighting and stencil clear run on the device without an error.
TEST_F(DeferredLightPassGpuTest, VolumesLightNothingInFrontOfAnEmptyDepthBuffer)
{
    auto* point = addLight<R::PointLight>(R::kLightPoint);
    ASSERT_NE(point, nullptr);
    point->mPosition[2] = -2.0f;
    point->mFalloffKind = 1;
    auto* diffuse = addLight<R::PointLight>(R::kLightPoint);
    ASSERT_NE(diffuse, nullptr);
    diffuse->mEmitSpecular = 0;
    auto* spot = addLight<R::SpotLight>(R::kLightSpot);
    ASSERT_NE(spot, nullptr);
    spot->setConeAngle(60.0f);
    spot->mFlags = R::kLightCastsShadows;
    auto* local = addLight<R::LocalDirLight>(R::kLightLocalDirectional);
    ASSERT_NE(local, nullptr);
    local->mTransform.m[14] = 0.0f; // the box straddles the near plane
    auto* ambient = addLight<R::AmbientLight>(R::kLightAmbient);
    ASSERT_NE(ambient, nullptr);
    mSettings.mSpotShadow.mDepthMapAllowed = 1;

    Kiv::Testing::LogCapture log;
    const std::vector<uint8_t> pixels = renderFrames(2);
    const int cleared[4] = {123, 168, 255, 255};
    EXPECT_EQ(offColour(pixels, cleared), 0u);
    EXPECT_NE(mPipeline.findShadowCaster(spot->mId), nullptr);
    for (const Kiv::Testing::LoggedMessage& message : log.messages())
        EXPECT_NE(message.level, Kiv::Base::kLogError) << message.text;
}
