// The light pass on the device: the light functions read the G-buffer in
// place inside the one G-buffer pass and add into lightAccum. The G-buffer
// here holds what the main pass's clear leaves in every attachment (its
// sources draw nothing): the clear colour (0.2, 0.4, 1.0, 1.0) in linear
// light, and the depth buffer and the tile depth stay at the far 1.0, so
// no light may treat the cleared attachments as a surface: the output
// shows the clear colour (51, 102, 255, 255) itself.
#include "KivGameplay/Client/Rendering/RenderPipelineDeferred.h"
#include "KivGameplay/Client/Shadowing/ShadowCasterPool.h"
#include "KivGameplay/Client/Shadowing/ShadowingTechniques.h"
#include "KivRasterizer/Frame/FrameArenas.h"
#include "KivRasterizer/Frame/GeometryEngine.h"
#include "KivRasterizer/Frame/RenderFrame.h"
#include "KivRasterizer/FrontEnd/GlobalShaderParams.h"
#include "KivRasterizer/FrontEnd/RenderPasses.h"
#include "KivRasterizer/FrontEnd/ShaderData.h"
#include "KivRasterizer/FrontEnd/ShaderResources.h"
#include "KivRasterizer/FrontEnd/TargetSets.h"
#include "KivRasterizer/Lighting/Light.h"
#include "KivRasterizer/Lighting/LightManager.h"
#include "KivRasterizer/Meshes/MeshBinding.h"
#include "KivRasterizer/Meshes/MeshEntry.h"
#include "KivRasterizer/Metal/RenderTargets.h"
#include "KivRasterizer/RenderSteps.h"
#include "Platform/Metal/MTLTexture.h"
#include "KivVFS/FileSystem.h"
#include "Testing/EmissiveRoomScene.h"
#include "Testing/ImageGolden.h"
#include "Testing/LitMeshRoomScene.h"
#include "Testing/LogCapture.h"
#include "Testing/MemoryFileDevice.h"
#include "Testing/MeshEngineFixture.h"
#include "Testing/MeshRoomScene.h"
#include "Testing/RenderHarness.h"
#include "Testing/ShaderDataWriter.h"
#include "Testing/ShadowCasterScene.h"
#include "Testing/SourceTree.h"
#include "Testing/LitRoomScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace G = Kiv::Gameplay;
namespace R = Kiv::Rasterizer;

constexpr uint32_t kWidth = 64;
constexpr uint32_t kHeight = 32;
using namespace Kiv::Testing::LitRoom;

uint32_t sceneQuery(R::GeometryItem** out, uint32_t capacity, uint32_t kind, void*, uint32_t, void* userData)
{
    if (kind != G::kScenePassOpaque || capacity == 0)
        return 0;
    out[0] = static_cast<R::GeometryItem*>(userData);
    return 1;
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
        mMesh.mRecord.mpPrograms[gBufferPass->primary()] = reinterpret_cast<R::ShaderProgram*>(uintptr_t(0x100));
        mEngine.mpBinding = &mMesh.mBinding;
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
        mMesh.mBinding.clear();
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
        return Kiv::Testing::readRgba8(*mOutput.mpColor);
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
    Kiv::Testing::EmptyMeshEngine mEngine{};
    R::GeometryItem mItem;
    Kiv::Testing::SingleSubMeshBinding mMesh;
    R::OffscreenTarget mOutput;
    R::Texture mTileDepth{};
    R::PassTarget mOutputPass;
    G::ViewRenderSettings mSettings;
    G::RenderPipelineDeferred mPipeline;
    std::vector<R::Light*> mLights;
};

} // namespace

// A white directional light of intensity 0.5 shining along -Z, through
// every shadow filter (each caster has its maps from the second frame),
// adds nothing where no source drew: the cleared normal and albedo are no
// surface, and the output keeps the clear colour.
TEST_F(DeferredLightPassGpuTest, DirectionalLightLeavesUndrawnPixelsAtTheClearColourThroughEveryFilter)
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
    const int wanted[4] = {51, 102, 255, 255};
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
            EXPECT_LT(message.level, Kiv::Base::kLogWarning) << message.text;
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
    const int cleared[4] = {51, 102, 255, 255};
    EXPECT_EQ(offColour(pixels, cleared), 0u);
    EXPECT_NE(mPipeline.findShadowCaster(spot->mId), nullptr);
    for (const Kiv::Testing::LoggedMessage& message : log.messages())
        EXPECT_LT(message.level, Kiv::Base::kLogWarning) << message.text;
}

namespace {

constexpr uint32_t kRoomWidth = 512;
constexpr uint32_t kRoomHeight = 256;

class LitRoomGpuTest : public testing::TestWithParam<const char*>, public Kiv::Testing::LitRoomScene {
protected:
    LitRoomGpuTest() : LitRoomScene(kRoomWidth, kRoomHeight) {}
    void SetUp() override { ASSERT_TRUE(start()); }
    void TearDown() override { stop(); }
};

RoomShadows shadowsOf(const std::string& name)
{
    return name == "lit_room_variance" ? RoomShadows::Variance
           : name == "lit_room_masked" ? RoomShadows::Masked
                                       : RoomShadows::Pcf;
}

} // namespace

// Testing/Golden/deferred/<name>.png, within the default tolerance, and
// exactly in the runs that fix the rasteriser's thread count. The third
// frame: the casters have their maps from the second. KIV_WRITE_GOLDENS
// writes the golden instead.
TEST_P(LitRoomGpuTest, MatchesItsGolden)
{
    const std::string name = GetParam();
    addRoomLights(shadowsOf(name));
    Kiv::Testing::LogCapture log;
    const Kiv::Testing::RgbaImage image = renderRoom(3);
    for (const Kiv::Testing::LoggedMessage& message : log.messages())
        EXPECT_LT(message.level, Kiv::Base::kLogWarning) << message.text;
    ASSERT_EQ(image.rgba.size(), size_t(kRoomWidth) * kRoomHeight * 4);
    const bool exact = std::getenv("LP_NUM_THREADS") != nullptr;
    EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(image, "deferred/" + name, exact), "");
}

INSTANTIATE_TEST_SUITE_P(Room, LitRoomGpuTest, testing::Values("lit_room", "lit_room_variance", "lit_room_masked"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// A linear light whose volume reaches the floor only where the floor is
// farther than its range, 2 x 18.518518 = 37.04 (the volume's faces lie up
// to 1.26 times the range out): every pixel is bit-identical to the frame
// without it. Nearer, the same light changes the floor.
TEST_P(LitRoomGpuTest, NothingBeyondTheRangeOfALinearLightChanges)
{
    addRoomLights(shadowsOf(GetParam()));
    const Kiv::Testing::RgbaImage without = renderRoom(3);
    const float position[3] = {0.0f, 0.5f, -47.0f};
    R::PointLight* linear = addPoint(position, {1.0f, 0.5f, 0.0f}, 2.0f, 100.0f, 1, 0.0f);
    const Kiv::Testing::RgbaImage with = renderRoom(1);
    ASSERT_EQ(with.rgba.size(), without.rgba.size());
    EXPECT_TRUE(with.rgba == without.rgba);
    linear->mPosition[2] = -12.0f;
    const Kiv::Testing::RgbaImage nearer = renderRoom(1);
    EXPECT_FALSE(nearer.rgba == without.rgba);
}

namespace {

// The lit room built from mesh records (Testing/LitMeshRoomScene.h).
class LitMeshRoomGpuTest : public LitRoomGpuTest {
protected:
    void SetUp() override
    {
        LitRoomGpuTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(mMeshRoom.install(*this)) << mMeshRoom.why();
    }
    void TearDown() override
    {
        mMeshRoom.releaseMeshes();
        LitRoomGpuTest::TearDown();
        mMeshRoom.freeMaterials();
    }

    Kiv::Testing::LitRoom::LitMeshRoom mMeshRoom;
};

} // namespace

// The mesh room's frame is the fixture room's: the same golden, within the
// default tolerance, and exactly in the runs that fix the rasteriser's
// thread count. Not the variance room: the fixture engine's items answer no
// bounds, so its sun's static map was fitted to the unit box, while mesh
// sources answer theirs and the static map covers the whole room.
TEST_P(LitMeshRoomGpuTest, StaticMeshesMatchTheFixtureRoomsGolden)
{
    const std::string name = GetParam();
    addRoomLights(shadowsOf(name));
    Kiv::Testing::LogCapture log;
    const Kiv::Testing::RgbaImage image = renderRoom(3);
    for (const Kiv::Testing::LoggedMessage& message : log.messages())
        EXPECT_LT(message.level, Kiv::Base::kLogWarning) << message.text;
    ASSERT_EQ(image.rgba.size(), size_t(kRoomWidth) * kRoomHeight * 4);
    const bool exact = std::getenv("LP_NUM_THREADS") != nullptr;
    // Matched only: the fixture room's run writes this golden.
    const Kiv::Testing::GoldenMatch match = Kiv::Testing::matchGolden(
        image, Kiv::Testing::sourcePath("Testing/Golden/deferred/" + name + ".png"), Kiv::Testing::goldenFailureDir(),
        exact);
    EXPECT_TRUE(match.bMatch) << match.message;
}

// Bars skinned on the GPU by the skinned mesh engine draw into the same
// G-buffer: lit in amber over the room, with no warning, and the frame
// without them is the room's.
TEST_P(LitMeshRoomGpuTest, SkinnedBarsDrawIntoTheGBuffer)
{
    addRoomLights(shadowsOf(GetParam()));
    const Kiv::Testing::RgbaImage without = renderRoom(3);
    ASSERT_TRUE(mMeshRoom.addSkinnedBars(16)) << mMeshRoom.why();
    Kiv::Testing::LogCapture log;
    const Kiv::Testing::RgbaImage with = renderRoom(2);
    for (const Kiv::Testing::LoggedMessage& message : log.messages())
        EXPECT_LT(message.level, Kiv::Base::kLogWarning) << message.text;
    ASSERT_EQ(with.rgba.size(), without.rgba.size());
    uint32_t amber = 0, changed = 0;
    for (size_t i = 0; i < with.rgba.size(); i += 4) {
        const bool differs = std::memcmp(&with.rgba[i], &without.rgba[i], 4) != 0;
        changed += differs;
        amber += differs && with.rgba[i] > with.rgba[i + 1] && with.rgba[i + 1] > with.rgba[i + 2] + 20;
    }
    EXPECT_GT(amber, 1000u);
    EXPECT_GT(amber, changed * 3 / 4);
    mMeshRoom.mBars.clear();
    const Kiv::Testing::RgbaImage again = renderRoom(1);
    EXPECT_TRUE(again.rgba == without.rgba);
}

INSTANTIATE_TEST_SUITE_P(Room, LitMeshRoomGpuTest, testing::Values("lit_room", "lit_room_masked"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

namespace {

// The occlusion test's points and what it reported, a frame at a time.
struct OcclusionPoints {
    std::vector<Kiv::Math::Vector3> mPoints;
    std::vector<std::vector<float>> mFrames; // one list of visibilities a frame, by index
};
OcclusionPoints* gpOcclusion = nullptr;

uint32_t fillOcclusionPoints(float* points, uint32_t capacity, uint32_t)
{
    gpOcclusion->mFrames.emplace_back();
    const uint32_t count = std::min(capacity, uint32_t(gpOcclusion->mPoints.size()));
    for (uint32_t i = 0; i < count; ++i) {
        points[3 * i] = gpOcclusion->mPoints[i].x;
        points[3 * i + 1] = gpOcclusion->mPoints[i].y;
        points[3 * i + 2] = gpOcclusion->mPoints[i].z;
    }
    return count;
}

void takeOcclusionResult(float visibility, uint32_t index)
{
    std::vector<float>& frame = gpOcclusion->mFrames.back();
    if (frame.size() <= index)
        frame.resize(index + 1, -1.0f);
    frame[index] = visibility;
}

class RoomOcclusionGpuTest : public LitRoomGpuTest {};

} // namespace

// Ten points over the lit room's floor, the last three behind the green box
// as the camera sees them. The first frame draws them; every later frame
// draws them all under the floor. Each frame hears the visibility of the
// draw made three frames earlier with the same buffers: nothing was drawn
// before the first frame, so frames 1 to 3 hear 0.0 for every point, frame
// 4 hears the first frame's draw (1.0 for the seven in the open, 0.0 for
// the three hidden) and frame 5 the second's (all hidden).
TEST_F(RoomOcclusionGpuTest, PointsReportTheirVisibilityThreeFramesLater)
{
    OcclusionPoints occlusion;
    gpOcclusion = &occlusion;
    const std::vector<Kiv::Math::Vector3> points = {
        {-4.0f, 1.0f, -3.0f}, {4.0f, 0.5f, 3.0f}, {0.0f, 2.0f, 2.0f}, {-1.0f, 0.5f, 3.0f}, {3.0f, 1.0f, 0.0f},
        {-2.0f, 1.5f, -2.0f}, {1.0f, 1.5f, -3.0f}, {2.3f, 0.5f, -2.3f}, {2.5f, 0.3f, -2.2f}, {2.2f, 1.0f, -2.4f}};
    const std::vector<float> firstDraw = {1, 1, 1, 1, 1, 1, 1, 0, 0, 0};
    occlusion.mPoints = points;
    mSettings.mpOcclusionFill = &fillOcclusionPoints;
    mSettings.mpOcclusionResult = &takeOcclusionResult;
    Kiv::Testing::LogCapture log;
    renderRoom(1);
    for (Kiv::Math::Vector3& point : occlusion.mPoints)
        point.y = -0.5f;
    renderRoom(4);
    gpOcclusion = nullptr;
    for (const Kiv::Testing::LoggedMessage& message : log.messages())
        EXPECT_LT(message.level, Kiv::Base::kLogWarning) << message.text;

    ASSERT_EQ(occlusion.mFrames.size(), 5u);
    const std::vector<float> none(points.size(), 0.0f);
    for (size_t frame = 0; frame < 3; ++frame)
        EXPECT_EQ(occlusion.mFrames[frame], none) << "frame " << frame + 1;
    EXPECT_EQ(occlusion.mFrames[3], firstDraw);
    EXPECT_EQ(occlusion.mFrames[4], none);
}

// Without both callbacks no test is drawn and nothing is asked for.
TEST_F(RoomOcclusionGpuTest, NoTestWithoutBothCallbacks)
{
    OcclusionPoints occlusion;
    occlusion.mPoints = {{0.0f, 2.0f, 2.0f}};
    gpOcclusion = &occlusion;
    mSettings.mpOcclusionFill = &fillOcclusionPoints;
    renderRoom(4);
    mSettings.mpOcclusionFill = nullptr;
    mSettings.mpOcclusionResult = &takeOcclusionResult;
    renderRoom(4);
    gpOcclusion = nullptr;
    EXPECT_TRUE(occlusion.mFrames.empty());
}

namespace {

uint32_t fillTooMany(float* points, uint32_t capacity, uint32_t flags)
{
    fillOcclusionPoints(points, capacity, flags);
    return 100000;
}

} // namespace

// A fill answering more points than the buffer holds is cut to its 1,024;
// a point behind the camera is never drawn and stays hidden; and a fill
// answering none draws nothing and reports nothing.
TEST_F(RoomOcclusionGpuTest, PointCountsStayWithinTheBuffers)
{
    OcclusionPoints occlusion;
    occlusion.mPoints = {{0.0f, 2.0f, 2.0f}, {0.0f, 7.0f, 12.0f}};
    gpOcclusion = &occlusion;
    mSettings.mpOcclusionFill = &fillTooMany;
    mSettings.mpOcclusionResult = &takeOcclusionResult;
    renderRoom(4);
    ASSERT_EQ(occlusion.mFrames.size(), 4u);
    const std::vector<float>& heard = occlusion.mFrames[3];
    ASSERT_EQ(heard.size(), size_t(G::kOcclusionPointCapacity));
    EXPECT_EQ(heard[0], 1.0f);
    EXPECT_EQ(heard[1], 0.0f);

    occlusion.mPoints.clear();
    occlusion.mFrames.clear();
    mSettings.mpOcclusionFill = &fillOcclusionPoints;
    renderRoom(4);
    gpOcclusion = nullptr;
    ASSERT_EQ(occlusion.mFrames.size(), 4u);
    for (const std::vector<float>& frame : occlusion.mFrames)
        EXPECT_TRUE(frame.empty());
    mPipeline.release();
    mPipeline.release();
}

namespace {

// The emissive room (Testing/EmissiveRoomScene.h) on the lit room.
class EmissiveRoomGpuTest : public LitRoomGpuTest {
protected:
    void SetUp() override
    {
        LitRoomGpuTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(mEmissive.install(*this));
    }
    void TearDown() override
    {
        LitRoomGpuTest::TearDown();
        mEmissive.release();
    }

    Kiv::Testing::LitRoom::EmissiveRoom mEmissive;
};

} // namespace

// Testing/Golden/deferred/<name>.png, within the default tolerance, and
// exactly in the runs that fix the rasteriser's thread count; the third
// frame, after the first frame's target check made the anti-aliasing
// target. Without opaques the transparents clear the output to the clear
// colour. KIV_WRITE_GOLDENS writes the golden instead.
TEST_P(EmissiveRoomGpuTest, MatchesItsGolden)
{
    const std::string name = GetParam();
    mSettings.mAntiAliasing = name == "emissive_room_aa" ? 1 : 0;
    mSettings.mSsao = name == "emissive_room_ssao" ? 1 : 0;
    // At half the view's size, as the world view runs it (the default scale
    // 0 leaves a 1 x 1 occlusion target that darkens nothing).
    mSettings.mSsaoScale = mSettings.mSsao ? 0.5f : 0.0f;
    const bool noOpaques = name == "emissive_room_no_opaques";
    std::vector<RoomBox> none;
    const uint8_t clear[4] = {30, 60, 90, 255};
    if (noOpaques) {
        mEmissive.mScene.mpOpaque = &none;
        std::memcpy(mSettings.mClearColour, clear, sizeof clear);
    }
    Kiv::Testing::LogCapture log;
    const Kiv::Testing::RgbaImage image = renderRoom(3);
    for (const Kiv::Testing::LoggedMessage& message : log.messages())
        EXPECT_LT(message.level, Kiv::Base::kLogWarning) << message.text;
    ASSERT_EQ(image.rgba.size(), size_t(kRoomWidth) * kRoomHeight * 4);
    EXPECT_EQ(mPipeline.mDeferredCount, noOpaques ? 0u : 4u);
    EXPECT_EQ(mPipeline.mForwardCount, 1u);
    if (noOpaques) {
        // The pane and the glow cover the middle only: every pixel of the
        // top and bottom quarters is the clear colour exactly.
        uint32_t off = 0;
        for (uint32_t y = 0; y < kRoomHeight; ++y) {
            if (y >= kRoomHeight / 4 && y < 3 * kRoomHeight / 4)
                continue;
            for (uint32_t x = 0; x < kRoomWidth; ++x)
                off += std::memcmp(&image.rgba[(size_t(y) * kRoomWidth + x) * 4], clear, 4) != 0;
        }
        EXPECT_EQ(off, 0u);
    }
    const bool exact = std::getenv("LP_NUM_THREADS") != nullptr;
    EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(image, "deferred/" + name, exact), "");
    if (mSettings.mSsao) {
        // Against the same room without ambient occlusion: no pixel is
        // brighter, the open floor is unchanged and the crease where the
        // green box stands on the floor darkens.
        mSettings.mSsao = 0;
        const Kiv::Testing::RgbaImage plain = renderRoom(1);
        ASSERT_EQ(plain.rgba.size(), image.rgba.size());
        uint32_t brighter = 0, darker = 0;
        for (size_t i = 0; i < image.rgba.size(); i += 4) {
            const int with = image.rgba[i] + image.rgba[i + 1] + image.rgba[i + 2];
            const int without = plain.rgba[i] + plain.rgba[i + 1] + plain.rgba[i + 2];
            brighter += with > without;
            darker += with < without;
        }
        EXPECT_EQ(brighter, 0u);
        EXPECT_GT(darker, 1000u);
        const auto at = [](const Kiv::Testing::RgbaImage& picture, uint32_t x, uint32_t y) {
            return int(picture.rgba[(size_t(y) * kRoomWidth + x) * 4 + 1]);
        };
        EXPECT_EQ(at(image, 100, 230), at(plain, 100, 230));
        EXPECT_LE(at(image, 320, 117), at(plain, 320, 117) - 30);
    }
}

INSTANTIATE_TEST_SUITE_P(Emissive, EmissiveRoomGpuTest,
                         testing::Values("emissive_room", "emissive_room_aa", "emissive_room_ssao",
                                         "emissive_room_no_opaques"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
