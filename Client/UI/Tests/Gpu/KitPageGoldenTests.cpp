// The basic page and the access point widget from markup, drawn on the
// device in the game's theme from the data this build packed, each against
// its golden (Testing/Golden/kit/), byte for byte whatever the number of
// rasteriser threads. "page-and-icons": the page with its background from
// the menu atlas and its back button, its content the three platform
// family icons (XBOX, PLAYSTATION, the others) in a row. "gamecenter": the
// game service's stand-in reports its access point at (200, 100), 40 x 40;
// one widget frames it (padding 8, blue), one fills the top-right corner up
// to it (padding 4, green) and one the bottom-left corner (padding 4, red).
// The stand-in draws no access point: only the backgrounds show.
#include "Client/UI/GameMarkupTypes.h"
#include "Client/UI/Kit/GameTheme.h"
#include "Client/UI/Kit/UIMLSupport/GameCenterWidget.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivComposite/Root/Root.h"
#include "KivComposite/Root/RootServices.h"
#include "KivComposite/Text/FontManager.h"
#include "KivComposite/Text/GlyphAtlas.h"
#include "KivGameEntry/Platforms/Linux/MainThreadQueue.h"
#include "KivServices/Services.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivVFS/FileSystem.h"
#include "Platform/GameKit/GKAccessPoint.h"
#include "Platform/GameKit/GKLocalPlayer.h"
#include "Platform/GameKit/GameKitHost.h"
#include "Platform/UIKit/DeviceProfile.h"
#include "Testing/Scenarios/InGameViewWorld.h"
#include "Testing/SourceTree.h"
#include "Testing/UiHarness.h"
#include "Testing/UiScenes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

namespace C = Kiv::Composite;
namespace S = Kiv::Solvane;
namespace U = Kiv::UI;
namespace P = Kiv::Platform;

void resetStandIns()
{
    P::GameKitHost::reset();
    P::GKLocalPlayer::local().reset();
    P::GKAccessPoint::shared().reset();
    P::DeviceProfile::current().reset();
}

class KitPageGoldenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The queue is open before it is installed as the platform's main queue. A failed ASSERT
        // here ends SetUp and skips the test body, but TearDown still runs, so it has to cope with
        // a half-built fixture.
        ASSERT_TRUE(Kiv::GameEntry::MainThreadQueue::main().open());
        Kiv::GameEntry::installPlatformMainQueue();
        resetStandIns();
        Kiv::VFS::createFileSystem(false);
        C::createFontManager();
        ASSERT_TRUE(Kiv::VFS::mount("build", Kiv::Testing::buildPath("Data").c_str(), false));
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(512, 256, true);
        ASSERT_TRUE(mpHarness->ok());
        Kiv::Testing::serveShippedPictures(*mpHarness->textures());
        U::registerUIMLCoreTypes();
        S::registerGameMarkupTypes();
        ASSERT_NE(U::UIMLDocumentManager::create(), nullptr);
        S::GameTheme::build();
        // build() reports nothing here, so a non-zero theme id is the sign that it worked.
        // TearDown sets the id back to 0, or this check could pass on the id of an earlier test.
        ASSERT_NE(S::GameTheme::themeId, 0u);
    }
    void TearDown() override
    {
        // The view is null when open() failed or was never reached.
        if (mView.getView())
            mView.getView()->removeFromParent(false);
        // mView outlives TearDown as a member, so it has to let go of its elements here, while the
        // document manager, theme, fonts and file system still exist.
        mView.instantiate(nullptr);
        Kiv::Services::servicesStop();
        // Drained after the services stop and before the rest is taken down, so that work still
        // queued runs while what it may use exists. The queue itself closes near the end.
        Kiv::GameEntry::MainThreadQueue::main().drain();
        U::UIMLDocumentManager::destroy();
        Kiv::Testing::clearThemeStyles();
        U::destroyThemeRegistry();
        S::GameTheme::themeId = 0;
        mpHarness.reset();
        Kiv::Base::TaskSystem::destroy();
        C::GlyphAtlas::destroy();
        C::destroyFontManager();
        Kiv::VFS::destroyFileSystem();
        Kiv::GameEntry::MainThreadQueue::main().close();
        Kiv::GameEntry::removePlatformMainQueue();
        resetStandIns();
    }
    // The markup in a view over the whole bench.
    bool open(const std::string& xml)
    {
        U::UIMLTextDataLoader reader;
        mDocument.mpRoot = reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
        if (!mDocument.mpRoot)
            return false;
        // The view is built from mDocument, a member and not a local, so the parsed tree stays
        // alive after this call returns.
        mView.instantiate(&mDocument);
        C::LayoutNode* root = mView.getView();
        if (!root)
            return false;
        // A size of 512 x 256 centred on (256, 128) covers the bench exactly, from (0, 0) to (512,
        // 256).
        root->setSize(512.0f, 256.0f);
        // A page is placed by its centre.
        root->setPosition({256.0f, 128.0f});
        mpHarness->add(*root);
        return true;
    }
    // Steps one frame at a time and drains the main queue after each, so work posted during one
    // frame has run before the next; a single step(count) would leave it all until the end.
    void frames(uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i) {
            mpHarness->step(1, 60.0f);
            Kiv::GameEntry::MainThreadQueue::main().drain();
        }
    }

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    // Declared before mView and therefore destroyed after it.
    U::UIMLDocument mDocument;
    U::ViewController mView;
};

TEST_F(KitPageGoldenTest, ThePageWithItsBackgroundBackButtonAndTheThreeFamilyIcons)
{
    // The row is 3 * 48 + 2 * 24 = 192 wide and starts at 160, so it ends at 352 and sits in the
    // middle of the 512 wide bench; 104 + 48 / 2 = 128 centres it in height.
    ASSERT_TRUE(open("<BasicPage BackgroundSource=\"MenuImages:PageBackground\"><StackLayout>"
                     "<BoxLayout Direction=\"LEFT_TO_RIGHT\" Padding=\"160,104,0,0\" Spacing=\"24\">"
                     "<PlatformFamilyIcon PlatformFamily=\"XBOX\" Width=\"48\" Height=\"48\"/>"
                     "<PlatformFamilyIcon PlatformFamily=\"PLAYSTATION\" Width=\"48\" Height=\"48\"/>"
                     "<PlatformFamilyIcon PlatformFamily=\"OTHER\" Width=\"48\" Height=\"48\"/>"
                     "<Stretch/></BoxLayout></StackLayout></BasicPage>"));
    frames(2);
    const Kiv::Testing::RgbaImage image = mpHarness->snapshot();
    // Stops an empty or wrongly sized image before it gets to matchOrWriteGolden, which returns an
    // empty string on success and otherwise the text the failure shows.
    ASSERT_EQ(image.rgba.size(), size_t(512 * 256 * 4));
    EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(image, "kit/page-and-icons", true), "");
}

TEST_F(KitPageGoldenTest, TheAccessPointFramedAndTwoCornersFilled)
{
    // At scale 1 the access point's frame and the bench's sizes are in the same units, which the
    // expected numbers below rely on.
    ASSERT_TRUE(P::DeviceProfile::current().setValue("scale", "1"));
    P::GKAccessPoint::shared().setFrame(P::CGRect{200, 100, 40, 40});
    Kiv::Services::servicesStart({Kiv::Services::kServiceGameConnect});
    // The bench's root is the layer the widgets align to.
    mpHarness->root().setNameHash(C::hashNodeName("root-layer"));
    const std::string plate = "Source=\"build://MenuImages.atlas:GameCenterBackground4\"";
    ASSERT_TRUE(open("<LayoutNode><StackLayout>"
                     "<GameCenterWidget Name=\"BottomLeft\" Location=\"ACCESS_POINT_BOTTOM_LEFT\" UseCorner=\"true\" "
                     "Padding=\"4\"><GameCenterWidget.BackgroundImage " + plate + " Tint=\"#C03030FF\"/>"
                     "</GameCenterWidget>"
                     "<GameCenterWidget Name=\"TopRight\" Location=\"ACCESS_POINT_TOP_RIGHT\" UseCorner=\"true\" "
                     "Padding=\"4\"><GameCenterWidget.BackgroundImage " + plate + " Tint=\"#30C030FF\"/>"
                     "</GameCenterWidget>"
                     "<GameCenterWidget Name=\"Framed\" Padding=\"8\"><GameCenterWidget.BackgroundImage " + plate +
                     " Tint=\"#3050E0FF\"/></GameCenterWidget>"
                     "</StackLayout></LayoutNode>"));
    frames(4);
    auto* framed = dynamic_cast<S::GameCenterWidget*>(mView.findInstanceNode("Framed"));
    auto* topRight = dynamic_cast<S::GameCenterWidget*>(mView.findInstanceNode("TopRight"));
    auto* bottomLeft = dynamic_cast<S::GameCenterWidget*>(mView.findInstanceNode("BottomLeft"));
    ASSERT_NE(framed, nullptr);
    ASSERT_NE(topRight, nullptr);
    ASSERT_NE(bottomLeft, nullptr);
    EXPECT_EQ(framed->frame(), (S::GameCenterWidget::Frame{200, 100, 40, 40}));
    // The padding counts on both sides: 40 + 2 * 8 = 56. The frame checked above is the bare one,
    // without padding.
    EXPECT_FLOAT_EQ(framed->background().getSize().x, 56.0f);
    // A corner background runs from the bench's corner to the access point's far edges plus the
    // padding. This one spans x from 200 - 4 = 196 to 512, so 316 wide, and y from 0 to 100 + 40 +
    // 4 = 144.
    EXPECT_FLOAT_EQ(topRight->background().getSize().x, 512.0f - 200.0f + 4.0f);
    EXPECT_FLOAT_EQ(topRight->background().getSize().y, 144.0f);
    // Here x runs from 0 to 200 + 40 + 4 = 244 and y from 100 - 4 = 96 to 256, so 160 high. Both
    // corners therefore cover the access point and overlap there.
    EXPECT_FLOAT_EQ(bottomLeft->background().getSize().x, 244.0f);
    EXPECT_FLOAT_EQ(bottomLeft->background().getSize().y, 256.0f - 100.0f + 4.0f);
    const Kiv::Testing::RgbaImage image = mpHarness->snapshot();
    ASSERT_EQ(image.rgba.size(), size_t(512 * 256 * 4));
    EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(image, "kit/gamecenter", true), "");
}

} // namespace
