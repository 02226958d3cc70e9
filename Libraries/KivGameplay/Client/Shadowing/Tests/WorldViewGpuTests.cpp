// The lit room seen through the game world view on the device: the view in
// a screen of the scene graph, its deferred pipeline drawing the room into
// the world node's target, graded by a warm lookup table, then composed
// onto the screen. The room's camera is the view's override camera.
#include "KivComposite/Node/ScreenNode.h"
#include "KivComposite/Render/QuadRenderer.h"
#include "KivComposite/Root/Library.h"
#include "KivComposite/Root/RootServices.h"
#include "KivGameplay/Client/Camera/Camera.h"
#include "Testing/FixedRoomCamera.h"
#include "KivGameplay/Client/Camera/GameWorldView.h"
#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/ImageAsset.h"
#include "KivVFS/UrlText.h"
#include "Testing/AtlasWriter.h"
#include "Testing/ImageGolden.h"
#include "Testing/EmissiveRoomScene.h"
#include "Testing/LitRoomScene.h"
#include "Testing/LogCapture.h"
#include "Testing/ShippedData.h"
#include "Testing/TextureFileLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace G = Kiv::Gameplay;
namespace R = Kiv::Rasterizer;
namespace C = Kiv::Composite;

constexpr uint32_t kWidth = 512;
constexpr uint32_t kHeight = 256;
constexpr uint32_t kLutEdge = 8;

using RoomCamera = Kiv::Testing::FixedRoomCamera;

// The forward frame asks for opaques alone (kind 1) or with the effects
// (kind 3): the room's boxes either way.
uint32_t forwardRoomQuery(R::GeometryItem** out, uint32_t capacity, uint32_t kind, void* context, uint32_t flags,
                          void* userData)
{
    const uint32_t asked = kind == G::kScenePassOpaqueAndEffects ? uint32_t(G::kScenePassOpaque) : kind;
    return Kiv::Testing::LitRoom::roomQuery(out, capacity, asked, context, flags, userData);
}
void useForwardRoomScene(G::ViewRenderSettings& settings)
{
    settings.mpSceneQuery = &forwardRoomQuery;
    settings.mpQueryUserData = Kiv::Testing::LitRoom::gpScreenRoomBoxes;
}

class WorldViewGpuTest : public testing::Test, public Kiv::Testing::LitRoomScene {
protected:
    WorldViewGpuTest() : LitRoomScene(kWidth, kHeight) {}
    void SetUp() override
    {
        ASSERT_TRUE(startOnScreen(mScreen));
        // A warm lookup table: red lifted, blue lowered.
        uint8_t lut[kLutEdge * kLutEdge * kLutEdge * 4];
        for (uint32_t g = 0; g < kLutEdge; ++g)
            for (uint32_t b = 0; b < kLutEdge; ++b)
                for (uint32_t r = 0; r < kLutEdge; ++r) {
                    uint8_t* texel = lut + ((g * kLutEdge * kLutEdge) + b * kLutEdge + r) * 4;
                    const float scale = 255.0f / float(kLutEdge - 1);
                    texel[0] = uint8_t(std::min(255.0f, float(r) * scale * 1.1f + 20.0f));
                    texel[1] = uint8_t(float(g) * scale);
                    texel[2] = uint8_t(float(b) * scale * 0.8f);
                    texel[3] = 255;
                }
        mLut.construct();
        mLut.create(lut, sizeof lut, kLutEdge * kLutEdge, kLutEdge, 1, Kiv::Testing::LitRoom::kFormatRgba8, 0, 0);
        mLut.setAddressModes(0, 0, 0);
        mLut.setFilters(1, 1, 0);
    }
    void TearDown() override
    {
        mpView.reset();
        if (mbTasks) {
            R::ResourceManager::getInstance()->reset();
            R::ResourceManager::getInstance()->setLoader(nullptr);
            Kiv::Base::TaskSystem::destroy();
        }
        mpEngine->mpShader = &mMesh.mMaterial;
        mpEngine->mpBinding = &mMesh.mBinding;
        mForward.mBinding.clear();
        Kiv::Testing::freeShaderPrograms(mForward.mRecord);
        mLut.release();
        stopOnScreen();
    }

    std::unique_ptr<G::GameWorldView> makeView(int32_t kind)
    {
        auto view = std::make_unique<G::GameWorldView>();
        view->attachTo(&mScreen, true);
        view->setSize(float(kWidth), float(kHeight));
        view->setPipelineKindRequest(kind);
        view->setCameraOverride(&mRoomCamera);
        view->setPreRenderCallback(&Kiv::Testing::LitRoom::useRoomScene);
        return view;
    }

    // The texture manager answers the view's vignette image with the file.
    void serveVignette(const std::string& file)
    {
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        mbTasks = true;
        R::ResourceManager& manager = *R::ResourceManager::getInstance();
        manager.reset();
        manager.setLoader(&mLoader);
        Kiv::Base::String packed;
        ASSERT_TRUE(Kiv::VFS::hashedPath(G::GameWorldView::kVignetteImage, packed));
        mLoader.mFiles[packed.c_str()] = file;
    }

    // The room's boxes with the fixture's unlit forward material, drawn by
    // the view's forward pipeline (the view's first pipeline, kept) in one
    // pass with the effects; nothing logged at Warning or above.
    Kiv::Testing::RgbaImage drawForwardRoom(bool vignette)
    {
        using namespace Kiv::Testing::LitRoom;
        EXPECT_TRUE(putLibrary(*mpDevice, "Testing/ForwardBox.mtlb", kForwardBoxCodeName));
        const uint64_t opaque = kColourWrites | R::kStateDepthWrite |
                                (uint64_t(R::kCompareLessEqual) << R::kStateDepthCompareShift) |
                                (uint64_t(R::kCompareAlways) << R::kStateStencilCompareShift) |
                                (uint64_t(R::kBlendOne) << R::kStateSourceColorShift) |
                                (uint64_t(R::kBlendOne) << R::kStateSourceAlphaShift);
        buildBoxShader(mForward.mRecord, {{{opaque, 0}, kForwardBoxCodeName, {R::kPassForwardHigh}}},
                       "build://sc/forwardRoomBox");
        mpEngine->mpShader = &mForward.mMaterial;
        mpEngine->mpBinding = &mForward.mBinding;
        mpView = makeView(G::RenderPipeline::kKindForward);
        mpView->setPreRenderCallback(&useForwardRoomScene);
        if (vignette)
            mpView->setFogVignette(nullptr, nullptr, 0xffffffffu, 3);
        Kiv::Testing::LogCapture log;
        const Kiv::Testing::RgbaImage image = drawFrames(4);
        for (const Kiv::Testing::LoggedMessage& message : log.messages())
            EXPECT_LT(message.level, Kiv::Base::kLogWarning) << message.text;
        EXPECT_NE(mpView->pipeline(), nullptr);
        if (mpView->pipeline()) {
            EXPECT_EQ(mpView->pipeline()->kind(), G::RenderPipeline::kKindForward);
        }
        EXPECT_EQ(image.rgba.size(), size_t(kWidth) * kHeight * 4);
        return image;
    }

    // count frames of the screen: the update, the layout, the recording
    // and its execution on the device.
    Kiv::Testing::RgbaImage drawFrames(int count)
    {
        for (int i = 0; i < count; ++i)
            drawScreenFrame(mScreen);
        return mHarness.presented();
    }

    C::ScreenNode mScreen;
    Kiv::Testing::SingleSubMeshBinding mForward;
    Kiv::Testing::TextureFileLoader mLoader;
    bool mbTasks = false;
    RoomCamera mRoomCamera{mCamera, mFrustum};
    std::unique_ptr<G::GameWorldView> mpView;
    R::Texture mLut{};
};

} // namespace

// Testing/Golden/worldview/lit_room_graded.png (with the fog vignette
// over the graded world) within the default
// tolerance, exactly in the runs that fix the rasteriser's thread count.
// KIV_WRITE_GOLDENS writes the golden instead.
TEST_F(WorldViewGpuTest, TheGradedLitRoomMatchesItsGolden)
{
    // The fog vignette: a 64 x 64 image, clear in the middle, darkening
    // towards the edges.
    std::vector<uint8_t> vignette(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float dx = (float(x) - 31.5f) / 31.5f, dy = (float(y) - 31.5f) / 31.5f;
            const float edge = std::clamp((dx * dx + dy * dy - 0.35f) * 1.2f, 0.0f, 1.0f);
            uint8_t* texel = &vignette[size_t(y * 64 + x) * 4];
            texel[0] = texel[1] = texel[2] = 0;
            texel[3] = uint8_t(edge * 255.0f);
        }
    serveVignette(Kiv::Testing::atlasTexture(64, 64, {{"default", 0, 0, 64, 64}}, vignette));

    mpView = makeView(G::RenderPipeline::kKindDeferred);
    mpView->addColorLutLayer(&mLut, G::GameWorldView::kDefaultLutName, 1.0f);
    mpView->worldNode().setGradingEnabled(true);
    mpView->setFogVignette(nullptr, nullptr, 0xffffffffu, 3);
    Kiv::Testing::LogCapture log;
    const Kiv::Testing::RgbaImage image = drawFrames(5);
    for (const Kiv::Testing::LoggedMessage& message : log.messages())
        EXPECT_LT(message.level, Kiv::Base::kLogWarning) << message.text;
    ASSERT_NE(mpView->pipeline(), nullptr);
    EXPECT_EQ(mpView->pipeline()->kind(), G::RenderPipeline::kKindDeferred);
    ASSERT_EQ(image.rgba.size(), size_t(kWidth) * kHeight * 4);
    const bool exact = std::getenv("LP_NUM_THREADS") != nullptr;
    EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(image, "worldview/lit_room_graded", exact), "");
}

// Testing/Golden/worldview/lit_room_forward.png: the forward room alone.
TEST_F(WorldViewGpuTest, TheForwardRoomMatchesItsGolden)
{
    const Kiv::Testing::RgbaImage image = drawForwardRoom(false);
    const bool exact = std::getenv("LP_NUM_THREADS") != nullptr;
    EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(image, "worldview/lit_room_forward", exact), "");
}

// Testing/Golden/worldview/lit_room_forward_vignette.png: the forward room
// under the vignette the game ships (the build's packed file), stretched
// over the whole view as the level's default dressing asks: the middle of
// the floor and the boxes as without it, the floor darker towards the lower
// edge and the corners the vignette's blue-black.
TEST_F(WorldViewGpuTest, TheForwardRoomUnderTheShippedVignetteMatchesItsGolden)
{
    // The scene has its own "build" files: the packed file is read from the
    // build's data folder.
    Kiv::Base::String packed;
    ASSERT_TRUE(Kiv::VFS::hashedPath(G::GameWorldView::kVignetteImage, packed));
    const std::string path = Kiv::Testing::shippedDataFolder() + "/" +
                             std::string(packed.c_str()).substr(std::strlen("build://"));
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    serveVignette(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    const Kiv::Testing::RgbaImage image = drawForwardRoom(true);
    ASSERT_NE(mpView->vignette(), nullptr);
    ASSERT_NE(mpView->vignette()->assetInForce(), nullptr);
    EXPECT_TRUE(mpView->vignette()->assetInForce()->hasContent());
    ASSERT_EQ(image.rgba.size(), size_t(kWidth) * kHeight * 4);
    const bool exact = std::getenv("LP_NUM_THREADS") != nullptr;
    EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(image, "worldview/lit_room_forward_vignette", exact), "");
}
