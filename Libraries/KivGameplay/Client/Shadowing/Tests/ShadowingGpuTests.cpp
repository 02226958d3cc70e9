// The shadowing techniques on the device: the targets and textures their
// create step makes, and the caster passes drawn into them for the fixture
// scene (a spot light over a plane with a unit box), read back and matched
// with their goldens.
#include "KivGameplay/Client/Shadowing/ShadowProjection.h"
#include "KivGameplay/Client/Shadowing/ShadowingTechniques.h"
#include "KivRasterizer/Frame/FrameArenas.h"
#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/FrontEnd/FullscreenPass.h"
#include "KivRasterizer/FrontEnd/PostProcess.h"
#include "KivRasterizer/FrontEnd/RenderPasses.h"
#include "KivRasterizer/RenderSteps.h"
#include "KivVFS/FileSystem.h"
#include "Testing/MemoryFileDevice.h"
#include "Testing/RenderHarness.h"
#include "Testing/ShadowCasterScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace G = Kiv::Gameplay;
namespace R = Kiv::Rasterizer;
using Kiv::Testing::RgbaImage;

constexpr uint32_t kMapSize = 128;

enum class Kind { ShadowMap, Mask, Vsm, VsmSingleTarget };

std::unique_ptr<G::ShadowingTechnique> makeTechnique(Kind kind)
{
    switch (kind) {
    case Kind::ShadowMap:
        return std::make_unique<G::ShadowingTechniqueShadowMap>();
    case Kind::Mask:
        return std::make_unique<G::ShadowingTechniqueShadowMapMask>();
    case Kind::Vsm:
    case Kind::VsmSingleTarget: {
        auto vsm = std::make_unique<G::ShadowingTechniqueVSM>();
        vsm->setSingleTargetMoments(kind == Kind::VsmSingleTarget);
        return vsm;
    }
    }
    return nullptr;
}

class ShadowingGpuFixture {
protected:
    void start()
    {
        ASSERT_TRUE(mHarness.ok());
        Kiv::VFS::createFileSystem(false);
        mpDevice = new Kiv::Testing::MemoryFileDevice("build");
        ASSERT_TRUE(Kiv::VFS::getFileSystem()->addDevice(mpDevice));
        ASSERT_TRUE(Kiv::Testing::putShadowCasterLibrary(*mpDevice));
        R::initRenderThread(&mArenas);
        R::initFrontEnd(0);
        G::initShadowing();
        Kiv::Testing::buildShadowCasterShader(mRecord);
        mHandle.mpRecord = &mRecord;
        mpEngine = std::make_unique<Kiv::Testing::CasterBoxEngine>(&mArenas);
        mBoxes = Kiv::Testing::shadowSceneCasters(*mpEngine, &mHandle);
        mCasters.mpBoxes = &mBoxes;
        mLight = lightDescriptor();
    }
    void stop()
    {
        mpTechnique.reset();
        mpEngine.reset();
        Kiv::Testing::freeShaderPrograms(mRecord);
        G::shutdownShadowing();
        R::shutdownFrontEnd();
        R::shutdownRenderThread();
        Kiv::VFS::destroyFileSystem();
    }

    G::LightShadowDescriptor lightDescriptor() const
    {
        G::LightShadowDescriptor light;
        G::ShadowProjection::makeSpot(Kiv::Testing::shadowSceneLightMatrix(mScene), light.mView, light.mProjection,
                                      &light.mVolume, mScene.mFovDegrees, mScene.mNear, mScene.mFar);
        light.mVolumeKind = G::LightShadowDescriptor::kVolumePerspective;
        return light;
    }

    // One frame recording the technique's caster pass (with or without the
    // scene's casters), run to the end on the device.
    void renderFrame(G::ShadowingTechnique& technique, bool withCasters)
    {
        mHarness.beginFrame();
        R::CommandList* list = R::getRenderFrame()->newCommandList(false);
        technique.generate(*list, mLight, nullptr, &Kiv::Testing::collectShadowSceneCasters,
                           withCasters ? &mCasters : nullptr);
        R::getRenderFrame()->submit();
        mHarness.endFrame();
    }

    Kiv::Testing::RenderHarness mHarness{64, 64};
    Kiv::Testing::MemoryFileDevice* mpDevice = nullptr;
    R::FrameArenas mArenas;
    R::ShaderRecord mRecord;
    R::ShaderHandle mHandle;
    std::unique_ptr<Kiv::Testing::CasterBoxEngine> mpEngine;
    std::vector<Kiv::Testing::CasterBox> mBoxes;
    Kiv::Testing::ShadowSceneCasters mCasters;
    Kiv::Testing::ShadowSceneLight mScene;
    G::LightShadowDescriptor mLight;
    std::unique_ptr<G::ShadowingTechnique> mpTechnique;
};

class ShadowingGpuTest : public ShadowingGpuFixture, public testing::Test {
protected:
    void SetUp() override { start(); }
    void TearDown() override { stop(); }
};

// What a create makes for each technique, at two sizes; destroying (twice)
// gives it all back and the light pass falls back to the default texture.
TEST_F(ShadowingGpuTest, CreateMakesTheTargetsAndTexturesOfEachTechnique)
{
    struct Case {
        Kind kind;
        uint32_t colourFormat; // of colour target 0 of the first target; 0: none
        bool secondTarget;
        uint32_t magnification; // of the depth (moment 1) texture
    };
    const Case cases[] = {
        {Kind::ShadowMap, 0, false, 0},
        {Kind::Mask, 23, false, 0},
        {Kind::Vsm, 0, true, 1},
        {Kind::VsmSingleTarget, 31, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        std::unique_ptr<G::ShadowingTechnique> technique = makeTechnique(c.kind);
        auto* map = dynamic_cast<G::ShadowingTechniqueShadowMap*>(technique.get());
        auto* vsm = dynamic_cast<G::ShadowingTechniqueVSM*>(technique.get());
        for (uint32_t size : {kMapSize, 64u}) {
            SCOPED_TRACE(size);
            technique->destroyShadowMapResources();
            technique->createShadowMapResources(size);
            ASSERT_TRUE(technique->hasResources());
            EXPECT_TRUE(technique->matchesSize(size));
            R::RenderTarget* target = map ? map->renderTarget() : vsm->renderTarget(0);
            ASSERT_NE(target, nullptr);
            EXPECT_EQ(target->getWidth(), size);
            EXPECT_EQ(target->getHeight(), size);
            const R::PassTarget& pass = map ? map->passTarget() : vsm->passTarget();
            EXPECT_EQ(pass.mpTarget, target);
            EXPECT_EQ(pass.mViewport[2], size);
            EXPECT_EQ(pass.mViewport[3], size);
            R::Texture* depth = target->getDepthTexture();
            ASSERT_NE(depth, nullptr);
            EXPECT_EQ(depth->getFormat(), 21u);
            EXPECT_EQ(depth->getTextureWidth(), size);
            EXPECT_NE(depth->mFlags & R::kTextureRenderTarget, 0u);
            EXPECT_EQ(depth->getAddressModeS(), 0u);
            EXPECT_EQ(depth->getMinFilter(), 0u);
            EXPECT_EQ(depth->getMagFilter(), c.magnification);
            R::Texture* colour = target->getColorTexture(0);
            if (c.colourFormat == 0) {
                EXPECT_EQ(colour, nullptr);
            } else {
                ASSERT_NE(colour, nullptr);
                EXPECT_EQ(colour->getFormat(), c.colourFormat);
                EXPECT_EQ(colour->getTextureWidth(), size);
            }
            if (vsm) {
                R::RenderTarget* second = vsm->renderTarget(1);
                EXPECT_EQ(second != nullptr, c.secondTarget);
                if (second) {
                    ASSERT_NE(second->getDepthTexture(), nullptr);
                    EXPECT_EQ(second->getDepthTexture()->getFormat(), 21u);
                    EXPECT_EQ(second->getDepthTexture()->getMagFilter(), 1u);
                }
            }
            // Each index the light pass asks for binds one of our textures
            // (the moments) or falls back until casters were drawn (the maps).
            for (int32_t index = 0; index < technique->getTextureCount(); ++index) {
                R::ResourceObject* bound = technique->getTexture(index);
                if (vsm)
                    EXPECT_NE(bound, R::getDefaultTextureBinding()) << index;
                else
                    EXPECT_EQ(bound, R::getDefaultTextureBinding()) << index;
            }
        }
        technique->destroyShadowMapResources();
        technique->destroyShadowMapResources();
        EXPECT_FALSE(technique->hasResources());
        EXPECT_EQ(map ? map->renderTarget() : vsm->renderTarget(0), nullptr);
        for (int32_t index = 0; index < technique->getTextureCount(); ++index)
            EXPECT_EQ(technique->getTexture(index), R::getDefaultTextureBinding()) << index;
    }
}

// Bad requests on the device: a size of 0 or past the largest map makes no
// GPU objects (the light falls back to the default texture and its caster
// pass draws nowhere), and a light with NaN matrices draws without fault.
TEST_F(ShadowingGpuTest, BadRequestsMakeNoMapsAndDrawNowhere)
{
    struct Case {
        Kind kind;
        uint32_t size;
        bool nanLight;
    };
    const Case cases[] = {
        {Kind::ShadowMap, 0, false}, {Kind::Mask, 0, false},      {Kind::Vsm, 0, false},
        {Kind::ShadowMap, 8192, false}, {Kind::Vsm, 8192, false}, {Kind::ShadowMap, kMapSize, true},
        {Kind::Mask, kMapSize, true},   {Kind::Vsm, kMapSize, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.kind) << " " << c.size << " " << c.nanLight);
        std::unique_ptr<G::ShadowingTechnique> technique = makeTechnique(c.kind);
        technique->createShadowMapResources(c.size);
        auto* map = dynamic_cast<G::ShadowingTechniqueShadowMap*>(technique.get());
        auto* vsm = dynamic_cast<G::ShadowingTechniqueVSM*>(technique.get());
        const bool made = (map ? static_cast<void*>(map->renderTarget()) : vsm->renderTarget(0)) != nullptr;
        EXPECT_EQ(made, c.size == kMapSize);
        if (c.nanLight) {
            const float nan = std::numeric_limits<float>::quiet_NaN();
            for (float& value : mLight.mView.m)
                value = nan;
        }
        mpEngine->mDrawn = 0;
        renderFrame(*technique, true);
        mLight = lightDescriptor();
        // Without a map the casters are drawn nowhere (not into whatever
        // pass is open).
        EXPECT_EQ(mpEngine->mDrawn != 0, made);
        if (!made) {
            for (int32_t index = 0; index < technique->getTextureCount(); ++index)
                EXPECT_EQ(technique->getTexture(index), R::getDefaultTextureBinding()) << index;
        }
    }
}

// With a back end the view table still bounds the maps: the 129th light
// gets no slot and no target; once a slot is free its next create takes the
// lowest index and makes its map.
TEST_F(ShadowingGpuTest, FullViewTableMakesNoMapUntilASlotIsFreed)
{
    std::vector<std::unique_ptr<G::ShadowingTechniqueShadowMap>> lights;
    for (int32_t i = 0; i <= G::kShadowViewCount; ++i) {
        lights.push_back(std::make_unique<G::ShadowingTechniqueShadowMap>());
        lights.back()->createShadowMapResources(16);
    }
    G::ShadowingTechniqueShadowMap& last = *lights.back();
    EXPECT_EQ(last.viewSlot(), -1);
    EXPECT_EQ(last.renderTarget(), nullptr);
    EXPECT_FALSE(last.matchesSize(16));
    lights[5]->destroyShadowMapResources();
    last.createShadowMapResources(16);
    EXPECT_EQ(last.viewSlot(), 5);
    ASSERT_NE(last.renderTarget(), nullptr);
    EXPECT_EQ(last.renderTarget()->getWidth(), 16u);
}

// A caster-free frame of the variance map still clears moment 1 to the
// unshadowed depth, over what the frame before drew.
TEST_F(ShadowingGpuTest, VarianceMapWithoutCastersClearsMomentOne)
{
    auto vsm = std::make_unique<G::ShadowingTechniqueVSM>();
    vsm->createShadowMapResources(kMapSize);
    renderFrame(*vsm, true);
    const std::vector<float> drawn = Kiv::Testing::readDepthTexels(*vsm->momentTexture(0));
    ASSERT_EQ(drawn.size(), size_t(kMapSize) * kMapSize);
    EXPECT_LT(*std::min_element(drawn.begin(), drawn.end()), 1.0f);
    renderFrame(*vsm, false);
    const std::vector<float> cleared = Kiv::Testing::readDepthTexels(*vsm->momentTexture(0));
    for (size_t i = 0; i < cleared.size(); ++i)
        ASSERT_EQ(cleared[i], 1.0f) << i;
}

// Both moments are blurred by the same kernel after moment 2 is made from
// the unblurred moment 1. Without casters every texel stays exactly 1. With
// them, moment 2 is never below moment 1 squared: the blurred square
// exceeds the squared blur by the local variance, which is clearly
// positive along the box's outline and vanishes on the smooth plane. An
// unblurred, mirrored or shifted moment breaks one of these.
TEST_F(ShadowingGpuTest, VarianceMomentsAreBlurredTogether)
{
    auto vsm = std::make_unique<G::ShadowingTechniqueVSM>();
    vsm->createShadowMapResources(kMapSize);
    for (bool withCasters : {true, false}) {
        SCOPED_TRACE(withCasters);
        renderFrame(*vsm, withCasters);
        const std::vector<float> first = Kiv::Testing::readDepthTexels(*vsm->momentTexture(0));
        const std::vector<float> second = Kiv::Testing::readDepthTexels(*vsm->momentTexture(1));
        ASSERT_EQ(first.size(), size_t(kMapSize) * kMapSize);
        ASSERT_EQ(second.size(), first.size());
        size_t below = 0;
        size_t outline = 0;
        size_t smooth = 0;
        for (size_t i = 0; i < first.size(); ++i) {
            const float variance = second[i] - first[i] * first[i];
            below += variance < -1e-6f;
            outline += variance > 1e-4f;
            smooth += std::fabs(variance) <= 1e-6f;
            if (!withCasters) {
                ASSERT_TRUE(first[i] == 1.0f && second[i] == 1.0f) << i;
            }
        }
        EXPECT_EQ(below, 0u);
        if (withCasters) {
            EXPECT_GT(outline, 0u);
            EXPECT_LT(outline, first.size() / 10);
            EXPECT_GT(smooth, first.size() * 3 / 4);
        }
    }
}

// The second moment as the variance map makes it, before any blur: its
// pass (program 12 over moment 1, depth written) run alone over the moment
// 1 of a drawn frame leaves every texel of moment 2 at moment 1 squared.
TEST_F(ShadowingGpuTest, MomentTwoIsMomentOneSquaredAtItsPass)
{
    auto vsm = std::make_unique<G::ShadowingTechniqueVSM>();
    vsm->createShadowMapResources(kMapSize);
    ASSERT_NE(vsm->renderTarget(1), nullptr);
    renderFrame(*vsm, true);

    mHarness.beginFrame();
    R::CommandList* list = R::getRenderFrame()->newCommandList(false);
    R::FullscreenPassTask moments;
    moments.init(vsm->renderTarget(1));
    moments.setProgram(G::kMomentSquareProgram);
    moments.setInput(0, vsm->momentTexture(0));
    moments.setRenderState(R::kPostStateDepth);
    moments.setFlip(R::flipByKind());
    R::RenderFrame::addTask(*list, moments, false);
    R::getRenderFrame()->submit();
    mHarness.endFrame();

    const std::vector<float> first = Kiv::Testing::readDepthTexels(*vsm->momentTexture(0));
    const std::vector<float> second = Kiv::Testing::readDepthTexels(*vsm->momentTexture(1));
    ASSERT_EQ(first.size(), size_t(kMapSize) * kMapSize);
    ASSERT_EQ(second.size(), first.size());
    // The box's shadow gives texels below the unshadowed 1.
    EXPECT_LT(*std::min_element(first.begin(), first.end()), 0.99f);
    for (size_t i = 0; i < first.size(); ++i)
        ASSERT_NEAR(second[i], first[i] * first[i], 1e-6f) << i;
}

// The blur reaches moment 1: where the box's silhouette meets the plane,
// the caster pass alone would leave a step between two texels; blurred,
// the texels next to the step take values between its sides.
TEST_F(ShadowingGpuTest, VarianceMomentOneIsSmoothedAcrossTheOutline)
{
    auto map = std::make_unique<G::ShadowingTechniqueShadowMap>();
    map->createShadowMapResources(kMapSize);
    renderFrame(*map, true);
    const std::vector<float> sharp = Kiv::Testing::readDepthTexels(*map->depthTexture());
    map.reset();
    auto vsm = std::make_unique<G::ShadowingTechniqueVSM>();
    vsm->createShadowMapResources(kMapSize);
    renderFrame(*vsm, true);
    const std::vector<float> blurred = Kiv::Testing::readDepthTexels(*vsm->momentTexture(0));
    ASSERT_EQ(blurred.size(), sharp.size());
    // The largest step along the middle row of the sharp map is the box's edge.
    const size_t row = size_t(kMapSize / 2) * kMapSize;
    size_t edge = 1;
    for (size_t x = 1; x < kMapSize; ++x) {
        if (std::fabs(sharp[row + x] - sharp[row + x - 1]) > std::fabs(sharp[row + edge] - sharp[row + edge - 1]))
            edge = x;
    }
    const float low = std::min(sharp[row + edge], sharp[row + edge - 1]);
    const float high = std::max(sharp[row + edge], sharp[row + edge - 1]);
    ASSERT_GT(high - low, 1e-3f);
    for (size_t x : {edge - 1, edge}) {
        SCOPED_TRACE(x);
        EXPECT_GT(blurred[row + x], low + (high - low) * 0.05f);
        EXPECT_LT(blurred[row + x], high - (high - low) * 0.05f);
    }
}

// The depth map and the mask are drawn by the same pass: every texel the
// mask marks as covered has a depth in front of the far plane, and the box
// shows nearer to the light than the plane behind it.
TEST_F(ShadowingGpuTest, MaskMarksWhatTheDepthMapHolds)
{
    auto mask = std::make_unique<G::ShadowingTechniqueShadowMapMask>();
    mask->createShadowMapResources(kMapSize);
    renderFrame(*mask, true);
    EXPECT_EQ(mask->casterCount(), 2);
    EXPECT_NE(mask->getTexture(0), R::getDefaultTextureBinding());
    const std::vector<float> depth = Kiv::Testing::readDepthTexels(*mask->depthTexture());
    const RgbaImage covered = Kiv::Testing::singleChannelImage(*mask->maskTexture());
    ASSERT_EQ(covered.rgba.size(), depth.size() * 4);
    size_t marked = 0;
    for (size_t i = 0; i < depth.size(); ++i) {
        const bool isMarked = covered.rgba[i * 4] == 0;
        EXPECT_EQ(isMarked, depth[i] < 1.0f) << i;
        marked += isMarked;
    }
    EXPECT_GT(marked, 0u);
    // The light looks at the box's foot: the map's centre is the box.
    const size_t centre = size_t(kMapSize / 2) * kMapSize + kMapSize / 2;
    const size_t corner = size_t(4) * kMapSize + 4;
    EXPECT_LT(depth[centre], depth[corner]);
}

// After the caster pass the mask runs through its two-pass blur, whose
// last output the light pass binds as the mask; a blur moves no coverage
// in or out of the map, so the mean stays; a caster-free frame binds the
// default texture again.
TEST_F(ShadowingGpuTest, MaskIsBlurredAfterTheCasterPass)
{
    auto mask = std::make_unique<G::ShadowingTechniqueShadowMapMask>();
    mask->createShadowMapResources(kMapSize);
    ASSERT_TRUE(mask->maskBlur().isSetUp());
    EXPECT_EQ(mask->maskBlur().passCount(), 2);
    renderFrame(*mask, true);
    R::Texture* blurred = mask->blurredMaskTexture();
    ASSERT_NE(blurred, nullptr);
    EXPECT_NE(blurred, mask->maskTexture());
    EXPECT_NE(mask->getTexture(1), R::getDefaultTextureBinding());
    EXPECT_EQ(blurred->getFormat(), mask->maskTexture()->getFormat());
    const RgbaImage source = Kiv::Testing::singleChannelImage(*mask->maskTexture());
    const RgbaImage result = Kiv::Testing::singleChannelImage(*blurred);
    ASSERT_EQ(result.rgba.size(), source.rgba.size());
    // A blur changes the texels near edges only; a mirrored or shifted
    // pass would move the plane's uncovered corner.
    double sourceSum = 0.0;
    double resultSum = 0.0;
    double difference = 0.0;
    for (size_t i = 0; i < source.rgba.size(); i += 4) {
        sourceSum += source.rgba[i];
        resultSum += result.rgba[i];
        difference += std::fabs(double(source.rgba[i]) - double(result.rgba[i]));
    }
    const double texels = double(source.rgba.size() / 4);
    EXPECT_NEAR(resultSum / texels, sourceSum / texels, 2.0);
    EXPECT_LT(difference / texels, 4.0);
    renderFrame(*mask, false);
    EXPECT_EQ(mask->getTexture(1), R::getDefaultTextureBinding());
}

struct GoldenCase {
    const char* name;
    Kind kind;
};

class ShadowingGoldenTest : public ShadowingGpuFixture, public testing::TestWithParam<GoldenCase> {
protected:
    void SetUp() override { start(); }
    void TearDown() override { stop(); }
};

// The image of the case's map after one frame of the scene, matched with
// Testing/Golden/shadowing/<name>.png: within the default tolerance, and
// exactly in the runs that fix the rasteriser's thread count (the images
// must not depend on it). KIV_WRITE_GOLDENS writes the golden instead.
TEST_P(ShadowingGoldenTest, MapMatchesItsGolden)
{
    const GoldenCase& c = GetParam();
    mpTechnique = makeTechnique(c.kind);
    mpTechnique->createShadowMapResources(kMapSize);
    renderFrame(*mpTechnique, true);
    RgbaImage image;
    auto* mask = dynamic_cast<G::ShadowingTechniqueShadowMapMask*>(mpTechnique.get());
    if (mask && std::string(c.name) == "mask")
        image = Kiv::Testing::singleChannelImage(*mask->maskTexture());
    else if (mask && std::string(c.name) == "blurred_mask" && mask->blurredMaskTexture())
        image = Kiv::Testing::singleChannelImage(*mask->blurredMaskTexture());
    else if (auto* map = dynamic_cast<G::ShadowingTechniqueShadowMap*>(mpTechnique.get()))
        image = Kiv::Testing::perspectiveDepthImage(*map->depthTexture(), mScene.mNear, mScene.mFar);
    else if (auto* vsm = dynamic_cast<G::ShadowingTechniqueVSM*>(mpTechnique.get()))
        image = Kiv::Testing::perspectiveDepthImage(*vsm->momentTexture(0), mScene.mNear, mScene.mFar);
    ASSERT_EQ(image.width, kMapSize);
    const bool exact = std::getenv("LP_NUM_THREADS") != nullptr;
    EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(image, std::string("shadowing/") + c.name, exact), "");
}

INSTANTIATE_TEST_SUITE_P(Maps, ShadowingGoldenTest,
                         testing::Values(GoldenCase{"depth", Kind::ShadowMap}, GoldenCase{"mask", Kind::Mask},
                                         GoldenCase{"blurred_mask", Kind::Mask},
                                         GoldenCase{"moment1", Kind::Vsm}),
                         [](const testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.name); });

} // namespace
