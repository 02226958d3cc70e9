// The in-game view without a world: its layers and names, the atlases and
// subscriptions, the fades, the warm-up, the loading screen's hand-over,
// the render scale, the run's end and the forced return.
#include "Client/App/Settings/ClientSettings.h"
#include "Client/Flows/InGame/InGameView.h"
#include "Client/Flows/InGame/LoadingScreenVC.h"
#include "Client/Flows/InGame/ScreenEntries.h"
#include "Client/Views/HUD/InGameViewUIFX.h"
#include "Client/Views/PlayMenu/PlayMenuMC.h"
#include "Client/Views/Stats/StatsMC.h"
#include "Common/Helpers/MenuPause.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Navigation/NavigationNode.h"
#include "KivComposite/Root/Library.h"
#include "KivComposite/Root/Root.h"
#include "KivComposite/Root/RootServices.h"
#include "KivUI/Popups/PopupManager.h"
#include "Testing/LogCapture.h"
#include "KivGameplay/Client/Rendering/RenderPipeline.h"
#include "Testing/UserSettingsFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
using Kiv::Base::hashFnv1a;

// Puts an InGameView under a fresh composite root and checks it from outside, through its node
// tree, accessors and event bus subscriptions. The fixture builds the library, the popup manager
// and the view in that order for each test and takes them down in reverse. Tests provoke the view
// by sending it node events, publishing on the game and client buses or calling it directly. What
// a handler does at once is checked straight away; fades, pops and the warm-up are checked after
// stepping frames of a sixtieth of a second. The last test uses no fixture, because the hook it
// calls is static.
constexpr float kFrame = 1.0f / 60.0f;

class InGameViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order matters: the root comes from initialize, the popup manager is created on that
        // root, and the view is added to it last.
        C::initialize(nullptr);
        mpPopups = Kiv::UI::createPopupManager(C::getRoot());
        mpView = new InGameView();
        C::getRoot()->addChild(mpView, true);
    }
    void TearDown() override
    {
        // The view goes first, while the popup manager and the root still exist. A test that has
        // already deleted the view sets mpView to null, which makes this delete do nothing.
        delete mpView;
        Kiv::UI::destroyPopupManager();
        C::shutdown();
    }
    // One step is an update followed by a layout pass over the same time, so frames(30) stands for
    // half a second.
    static void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            C::update(kFrame);
            C::runLayoutPass(kFrame);
        }
    }
    // Turns the event's name into its id and sends it to the view itself without data, so the
    // view's own listeners are what is tested.
    void send(const char* name)
    {
        C::Event event(C::eventIdFromName(name), nullptr);
        mpView->sendEvent(event, false);
    }
    // True only for a direct child of the view; a null node or one deeper in the tree gives false.
    bool isChild(C::Node* node) const { return node && node->mpParent == mpView; }

    Kiv::Testing::UserSettingsFile mUser;
    Kiv::UI::PopupManager* mpPopups = nullptr;
    InGameView* mpView = nullptr;
};

TEST_F(InGameViewTest, TheLayersStandBackToFrontUnderTheirNames)
{
    // The sibling list is the drawing order, so collecting it from the first child gives the
    // layers from back to front.
    std::vector<C::Node*> children;
    for (C::Node* child = mpView->mpFirstChild; child; child = child->mpNextSibling)
        children.push_back(child);
    // An assertion that stops the test, because front(), back() and the index size() - 2 below
    // need a list that is long enough.
    ASSERT_GE(children.size(), 6u);
    // Without a world: the plaques first, the loading screen last.
    EXPECT_EQ(children.front(), C::findNodeByName(InGameView::kPlaquesBottom));
    EXPECT_EQ(children.back(), mpView->getLoadingScreen()->getView());
    // The overlay stands just below the loading screen, so a fade covers the game's layers but not
    // the loading screen.
    EXPECT_EQ(children[children.size() - 2], &mpView->fadeOverlay());
    EXPECT_EQ(C::findNodeByName(InGameView::kNodeName), mpView);
    EXPECT_EQ(C::findNodeByName(InGameView::kPlaquesTop), &mpView->plaquesTop());
    // The upper plaques are a grandchild of the lower ones, with one node in between, and not a
    // layer of their own on the view.
    EXPECT_EQ(mpView->plaquesTop().mpParent->mpParent, C::findNodeByName(InGameView::kPlaquesBottom));
    EXPECT_EQ(C::findNodeByName(InGameView::kActorEffects), static_cast<C::Node*>(mpView->getActorEffects()));
    EXPECT_EQ(C::findNodeByName(InGameView::kHudLayer), &mpView->hudLayer());
    ASSERT_NE(mpView->getStack(), nullptr);
    EXPECT_EQ(mpView->getStack()->mpParent, &mpView->hudLayer());
    // The HUD layer carries the stack as a child without owning it, so deleting the layer must not
    // be relied on to free the stack.
    EXPECT_FALSE(mpView->getStack()->hasFlag(C::kNodeOwnedByParent));
    EXPECT_EQ(mpView->getStack()->getEntryCount(), 1u) << "the HUD at the bottom";
    EXPECT_NE(mpView->getHudMC(), nullptr);
    EXPECT_FALSE(mpView->fadeOverlay().isVisible());
    EXPECT_TRUE(mpView->hasFlag(C::kNodeHittable));
}

TEST_F(InGameViewTest, TheHudsControllerIsTheBottomEntryAndKnowsTheView)
{
    InGameHUDMC* hud = mpView->getHudMC();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->getView(), static_cast<InGameScreens*>(mpView));
    // Its node is shown inside the stack.
    C::Node* node = &hud->getViewController();
    // Climbs from the HUD's node until it meets the stack. If the node hangs elsewhere the walk
    // ends at null and the comparison below fails.
    while (node && node != mpView->getStack())
        node = node->mpParent;
    EXPECT_EQ(node, mpView->getStack());
}

TEST_F(InGameViewTest, TheAtlasesAndSubscriptionsAreInPlace)
{
    // The count is asserted before the entries are looked at; the two names then pin the first and
    // the twenty-fourth place in the table.
    ASSERT_EQ(mpView->atlasPreloader().entryCount(), InGameView::kAtlasCount);
    EXPECT_STREQ(InGameView::kAtlases[0], "build://VonnelMasteryJex.atlas");
    EXPECT_STREQ(InGameView::kAtlases[23], "build://Artifacts.atlas");
    const char* game[] = {"gameEvent_onGlobalBackClicked", "gameEvent_onInventoryClicked",
                          "gameEvent_onRewards",           "gameEvent_onBonusRewards",
                          "gameEvent_onSetVignette",       "gameEvent_onUnsetVignette",
                          "gameEvent_onRunEnded"};
    // Searches the subscribers of one key for this view. A key nobody subscribed to has a null
    // list and gives false. The match is on the InGameView address, so a subscription made with a
    // differing base pointer would not be found.
    auto subscribed = [this](const Kiv::Base::EventBus& bus, uint32_t key) {
        const auto* list = bus.find(key);
        for (uint32_t i = 0; list && i < list->mCount; ++i)
            if (list->mpEntries[i].mpSubscriber == static_cast<void*>(mpView))
                return true;
        return false;
    };
    for (const char* name : game)
        EXPECT_TRUE(subscribed(Kiv::Base::gGameEventBus, hashFnv1a(name))) << name;
    // This constant is already a bus key, so it is passed as it is, while the names above are
    // hashed first.
    EXPECT_TRUE(subscribed(Kiv::Base::gGameEventBus, InGameView::kActorIsReady));
    for (const char* name : {"clientEvent_onForcedBackToMainMenu", "clientEvent_CinematicModeChanged",
                             "clientEvent_InternalRenderRateChanged"})
        EXPECT_TRUE(subscribed(Kiv::Base::gClientEventBus, hashFnv1a(name))) << name;
    // The vignette events are heard and change nothing.
    Kiv::Base::gGameEventBus.publish(hashFnv1a("gameEvent_onSetVignette"));
    Kiv::Base::gGameEventBus.publish(hashFnv1a("gameEvent_onUnsetVignette"));
    // No block flag may be left behind by either event, as that would block the view.
    EXPECT_EQ(mpView->blockFlags(), 0u);
}

TEST_F(InGameViewTest, AFadeRequestThatChangesNothingRestartsNothing)
{
    // Alpha 0 on this overlay means the game is clear and 255 that it is covered, so fading the
    // game in runs the overlay's alpha down.
    C::RectNode& overlay = mpView->fadeOverlay();
    send("SOLVANE::EVENT_FADEIN_GAME");
    EXPECT_TRUE(mpView->isFadedIn());
    EXPECT_TRUE(overlay.isVisible());
    EXPECT_TRUE(overlay.hasActions());
    // Half a second is enough for the ordinary fade to finish, so any action found after the
    // second request would have to be a new one.
    frames(30);
    EXPECT_EQ(overlay.getAlpha(), 0u);
    send("SOLVANE::EVENT_FADEIN_GAME");
    EXPECT_FALSE(overlay.hasActions()) << "a second fade-in does nothing";
    send("SOLVANE::EVENT_FADEOUT_GAME");
    EXPECT_FALSE(mpView->isFadedIn());
    EXPECT_TRUE(overlay.hasActions());
    frames(30);
    EXPECT_EQ(overlay.getAlpha(), 255u);
    // Even fully opaque, the overlay must not take hits meant for the nodes under it.
    EXPECT_FALSE(overlay.hasFlag(C::kNodeHittable));
    send("SOLVANE::EVENT_FADEIN_GAME_HERO_SPAWN");
    frames(30);
    EXPECT_GT(overlay.getAlpha(), 0u) << "0.8 s: not clear after half a second";
    // Together with the 30 frames before, this makes 60 frames or 1.0 s, past the 0.8 s of the
    // hero spawn fade.
    frames(30);
    EXPECT_EQ(overlay.getAlpha(), 0u);
    send("SOLVANE::EVENT_FADEOUT_GAME_INSTANT");
    // One frame is a sixtieth of a second, so only a change without a fade can be at 255 here.
    frames(1);
    EXPECT_EQ(overlay.getAlpha(), 255u);
}

TEST_F(InGameViewTest, TheWarmUpRunsOnceAfterTheLoadingScreenIsGone)
{
    // One row for each warmed screen. Dormancy is asked through a function because the screens
    // answer it differently: two through their own controller and two through the view.
    struct Screen {
        const char* mName;
        Kiv::UI::ScreenModelController* mpController;
        bool (*mDormant)(InGameView& view);
    };
    const Screen screens[] = {
        {"run details", &mpView->runDetails(), [](InGameView& view) { return view.runDetails().isDormant(); }},
        {"rewards", &mpView->rewards(), [](InGameView& view) { return view.isRewardsDormant(); }},
        {"store", &mpView->store(), [](InGameView& view) { return view.isStoreDormant(); }},
        {"arena run details", &mpView->arenaRunDetails(),
         [](InGameView& view) { return view.arenaRunDetails().isBlocked(); }},
    };
    mpView->setLoading(true);
    // Three frames pass with loading still on, which shows that time alone does not finish the
    // warm-up: the screens stay on the view and dormant.
    frames(3);
    EXPECT_TRUE(mpView->isWarmUpPending());
    for (const Screen& screen : screens) {
        EXPECT_TRUE(isChild(screen.mpController->viewController()->getView())) << screen.mName;
        EXPECT_TRUE(screen.mDormant(*mpView)) << screen.mName;
    }
    mpView->setLoading(false);
    // With loading off, the same three frames are enough to take the four screens off the view and
    // wake them.
    frames(3);
    EXPECT_FALSE(mpView->isWarmUpPending());
    for (const Screen& screen : screens) {
        EXPECT_FALSE(isChild(screen.mpController->viewController()->getView())) << screen.mName;
        EXPECT_FALSE(screen.mDormant(*mpView)) << screen.mName;
    }
    // Once: loading again leaves the screens off the view.
    mpView->setLoading(true);
    // Turned on and off with no frame in between; the frames that follow would show a second
    // warm-up if one had been queued.
    mpView->setLoading(false);
    frames(3);
    for (const Screen& screen : screens)
        EXPECT_FALSE(isChild(screen.mpController->viewController()->getView())) << screen.mName;
}

TEST_F(InGameViewTest, LoadingOffWithoutASessionLeavesTheHudsAuthority)
{
    mpView->setLoading(true);
    mpView->setLoading(false);
    // Without a session the HUD's authority is not touched, yet the loading screen's node is made
    // inactive all the same.
    EXPECT_EQ(mpView->hudAuthorityCalls(), 0u);
    EXPECT_FALSE(mpView->getLoadingScreen()->getView()->hasFlag(C::kNodeActive));
}

TEST_F(InGameViewTest, CinematicModeScalesTheRenderAndOffRestoresIt)
{
    struct Case {
        float mGameScale;
        float mCinematic;
    };
    // The expected cinematic scale is the game scale times 1.25: 0.8 gives 1.0 and 0.7 gives
    // 0.875. Switching off returns to the plain game scale and to mode 0.
    for (const Case& c : {Case{0.8f, 1.0f}, Case{0.7f, 0.875f}}) {
        ClientSettings::setGameScale(c.mGameScale);
        mpView->onCinematicModeChanged(true);
        EXPECT_FLOAT_EQ(mpView->renderScale(), c.mCinematic) << c.mGameScale;
        EXPECT_EQ(mpView->renderMode(), 2);
        mpView->onCinematicModeChanged(false);
        EXPECT_FLOAT_EQ(mpView->renderScale(), c.mGameScale);
        EXPECT_EQ(mpView->renderMode(), 0);
    }
}

TEST_F(InGameViewTest, ARenderRateThatIsNotFiniteChangesNothing)
{
    ClientSettings::setGameScale(0.7f);
    // The rate multiplies the game scale: 0.7 times 0.5 is 0.35. This known value is what the bad
    // rates below must leave in place.
    Kiv::Base::gClientEventBus.publish(hashFnv1a("clientEvent_InternalRenderRateChanged"), 0.5);
    EXPECT_FLOAT_EQ(mpView->renderScale(), 0.35f);
    for (double rate : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        Kiv::Base::gClientEventBus.publish(hashFnv1a("clientEvent_InternalRenderRateChanged"), rate);
        // A NaN that got through would fail here as well, since it compares equal to nothing.
        EXPECT_FLOAT_EQ(mpView->renderScale(), 0.35f) << rate;
    }
}

TEST_F(InGameViewTest, TheRunsEndDismissesPopupsPopsToTheHudAndBlocksUntilTheActorIsReady)
{
    ASSERT_NE(pushScreen<PlayMenuMC>(*mpView->getStack()), nullptr);
    ASSERT_NE(presentScreenPopup<StatsMC>(), nullptr);
    // A third of a second lets the pushed screen and the popup come in, so the run's end meets a
    // stack that is really busy.
    frames(20);
    EXPECT_TRUE(mpView->isScreenStackBusy());
    Kiv::Base::gGameEventBus.publish(hashFnv1a("gameEvent_onRunEnded"));
    // Checked before any frame: the block is set inside the publish, while the pops and dismissals
    // get the 30 frames below.
    EXPECT_TRUE(mpView->hasBlockFlags(InGameScreens::kBlockRunEnded));
    EXPECT_TRUE(mpView->isBlocked());
    frames(30);
    EXPECT_EQ(mpView->getStack()->getEntryCount(), 1u);
    EXPECT_EQ(mpPopups->popupCount(), 0u);
    EXPECT_FALSE(mpView->isScreenStackBusy());
    // The actor's event lifts the block at once, again without a frame.
    Kiv::Base::gGameEventBus.publish(InGameView::kActorIsReady);
    EXPECT_FALSE(mpView->isBlocked());
}

int gLeaveRequests = 0;
// A free function with a global counter, because the handler takes a plain function, which cannot
// capture the test. Each test that reads the counter resets it first.
void countLeave(uint64_t, C::Event&, uint64_t) { ++gLeaveRequests; }

TEST_F(InGameViewTest, TheForcedReturnLeavesThePauseAndAsksToLeaveAtTheNextUpdate)
{
    gLeaveRequests = 0;
    mpView->addListener(C::eventIdFromName("SOLVANE::EVENT_REQUEST_LEAVE_MATCH"), C::EventHandler::function(&countLeave));
    // The pause is entered first so that the check below can see the forced return leave it.
    MenuPause::enter();
    Kiv::Base::gClientEventBus.publish(hashFnv1a("clientEvent_onForcedBackToMainMenu"));
    EXPECT_TRUE(mpView->isForcedToMenu());
    // Publishing only marks the view; the leave request must wait for the next update and not be
    // sent from inside the bus call.
    EXPECT_EQ(gLeaveRequests, 0);
    frames(1);
    EXPECT_EQ(gLeaveRequests, 1);
    EXPECT_FALSE(MenuPause::isActive());
    frames(2);
    EXPECT_EQ(gLeaveRequests, 1) << "once";
}

TEST_F(InGameViewTest, AViewDestroyedWithTheForcedReturnPendingRunsNothing)
{
    gLeaveRequests = 0;
    Kiv::Base::gClientEventBus.publish(hashFnv1a("clientEvent_onForcedBackToMainMenu"));
    delete mpView;
    // Cleared so that TearDown does not delete the view a second time.
    mpView = nullptr;
    frames(2); // under ASan: nothing touches the gone view
    EXPECT_EQ(gLeaveRequests, 0);
}

TEST(InGameViewRenderHook, LightCullingIsOnButInRoomsOfKindSix)
{
    Kiv::Gameplay::ViewRenderSettings settings;
    Kiv::Gameplay::initViewRenderSettings(settings);
    // The defaults have culling off, so the 1 found after the hook can only come from the hook.
    EXPECT_EQ(settings.mLightCulling, 0u);
    InGameView::adjustWorldRenderSettings(settings);
    EXPECT_FLOAT_EQ(settings.mLightCullingRadiusFactor, 0.3f);
    EXPECT_EQ(settings.mLightCulling, 1u) << "no room sequence: the default room kind";
}

} // namespace
} // namespace Kiv::Solvane
