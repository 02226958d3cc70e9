// The plaque widgets drawn through the Metal stand-in and read back: a
// two-row plaque with a trail and its icon, a separate bar mid-flash, a
// text overlay's badge and three glares, against one image golden.
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivBase/World/WorldFrame.h"
#include "KivComposite/Node/ScreenNode.h"
#include "KivComposite/Root/RootServices.h"
#include "KivGameplay/Client/Tests/StillCamera.h"
#include "KivGameplay/Client/UI/GameViewMargins.h"
#include "KivGameplay/Client/UI/GlareOverlay.h"
#include "KivGameplay/Client/UI/PlaqueBar.h"
#include "KivGameplay/Client/UI/PlaqueWidget.h"
#include "KivGameplay/Client/UI/TextOverlayWidget.h"
#include "KivUI/Theme.h"
#include "Testing/CompositeFrame.h"
#include "Testing/PlaqueStyleFixtures.h"
#include "Testing/RenderHarness.h"
#include "Testing/UiStyleFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

constexpr uint32_t kWidth = 320;
constexpr uint32_t kHeight = 160;

class PlaqueGoldenTest : public ::testing::Test {
protected:
    // The task system is made before the objects that follow and destroyed last in TearDown; the
    // theme has to be registered before the test names its styles.
    void SetUp() override
    {
        ASSERT_TRUE(mHarness.ok());
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        mpFrame = std::make_unique<Kiv::Testing::CompositeFrame>();
        Kiv::Composite::setScreenSize(float(kWidth), float(kHeight));
        Kiv::Composite::setDesignSize(float(kWidth), float(kHeight));
        mScreen.setSize(float(kWidth), float(kHeight));
        mScreen.setOwnPass(true);
        mpTextures = std::make_unique<Kiv::Testing::UiAtlasTextures>();
        Kiv::Testing::registerPlaqueTestTheme();
        // Margins are set through a free function and not on a fixture object, so default ones are
        // put in here to keep the picture independent of what an earlier test set.
        Kiv::Gameplay::setGameViewMargins({});
    }
    void TearDown() override
    {
        // The screen was given raw pointers to widgets that the fixture owns, so it lets go of
        // them before the resets below destroy them.
        mScreen.detachChildren(false, false);
        mpOverlay.reset();
        mpBadge.reset();
        mpBar.reset();
        mpWidget.reset();
        Kiv::Testing::clearPlaqueTestTheme();
        mpTextures.reset();
        mpFrame.reset();
        Kiv::Base::TaskSystem::destroy();
    }

    Kiv::Testing::RenderHarness mHarness{kWidth, kHeight};
    std::unique_ptr<Kiv::Testing::CompositeFrame> mpFrame;
    std::unique_ptr<Kiv::Testing::UiAtlasTextures> mpTextures;
    Kiv::Composite::ScreenNode mScreen;
    std::unique_ptr<Kiv::Gameplay::PlaqueWidget> mpWidget;
    std::unique_ptr<Kiv::UI::PlaqueBar> mpBar;
    std::unique_ptr<Kiv::Gameplay::TextOverlayWidget> mpBadge;
    // Built in the test body, after SetUp; mView and the overlay are given addresses of fixture
    // members, so these have to stay in place while frames are drawn.
    std::optional<Kiv::Testing::StillCamera> mCamera;
    Kiv::Gameplay::GlareOverlay::WorldView mView;
    std::unique_ptr<Kiv::Gameplay::GlareOverlay> mpOverlay;
};

TEST_F(PlaqueGoldenTest, PlaquesBarsBadgeAndGlares)
{
    // Glares under the controls, as the game view's layers are.
    mCamera.emplace();
    mView.mCamera.set(&*mCamera);
    mpOverlay = std::make_unique<Kiv::Gameplay::GlareOverlay>();
    mpOverlay->setSize(float(kWidth), float(kHeight));
    mpOverlay->setWorldView(&mView);
    // The first two glares share one point and differ in picture, colour and the trailing numbers,
    // so they overlap in the golden; the third stands apart at (6, -2, -5).
    mpOverlay->addGlare(Kiv::Testing::kUiAtlas, "glare", {-1.5f, 0.8f, -4.0f}, false, 0xE0A0E0FFu, false, 0.5f,
                        0.0f, 0.0f);
    mpOverlay->addGlare(Kiv::Testing::kUiAtlas, "ring", {-1.5f, 0.8f, -4.0f}, false, 0xA0FFC080u, false, 0.2f,
                        -1.7f, 0.0f);
    mpOverlay->addGlare(Kiv::Testing::kUiAtlas, "ring", {6.0f, -2.0f, -5.0f}, false, 0xFFFFFFFFu, true, 1.5f,
                        0.0f, 0.0f);
    mScreen.addChild(mpOverlay.get(), true);

    mpWidget = std::make_unique<Kiv::Gameplay::PlaqueWidget>("hero");
    mpWidget->setPosition({90.0f, 60.0f});
    mScreen.addChild(mpWidget.get(), true);
    mpWidget->setStyleName("plaque");
    mpWidget->setColourIndex(1);
    // Slot 0 of the first row is set to 100 and then, with the last argument true, to 55: that
    // fall of 45 is what the trail has to show. The order matters, as the later call holds the
    // final value.
    mpWidget->setSlotValue(0, 0, 100.0f, false);
    mpWidget->setSlotValue(0, 1, 60.0f, false);
    mpWidget->setSlotValue(0, 0, 55.0f, true);
    mpWidget->setSlotValue(1, 0, 70.0f, false);
    mpWidget->setSlotIndicatorShown(1, 0, true);
    mpWidget->setSlotIndicatorPosition(1, 0, 0.25f);
    mpWidget->setIcon(0);

    mpBar = std::make_unique<Kiv::UI::PlaqueBar>();
    mpBar->setPosition({170.0f, 110.0f});
    mpBar->setSize(120.0f, 14.0f);
    mScreen.addChild(mpBar.get(), true);
    mpBar->setStyleName("bar-separate");
    mpBar->setValue(0, 100.0f, false);
    // The same pattern as the plaque's first row, here a fall of 35 from 100 to 65.
    mpBar->setValue(0, 65.0f, true);
    mpBar->setValue(1, 30.0f, false);
    // Started before the loop, so both frames count towards it: 2/15 of a second, about 0.13 s,
    // has passed when the picture is read.
    mpBar->flash();

    mpBadge = std::make_unique<Kiv::Gameplay::TextOverlayWidget>("badge");
    mpBadge->setPosition({250.0f, 30.0f});
    mScreen.addChild(mpBadge.get(), true);
    mpBadge->setup(1, Kiv::Base::WString("3"), Kiv::Base::hashFnv1a("icon-label"));
    mpBadge->mBadge.selectStyleImage(1);
    // This has to follow setup, which sets the badge to kBadgeSize, 250 units a side and taller
    // than the whole 160-unit screen; a call to setup after this line would bring that size back.
    mpBadge->mBadge.setSize(32.0f, 32.0f);

    // Two world frames of a fifteenth of a second: the flash is part way.
    for (int i = 0; i < 2; ++i) {
        Kiv::Gameplay::beginWorldFrame(66, 66, uint64_t(i + 1), 1.0f / 15.0f, 1.0f / 15.0f);
        mScreen.update(1.0f / 15.0f);
        // This loop runs no layout pass on the screen, so the plaque's rows are placed by hand,
        // after the update and before the draw.
        mpWidget->layoutRows();
        mpFrame->drawFrames(mHarness, mScreen, 1);
    }
    // Compared once, after the second frame; the returned text is empty on a match and otherwise
    // explains the failure.
    EXPECT_EQ(mHarness.matchPresented("composite/plaque-widgets"), "");
}

} // namespace
