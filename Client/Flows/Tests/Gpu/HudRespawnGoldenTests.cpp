// The respawn grading as a player sees it while every local hero is down:
// the lit fixture room drawn by the deferred pipeline of a game world view,
// graded by the look-up table the build ships, which the HUD loads and
// hands to the view and then blends in to its full weight.
#include "Client/Flows/InGame/InGameHUDVC.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivComposite/Node/ScreenNode.h"
#include "KivComposite/Root/Library.h"
#include "KivComposite/Root/RootServices.h"
#include "KivGameplay/Client/Camera/GameWorldView.h"
#include "KivVFS/UrlText.h"
#include "Testing/FixedRoomCamera.h"
#include "Testing/ImageGolden.h"
#include "Testing/LitRoomScene.h"
#include "Testing/LogCapture.h"
#include "Testing/ShippedData.h"
#include "Testing/TextureFileLoader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace G = Kiv::Gameplay;
namespace R = Kiv::Rasterizer;
namespace C = Kiv::Composite;
using Kiv::Solvane::InGameHUDVC;

constexpr uint32_t kWidth = 512;
constexpr uint32_t kHeight = 256;


// The texture manager's requests answered with the packed files of the
// build's data folder, as the game's own file system would.
class ShippedTextureLoader : public Kiv::Testing::TextureFileLoader {
public:
    bool request(const char* url, R::TextureRecord* texture) override
    {
        const std::string packed(url);
        if (mFiles.find(packed) == mFiles.end() && packed.rfind("build://", 0) == 0) {
            std::ifstream in(Kiv::Testing::shippedDataFolder() + "/" + packed.substr(std::strlen("build://")),
                             std::ios::binary);
            if (in)
                mFiles[packed] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return TextureFileLoader::request(url, texture);
    }
};

class HudRespawnGoldenTest : public testing::Test, public Kiv::Testing::LitRoomScene {
protected:
    HudRespawnGoldenTest() : LitRoomScene(kWidth, kHeight) {}
    void SetUp() override
    {
        ASSERT_TRUE(startOnScreen(mScreen));

        // The texture manager answers every request, the HUD's table among
        // them, from the build's data folder.
        Kiv::Base::String packed;
        ASSERT_TRUE(Kiv::VFS::hashedPath(InGameHUDVC::kRespawnLut, packed));
        const std::string path = Kiv::Testing::shippedDataFolder() + "/" +
                                 std::string(packed.c_str()).substr(std::strlen("build://"));
        ASSERT_TRUE(std::ifstream(path, std::ios::binary).good()) << path;
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        mbTasks = true;
        R::ResourceManager& manager = *R::ResourceManager::getInstance();
        manager.reset();
        manager.setLoader(&mLoader);
    }
    void TearDown() override
    {
        mpHud.reset();
        mpView.reset();
        if (mbTasks) {
            R::ResourceManager::getInstance()->reset();
            R::ResourceManager::getInstance()->setLoader(nullptr);
            Kiv::Base::TaskSystem::destroy();
        }
        stopOnScreen();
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
    ShippedTextureLoader mLoader;
    bool mbTasks = false;
    Kiv::Testing::FixedRoomCamera mRoomCamera{mCamera, mFrustum};
    std::unique_ptr<G::GameWorldView> mpView;
    std::unique_ptr<InGameHUDVC> mpHud;
};

} // namespace

// Testing/Golden/ui/hud-respawn.png: the room drained of colour and leaning
// to red, exactly in the runs that fix the rasteriser's thread count.
// KIV_WRITE_GOLDENS writes the golden instead.
TEST_F(HudRespawnGoldenTest, TheRoomUnderTheShippedRespawnGradingMatchesItsGolden)
{
    mpView = std::make_unique<G::GameWorldView>();
    mpView->attachTo(&mScreen, true);
    mpView->setSize(float(kWidth), float(kHeight));
    mpView->setPipelineKindRequest(G::RenderPipeline::kKindDeferred);
    mpView->setCameraOverride(&mRoomCamera);
    mpView->setPreRenderCallback(&Kiv::Testing::LitRoom::useRoomScene);
    // The level's grading is on, as a level with a look-up table leaves it.
    mpView->worldNode().setGradingEnabled(true);

    Kiv::Testing::LogCapture log;
    mpHud = std::make_unique<InGameHUDVC>();
    mpHud->setGameWorldView(mpView.get());
    ASSERT_NE(mpHud->getRespawnLut().readyTexture(), nullptr) << "the shipped table loads";
    mpHud->installRespawnGrading();
    ASSERT_TRUE(mpHud->isRespawnGradingInstalled());
    mpHud->blendInRespawnGrading();
    // The blend runs its full course in one step.
    mScreen.update(InGameHUDVC::kRespawnBlendSeconds);
    mScreen.update(InGameHUDVC::kRespawnBlendSeconds);
    ASSERT_EQ(mpView->worldNode().lookupTables().size(), 1u);
    EXPECT_EQ(mpView->worldNode().lookupTables()[0].mId, InGameHUDVC::kRespawnLutLayer);
    EXPECT_FLOAT_EQ(mpView->worldNode().lookupTables()[0].mWeight, 1.0f);

    const Kiv::Testing::RgbaImage image = drawFrames(5);
    for (const Kiv::Testing::LoggedMessage& message : log.messages())
        EXPECT_LT(message.level, Kiv::Base::kLogWarning) << message.text;
    ASSERT_NE(mpView->pipeline(), nullptr);
    EXPECT_EQ(mpView->pipeline()->kind(), G::RenderPipeline::kKindDeferred);
    ASSERT_EQ(image.rgba.size(), size_t(kWidth) * kHeight * 4);
    const bool exact = std::getenv("LP_NUM_THREADS") != nullptr;
    EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(image, "ui/hud-respawn", exact), "");
}
