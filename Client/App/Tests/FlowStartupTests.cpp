// The flows as the game's own start-up leaves them: the client coordinator
// that the client game makes runs the menus (or, with a back end, the
// splash) on a navigation node of its own under the game's flow layer, the
// coordinator tree is updated every frame, and launch and opened URLs are
// parsed by the game's factory and offered down the tree to that flow's
// navigation node. The game has no screens yet, so nothing is ever pushed:
// a request stays with the coordinator, and a screen standing in for the
// menus shows where one would take it.
#include "Client/App/HostHooks.h"
#include "Client/App/InGameHookSet.h"
#include "Client/App/SolvaneClientCoordinator.h"
#include "Client/App/SolvaneClientGame.h"
#include "Client/App/SolvaneClientMain.h"
#include "Client/App/SolvaneDeepLinks.h"
#include "Client/App/StartupSettings.h"
#include "Client/App/Tests/FakePlatform.h"
#include "Client/App/Tests/InlineFrames.h"
#include "Client/Components/CClientPlayerController.h"
#include "Client/Components/PlayerCameraController.h"
#include "Client/Components/PlayerMovementController.h"
#include "Client/Flows/InGame/InGameCoordinator.h"
#include "Client/Flows/InGame/InGameHUDVC.h"
#include "Client/Flows/InGame/InGameView.h"
#include "Client/Flows/InGame/ScreenEntries.h"
#include "Client/Flows/OutOfGame/OutOfGameCoordinator.h"
#include "Client/Flows/Splash/SplashCoordinator.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Common/Helpers/ArenaPortals.h"
#include "Common/Helpers/MenuPause.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Device/DeviceInfo.h"
#include "Testing/ProbedDevice.h"
#include "KivComposite/Flow/DeepLink.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "Client/Views/HomeScreen/HomeScreenMC.h"
#include "KivComposite/Navigation/NavigationNode.h"
#include "KivComposite/Navigation/NavigationTransition.h"
#include "KivComposite/Node/Node.h"
#include "KivComposite/Root/Root.h"
#include "KivComposite/Root/RootServices.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameEntry/Application/AppLifecycle.h"
#include "KivGameEntry/Application/GameFactory.h"
#include "Platform/Foundation/HostProfile.h"
#include "Testing/UserSettingsFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;

// The start-up that leaves the host on the menus: without it a host asks for
// its local game at its first frame.
constexpr const char* kMenuFirst = "[Debug]\nstart_in_menu=1\n";

std::vector<std::string> gTrace;
void collect(const char* line) { gTrace.emplace_back(line); }

class FlowStartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gTrace.clear();
        HostHooks hooks;
        hooks.mpTrace = &collect;
        setHostHooks(hooks);
        Kiv::GameEntry::setApplicationFactory(&SolvaneClientMain::create);
        // The player's settings stay in the test's folder; the game's data is
        // found beside the executable, as the host finds it.
        Kiv::Platform::HostProfile::current().setExecutableFolder("");
        mpDevice = std::make_unique<Kiv::Testing::ProbedDevice>();
    }
    void TearDown() override
    {
        Kiv::GameEntry::destroyApplication();
        Kiv::GameEntry::setApplicationFactory(nullptr);
        setHostHooks({});
        mpDevice.reset();
    }

    // The start-up settings file the command line names ("" for none).
    void useStartup(const std::string& text)
    {
        if (text.empty()) {
            mUser.use({});
        } else {
            ASSERT_TRUE(mUser.writeBeside("Startup.ini", text));
            mUser.use({"--config", mUser.fileBeside("Startup.ini")});
        }
        StartupSettings::reset();
    }

    // The application launched as the host launches it, frames run here.
    SolvaneClientMain* launch(const char* launchUrl = nullptr)
    {
        auto* application =
            static_cast<SolvaneClientMain*>(Kiv::GameEntry::createApplication(new Testing::FakePlatform()));
        EXPECT_NE(application, nullptr);
        Kiv::GameEntry::initApplication(launchUrl);
        if (application)
            Testing::runFramesOnThisThread(*application);
        return application;
    }

    static SolvaneClientCoordinator* coordinator()
    {
        SolvaneClientGame* game = SolvaneClientGame::current();
        return game ? game->coordinator() : nullptr;
    }
    template <class Flow>
    static Flow* running()
    {
        SolvaneClientCoordinator* root = coordinator();
        return root ? dynamic_cast<Flow*>(root->runningFlow()) : nullptr;
    }
    static bool isUnder(const C::Node* node, const C::Node* ancestor)
    {
        for (const C::Node* at = node; at; at = at->mpParent) {
            if (at == ancestor)
                return true;
        }
        return false;
    }
    size_t traced(const std::string& line) const
    {
        size_t count = 0;
        for (const std::string& entry : gTrace)
            count += entry == line ? 1 : 0;
        return count;
    }

    Kiv::Testing::UserSettingsFile mUser;
    // The device record as the program has it (a phone, which plays its
    // matches by touch with no pad asked for), for the test's length.
    std::unique_ptr<Kiv::Testing::ProbedDevice> mpDevice;
};

// Offline, the coordinator's only flow is the menus' flow; with a back end
// it is the splash flow, which nothing ends until its stages exist. Each
// flow has a navigation node with the game's fade, hosted by the flow layer
// "root-layer" under the scene graph's root, empty, and the coordinator
// tree updates the flow once per frame.
TEST_F(FlowStartupTest, TheStartUpRunsOneFlowOnItsOwnNavigationNodeUnderTheFlowLayer)
{
    struct Case {
        const char* mpWhat;
        const char* mpStartup;
        ClientFlowState mState;
        const char* mpTrace;
    };
    const Case cases[] = {
        {"offline: the menus", kMenuFirst, ClientFlowState::OutOfGame, "coordinator flow 2 out-of-game"},
        {"with a back end: the splash", "[Backend]\nbase_url=https://api.example/\n", ClientFlowState::Splash,
         "coordinator flow 1 splash"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpWhat);
        gTrace.clear();
        useStartup(c.mpStartup);
        SolvaneClientMain* application = launch();
        ASSERT_NE(application, nullptr);
        SolvaneClientCoordinator* root = coordinator();
        ASSERT_NE(root, nullptr);
        EXPECT_TRUE(root->isStarted());
        EXPECT_EQ(root->flowState(), c.mState);
        EXPECT_EQ(traced(c.mpTrace), 1u);
        ASSERT_EQ(root->getChildCount(), 1u);

        FlowCoordinator* flow = c.mState == ClientFlowState::Splash
                                    ? static_cast<FlowCoordinator*>(running<SplashCoordinator>())
                                    : static_cast<FlowCoordinator*>(running<OutOfGameCoordinator>());
        ASSERT_NE(flow, nullptr);
        EXPECT_EQ(flow->getParent(), root);
        EXPECT_EQ(flow->calls().mStarts, 1u);
        EXPECT_FALSE(flow->isFinished());
        C::NavigationNode* navigation = flow->getNavigation();
        ASSERT_NE(navigation, nullptr);
        EXPECT_EQ(navigation->mpParent, &root->flowLayer());
        EXPECT_EQ(C::findNodeByName(SolvaneClientCoordinator::kFlowLayerName), &root->flowLayer());
        EXPECT_TRUE(isUnder(navigation, C::getRoot())) << "the flow's screens would be drawn";
        if (c.mState == ClientFlowState::OutOfGame) {
            // The menu is the root screen of the menus' stack.
            auto* menus = running<OutOfGameCoordinator>();
            EXPECT_EQ(navigation->getEntryCount(), 1u);
            EXPECT_EQ(navigation->topViewNode(), menus->outOfGameMC().viewController()->getView());
        } else {
            EXPECT_EQ(navigation->getEntryCount(), 0u) << "no screen is pushed";
            EXPECT_EQ(navigation->topViewNode(), nullptr);
        }
        EXPECT_FALSE(navigation->canGoBack());
        const auto* fade = dynamic_cast<const C::FadeTransition*>(navigation->getDefaultTransition());
        ASSERT_NE(fade, nullptr);
        EXPECT_EQ(fade->mPushDuration, kScreenFadeSeconds);
        EXPECT_EQ(fade->mPopDuration, kScreenFadeSeconds);

        const uint32_t updates = flow->calls().mUpdates;
        for (int i = 0; i < 5; ++i)
            application->runFrame();
        EXPECT_EQ(flow->calls().mUpdates, updates + 5);
        EXPECT_EQ(root->runningFlow(), flow) << "no flow ends by itself";
        EXPECT_EQ(root->flowState(), c.mState);
        EXPECT_FALSE(flow->isFinished());
        Kiv::GameEntry::destroyApplication();
    }
}

// The game holds the arena challenge that the side hub's options choose
// from its start to its end: without the holder the choice recorded
// nothing and the biome's request started no portal.
TEST_F(FlowStartupTest, TheGameHoldsTheArenaChallengeChoiceFromStartToShutdown)
{
    useStartup(kMenuFirst);
    ASSERT_FALSE(ArenaChallengeSelection::exists());
    ASSERT_NE(launch(), nullptr);
    EXPECT_TRUE(ArenaChallengeSelection::exists());
    EXPECT_EQ(ArenaChallengeSelection::selected(), 0u) << "nothing chosen yet";
    Kiv::GameEntry::destroyApplication();
    EXPECT_FALSE(ArenaChallengeSelection::exists());
}

// Launch URLs (the host's --launch-url) and URLs opened later go through
// the game's factory; a record is offered to the running flow. The menus
// take the game's two records and hand them to their top screen; a flow
// that takes none (the splash) leaves the coordinator keeping the newest
// record; a URL the factory does not know reaches no flow.
TEST_F(FlowStartupTest, LaunchAndOpenedUrlsReachTheRunningFlowAndStayWithTheCoordinator)
{
    struct Case {
        const char* mpWhat;
        const char* mpStartup;
        const char* mpUrl;
        uint32_t mRequests;
        uint32_t mKind;
        bool mbTaken;
    };
    const Case cases[] = {
        {"a screen link at launch, menus", kMenuFirst, "solvane://goto?screen=store&x=1", 1, DeepLinkGotoScreen::KIND,
         true},
        {"a match link at launch, menus", kMenuFirst, "solvane://dropin/?matchPIN=1234&timestamp=99", 1,
         DeepLinkJoinMatch::KIND, true},
        {"a screen link at launch, splash", "[Backend]\nbase_url=https://api.example/\n",
         "solvane://goto?screen=store&x=1", 1, DeepLinkGotoScreen::KIND, false},
        {"an unknown path", kMenuFirst, "solvane://unknown?screen=x", 0, 0, false},
        {"no scheme", kMenuFirst, "goto?screen=store", 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpWhat);
        useStartup(c.mpStartup);
        SolvaneClientMain* application = launch(c.mpUrl);
        ASSERT_NE(application, nullptr);
        SolvaneClientCoordinator* root = coordinator();
        ASSERT_NE(root, nullptr);
        auto* flow = dynamic_cast<FlowCoordinator*>(root->runningFlow());
        ASSERT_NE(flow, nullptr);
        EXPECT_EQ(flow->calls().mRequests, c.mRequests);
        const C::DeepLink* kept = root->keptRequest();
        ASSERT_EQ(kept != nullptr, c.mRequests == 1 && !c.mbTaken);
        if (kept) {
            EXPECT_TRUE(kept->isType(c.mKind));
            EXPECT_EQ(kept->mConsumed, 0);
            if (const auto* screen = dynamic_cast<const DeepLinkGotoScreen*>(kept)) {
                EXPECT_EQ(screen->mScreen, "store");
                ASSERT_EQ(screen->mParameters.size(), 2u);
            }
            if (const auto* join = dynamic_cast<const DeepLinkJoinMatch*>(kept)) {
                EXPECT_EQ(join->mMatchPin, "1234");
                EXPECT_EQ(join->mTimestamp, 99);
            }
        }

        // A URL the system opens while the game runs replaces the kept one.
        application->runFrame();
        SolvaneClientGame::current()->openUrl("solvane://goto?screen=heroes");
        EXPECT_EQ(flow->calls().mRequests, c.mRequests + 1);
        const auto* latest = dynamic_cast<const DeepLinkGotoScreen*>(root->keptRequest());
        if (root->flowState() == ClientFlowState::OutOfGame) {
            EXPECT_EQ(latest, nullptr) << "the menus took it";
        } else {
            ASSERT_NE(latest, nullptr);
            EXPECT_EQ(latest->mScreen, "heroes");
        }
        Kiv::GameEntry::destroyApplication();
    }
}

// A screen pushed over the home screen on the menus' stack, standing in for
// the menus' further screens: an opened URL naming a screen the menus do not
// open by name pops it and hands the record to the home screen, and the
// coordinator keeps nothing.
class StandInScreen {
public:
    ~StandInScreen() { C::deleteNode(mpView); }
    C::LayoutNode* getViewNode() const { return mpView; }
    bool handleDeepLink(C::DeepLink* record)
    {
        const auto* screen = dynamic_cast<const DeepLinkGotoScreen*>(record);
        mScreens.push_back(screen ? screen->mScreen : std::string("?"));
        return true;
    }

    C::LayoutNode* mpView = new C::LayoutNode();
    std::vector<std::string> mScreens;
};

TEST_F(FlowStartupTest, AnOpenedUrlTakesTheMenusHomeAndReachesTheHomeScreen)
{
    useStartup(kMenuFirst);
    SolvaneClientMain* application = launch();
    ASSERT_NE(application, nullptr);
    auto* menus = running<OutOfGameCoordinator>();
    ASSERT_NE(menus, nullptr);
    C::NavigationNode* stack = menus->outOfGameMC().navigation();
    ASSERT_NE(stack, nullptr);
    ASSERT_NE(menus->outOfGameMC().homeScreen(), nullptr);
    // The entry owns the screen and deletes it with the game's flows.
    auto* screen = pushScreen<StandInScreen>(*stack);
    ASSERT_NE(screen, nullptr);
    application->runFrame();
    EXPECT_EQ(stack->topViewNode(), screen->getViewNode());

    SolvaneClientGame::current()->openUrl("solvane://goto?screen=store");
    EXPECT_TRUE(screen->mScreens.empty());
    EXPECT_EQ(stack->getEntryCount(), 1u);
    EXPECT_EQ(menus->outOfGameMC().homeScreen()->deepLinks(), 1u);
    EXPECT_EQ(coordinator()->keptRequest(), nullptr);
    EXPECT_EQ(traced("coordinator request " + [] {
                  char kind[16];
                  std::snprintf(kind, sizeof kind, "%06x", unsigned(DeepLinkGotoScreen::KIND));
                  return std::string(kind);
              }() + " offered to the out-of-game flow: taken"),
              1u);
}

// The in-game flow follows only a request of the menus (here made on the
// started game's menus' flow, as the hero choice will make it): it runs on
// a navigation node of its own on the same flow layer, set up with the
// start-up's "Debug" "game_mode", and the menus' flow and its node are gone.
TEST_F(FlowStartupTest, TheInGameFlowFollowsOnlyTheMenusRequest)
{
    useStartup("[Debug]\ngame_mode=*GameMode_Rogue_Sewers*\nstart_in_menu=1\n");
    SolvaneClientMain* application = launch("solvane://goto?screen=store");
    ASSERT_NE(application, nullptr);
    for (int i = 0; i < 10; ++i)
        application->runFrame();
    ASSERT_EQ(coordinator()->flowState(), ClientFlowState::OutOfGame) << "the game never enters a run by itself";
    auto* menus = running<OutOfGameCoordinator>();
    ASSERT_NE(menus, nullptr);
    menus->startHero(7);
    ASSERT_EQ(coordinator()->flowState(), ClientFlowState::InGame);
    auto* game = running<InGameCoordinator>();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(coordinator()->getChildCount(), 1u);
    EXPECT_EQ(game->calls().mStarts, 1u);
    EXPECT_EQ(game->setUp().mModeName, "*GameMode_Rogue_Sewers*");
    EXPECT_EQ(game->setUp().mInputDevices, std::vector<uint32_t>{InputMap::kKeyboardDevice});
    ASSERT_NE(game->getNavigation(), nullptr);
    EXPECT_EQ(game->getNavigation()->mpParent, &coordinator()->flowLayer());
    // The menus' navigation node went with its flow; the run's view lies on
    // the same layer.
    ASSERT_EQ(game->views().size(), 1u);
    EXPECT_EQ(game->views().front()->mpParent, &coordinator()->flowLayer());
    EXPECT_EQ(coordinator()->flowLayer().getChildCount(), 2u) << "the menus' navigation node went with its flow";
    // The menus took the launch record: nothing is left for the run.
    EXPECT_EQ(game->calls().mRequests, 0u);
    EXPECT_EQ(coordinator()->keptRequest(), nullptr);
    application->runFrame();
    EXPECT_EQ(running<InGameCoordinator>(), game);
}

// A plain host start plays its match at once through the in-game flow: the
// host asks for a local game in the start mode with the saved hero at its
// first frame, the flow makes its view on the flow layer, sets the match
// up with the keyboard's device for the one player, and the game's
// delegate makes the mode's level and the hero, which ends the loading.
TEST_F(FlowStartupTest, APlainStartPlaysItsMatchThroughTheInGameView)
{
    useStartup("");
    SolvaneClientMain* application = launch();
    ASSERT_NE(application, nullptr);
    for (int i = 0; i < 3 && coordinator() && coordinator()->flowState() != ClientFlowState::InGame; ++i)
        application->runFrame();
    ASSERT_EQ(coordinator()->flowState(), ClientFlowState::InGame);
    EXPECT_EQ(traced("local session starts in *GameMode_Rogue_ChapterLoader*"), 1u);
    auto* game = running<InGameCoordinator>();
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(game->setUp().mbOnline);
    EXPECT_EQ(game->setUp().mModeName, SolvaneClientCoordinator::kChapterLoaderMode);
    EXPECT_EQ(game->setUp().mInputDevices, std::vector<uint32_t>{InputMap::kKeyboardDevice});
    ASSERT_EQ(game->views().size(), 1u);
    EXPECT_EQ(game->views().front()->mpParent, &coordinator()->flowLayer());
    EXPECT_EQ(game->loading(), 1);
    // The chapter loader's level hands the player on to the home lair a
    // tenth of a second of game time after the saved state is in (its own
    // hero, when it spawned before the hand-over, leaves with it): the
    // lair's hero ends the loading. Frames here take real time, as the
    // game's clock does.
    const std::string lair = "in-game match set up local in *GameMode_HomeLair_0*";
    for (int i = 0; i < 400 && (traced(lair) == 0 || game->loading() != 0); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        application->runFrame();
    }
    ASSERT_EQ(running<InGameCoordinator>(), game) << "the match ended by itself";
    EXPECT_NE(game->gameSession(), nullptr);
    EXPECT_EQ(traced("in-game match set up local in *GameMode_Rogue_ChapterLoader*"), 1u);
    EXPECT_EQ(traced(lair), 1u);
    EXPECT_EQ(game->loading(), 0) << "the hero never spawned";
    Kiv::Gameplay::CActor* hero = Kiv::Gameplay::ActorHelpers::getLocalPlayerActor(0);
    ASSERT_NE(hero, nullptr);
    // The hero's controller moves and frames it through the view's world
    // view (not the play camera's borrowed one), attached at each level's
    // spawn.
    namespace G = Kiv::Gameplay;
    auto* controller = G::findChild<G::CClientPlayerController>(hero);
    ASSERT_NE(controller, nullptr);
    InGameView* view = game->views().front();
    ASSERT_NE(view->getWorldView(), nullptr);
    EXPECT_EQ(controller->mpWorldView, view->getWorldView());
    EXPECT_EQ(controller->mbPlayCameraView, 0);
    EXPECT_GE(traced("in-game player controller 0 sees through the view's world view"), 1u);
    // The movement controller follows the HUD's movement joystick (the
    // match's touch listener let it go), the camera controller its aim
    // joystick, and the HUD's touch ring is inactive.
    ASSERT_NE(view->getHudMC(), nullptr);
    InGameHUDVC& controls = view->getHudMC()->getViewController();
    ASSERT_NE(controls.getMoveJoystick(), nullptr);
    EXPECT_EQ(controls.getMoveJoystick()->getListener(),
              static_cast<JoystickInputListener*>(controller->getMovementController()));
    EXPECT_EQ(controller->getMovementController()->getJoystick(), controls.getMoveJoystick());
    EXPECT_EQ(controls.getTouchListener().getJoystick(), nullptr);
    ASSERT_NE(controls.getAimJoystick(), nullptr);
    EXPECT_EQ(controls.getAimJoystick()->getListener(),
              static_cast<JoystickInputListener*>(controller->getCameraController()));
    ASSERT_NE(controls.getTouchRing(), nullptr);
    EXPECT_FALSE(controls.getTouchRing()->hasFlag(Kiv::Composite::kNodeActive));
    // The hand-over is harmless without a controller or a view, and leaves
    // the hero's controller as it was.
    const InGameHooks hooks = gameInGameHooks();
    ASSERT_NE(hooks.mpAttachPlayer, nullptr);
    auto* bare = G::componentAs<G::CActor>(G::spawnComponent(G::CActor::sTypeIndex, nullptr));
    ASSERT_NE(bare, nullptr);
    const size_t lines = gTrace.size();
    hooks.mpAttachPlayer(bare, view);
    hooks.mpAttachPlayer(nullptr, view);
    hooks.mpAttachPlayer(hero, nullptr);
    EXPECT_EQ(G::findChild<G::CClientPlayerController>(bare), nullptr);
    EXPECT_EQ(controller->mpWorldView, view->getWorldView());
    // A second hand-over of the attached hero says nothing new.
    hooks.mpAttachPlayer(hero, view);
    EXPECT_EQ(gTrace.size(), lines);
    G::freeComponentNow(bare);
    // One match, started once; each level preloads its own groups.
    EXPECT_EQ(traced("analytics event singleplayer_game_start"), 1u);
    EXPECT_EQ(traced("in-game preload done"), 2u);
    // The pause is process-wide: the first level's mode choice holds it.
    Kiv::Solvane::MenuPause::leave();
}

} // namespace
} // namespace Kiv::Solvane
