// The client coordinator: its layers, the flow decision between the splash,
// out-of-game and in-game flows, requests kept for the next flow, the
// connection-error popup and the client models' two orders.
#include "Client/App/BootConfig.h"
#include "Client/App/ClientEventKeys.h"
#include "Client/App/HostHooks.h"
#include "Client/App/Settings/ClientSettings.h"
#include "Client/App/StartupSettings.h"
#include "Client/App/SolvaneClientCoordinator.h"
#include "Client/App/SolvaneClientGamepadControllerTrackerGeneric.h"
#include "Client/App/SolvaneDeepLinks.h"
#include "Client/Flows/InGame/InGameCoordinator.h"
#include "Client/Flows/OutOfGame/OutOfGameCoordinator.h"
#include "Client/Flows/Splash/SplashCoordinator.h"
#include "Client/Helpers/ControllerCountModel.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Client/Models/AuthenticatorStartListener.h"
#include "Client/Models/SessionDriver.h"
#include "Client/Models/ClientIdentityModel.h"
#include "Client/Models/ConnectivityCheck.h"
#include "Client/Models/ConsentModel.h"
#include "Client/Models/DifficultyModel.h"
#include "Client/Models/MultiPlayerModel.h"
#include "Client/Models/MultiplayerHelpers.h"
#include "Client/Models/LoadingTips.h"
#include "Client/Models/NewsModel.h"
#include "Client/Models/ProgressionModel.h"
#include "Client/Models/PromptForReviewManager.h"
#include "Client/Models/QueueingModel.h"
#include "Client/Models/TitleConfig.h"
#include "Client/UI/Kit/BadgeTopicRegistry.h"
#include "Common/Helpers/RunCounter.h"
#include "Client/Views/HomeScreen/HomeScreenMC.h"
#include "Client/Views/Popups/SimplePopupMC.h"
#include "Client/Views/Store/StoreClientBus.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Flow/DeepLink.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivComposite/Root/Library.h"
#include "KivComposite/Root/Root.h"
#include "KivComposite/Root/RootServices.h"
#include "KivComposite/Web/WebViewHostNode.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnOne.h"
#include "KivUI/BusyOverlay.h"
#include "KivUI/Popups/PopupManager.h"
#include "KivUIML/Elements/FindMember.h"
#include "Testing/ProgramArguments.h"
#include "Testing/SourceTree.h"
#include "Testing/TempDir.h"
#include "Testing/UserSettingsFile.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;

// The trace hook is a plain function pointer without a user argument, so the lines have to be
// gathered in a global. It outlives each test, which is why SetUp clears it.
std::vector<std::string> gTrace;
// Copies the text, so nothing here depends on how long the caller's buffer lives.
void collect(const char* line) { gTrace.emplace_back(line); }

// What the client bus carries to the test.
struct Published {
    // Keeps the raw state numbers in the order they were published, so a test can compare a whole
    // run of switches, repeats included, with one expected list.
    std::vector<uint32_t> mFlows;
    uint32_t mDuplicated = 0;
    uint32_t mOutOfGameStarting = 0;
    uint32_t mInGameStarted = 0;
    std::vector<std::string> mErrors;

    // The bus hands each handler the subscriber pointer given at subscription as its first
    // argument, then the event's own arguments. A handler's parameters must therefore match what
    // is published under its key, even where a value goes unused, as the int in outOfGame.
    static void flow(void* self, uint32_t state) { static_cast<Published*>(self)->mFlows.push_back(state); }
    static void duplicated(void* self) { ++static_cast<Published*>(self)->mDuplicated; }
    static void outOfGame(void* self, int) { ++static_cast<Published*>(self)->mOutOfGameStarting; }
    static void inGame(void* self) { ++static_cast<Published*>(self)->mInGameStarted; }
    static void error(void* self, const char* text) { static_cast<Published*>(self)->mErrors.emplace_back(text); }
};

// Builds a composite root with one layout node for the coordinator to live under, and listens on
// the client bus. Tests choose their start-up settings first, then take the coordinator from
// make(), which only constructs it, or from started(), which also runs start().
class ClientCoordinatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gTrace.clear();
        HostHooks hooks;
        hooks.mpTrace = &collect;
        // Set before anything is built, so the lines written while the coordinator is constructed
        // and started are collected too.
        setHostHooks(hooks);
        C::initialize(nullptr);
        mpRoot = new C::LayoutNode();
        C::getRoot()->addChild(mpRoot, true);
        useStartup("");
        Kiv::Base::EventBus& bus = Kiv::Base::gClientEventBus;
        // The subscriptions come before a coordinator exists; otherwise the flow change that
        // start() itself publishes would be missing from mFlows.
        bus.subscribe(&mPublished, kEventClientFlowChanged, &Published::flow);
        bus.subscribe(&mPublished, kEventDuplicatedSessionDetected, &Published::duplicated);
        bus.subscribe(&mPublished, kEventOutOfGameFlowStarting, &Published::outOfGame);
        bus.subscribe(&mPublished, kEventInGameFlowStarted, &Published::inGame);
        bus.subscribe(&mPublished, kEventAnalyticsRecoverableError, &Published::error);
    }
    void TearDown() override
    {
        // The coordinator goes first, because its layers hang below mpRoot and it takes them out
        // of the root as it is destroyed. The subscriptions go next, before mPublished, which they
        // point to, dies with the fixture.
        mpCoordinator.reset();
        Kiv::Base::gClientEventBus.unsubscribeAll(&mPublished);
        C::deleteNode(mpRoot);
        C::shutdown();
        // Empty hooks take the pointer to collect out again, so code that runs between tests no
        // longer writes into gTrace.
        setHostHooks({});
        releaseBootConfigPaths();
    }
    // The start-up settings: the text of the file --config names.
    void useStartup(const std::string& text)
    {
        // A fatal assertion leaves only this function, not the test that called it: the test goes
        // on, with the failure recorded.
        ASSERT_TRUE(mDir.write("Startup.ini", text));
        mUser.use({"--config", mDir.file("Startup.ini")});
        // Has the settings read anew from the file just written. Tests rely on this while a
        // coordinator is running, as when a debug mode is switched on between two games.
        StartupSettings::reset();
    }
    // The base URL alone decides the first flow in these tests: with it started() stops at the
    // splash, without it at the menus. It has to be written before start().
    void online() { useStartup("[Backend]\nbase_url=https://api.example/\n"); }
    // Leaves the coordinator constructed but not started: no flow runs and no models exist. A test
    // should call it once, since the assignment builds the new coordinator before it destroys the
    // old one, and the two would overlap under one root.
    SolvaneClientCoordinator& make()
    {
        mpCoordinator = std::make_unique<SolvaneClientCoordinator>(mpRoot);
        return *mpCoordinator;
    }
    SolvaneClientCoordinator& started()
    {
        make().start();
        return *mpCoordinator;
    }
    template <class Flow>
    Flow* running() const
    {
        // Null when no flow runs or when another kind of flow does. Tests fetch the flow again
        // after each switch, because the earlier pointer names the flow that was left.
        return dynamic_cast<Flow*>(mpCoordinator->runningFlow());
    }
    // The save icon's bottom margin in its layer.
    int32_t saveIconBottom()
    {
        // The icon is the first item of its layer, hence record 0. A missing layout or record
        // answers -1, which can't be confused with the valid margin 0.
        auto* stack = static_cast<C::LayoutStacked*>(mpCoordinator->saveIconLayer().mpLayout);
        const C::StackedItemRecord* record = stack ? stack->getRecord(0) : nullptr;
        return record ? record->mBottom : -1;
    }
    std::vector<std::string> traceOf(const std::string& prefix) const
    {
        std::vector<std::string> lines;
        for (const std::string& line : gTrace) {
            // Searching backwards from position 0 can match only at the very start of the line, so
            // this tests for a prefix. Callers end theirs with a space where a longer first word
            // must not match.
            if (line.rfind(prefix, 0) == 0)
                lines.push_back(line);
        }
        return lines;
    }

    // Members are destroyed in reverse order, so the temporary folder, declared first, outlives
    // the settings that point into it.
    Kiv::Testing::TempDir mDir;
    Kiv::Testing::ProgramArguments mArguments;
    Kiv::Testing::UserSettingsFile mUser;
    C::LayoutNode* mpRoot = nullptr;
    std::unique_ptr<SolvaneClientCoordinator> mpCoordinator;
    Published mPublished;
};

using State = ClientFlowState;
// The numbers the bus carries for the three flows, kept as plain integers to compare with mFlows;
// flowState() is compared with the State enumerators instead.
constexpr uint32_t kSplash = 1;
constexpr uint32_t kOutOfGame = 2;
constexpr uint32_t kInGame = 3;

// Checks that the splash can be left only towards the menus, even with a game already asked for,
// and that this game isn't lost but taken at the following evaluation.
TEST_F(ClientCoordinatorTest, WithABackEndTheSplashComesFirstAndAlwaysLeadsToTheMenus)
{
    online();
    SolvaneClientCoordinator& coordinator = started();
    EXPECT_EQ(coordinator.flowState(), State::Splash);
    auto* splash = running<SplashCoordinator>();
    ASSERT_NE(splash, nullptr);
    EXPECT_FALSE(splash->isResume());
    // A game asked for during the splash waits for the menus.
    MatchInfo match;
    match.mHost = "10.0.0.2";
    // Any value but zero will do: a match without a hero would end its flow at once, as
    // OnlineGamesNeedAHero shows.
    match.mHeroHash = 5;
    Kiv::Base::gClientEventBus.publish(kEventStartOnlineGameRequested, &match);
    EXPECT_EQ(coordinator.flowState(), State::Splash);
    // Ending the flow makes the coordinator choose the next one before the call returns, so the
    // new state can be checked without a frame in between.
    splash->endFlow();
    EXPECT_EQ(coordinator.flowState(), State::OutOfGame);
    EXPECT_EQ(mPublished.mFlows, (std::vector<uint32_t>{kSplash, kOutOfGame}));
    EXPECT_EQ(mPublished.mOutOfGameStarting, 1u);
    // The next evaluation takes the game asked for.
    coordinator.evaluateFlow();
    EXPECT_EQ(coordinator.flowState(), State::InGame);
    // Finished flows are deleted in update(), so the children are counted only after a frame has
    // passed.
    coordinator.update();
    EXPECT_EQ(coordinator.getChildCount(), 1u) << "one flow at a time";
}

// Follows local games from the menus and back: the default mode, the input devices handed to the
// game, the cleared last mode and the debug override of the mode.
TEST_F(ClientCoordinatorTest, LocalGamesAndTheirEnd)
{
    SolvaneClientCoordinator& coordinator = started();
    EXPECT_EQ(coordinator.flowState(), State::OutOfGame);
    EXPECT_TRUE(coordinator.modelsCreated());
    ASSERT_NE(Kiv::UI::PopupManager::get(), nullptr);
    EXPECT_EQ(Kiv::UI::PopupManager::get()->defaultTransition()->mShowSeconds, 0.35f);
    EXPECT_EQ(Kiv::UI::PopupManager::get()->defaultTransition()->mHideSeconds, 0.2f);

    // An empty mode is the chapter loader's.
    running<OutOfGameCoordinator>()->startHero(7);
    EXPECT_EQ(coordinator.flowState(), State::InGame);
    // The set-up is read from the running flow, which shows what the game really received, not
    // only what the coordinator meant to pass.
    auto* game = running<InGameCoordinator>();
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(game->setUp().mbOnline);
    EXPECT_EQ(game->setUp().mModeName, SolvaneClientCoordinator::kChapterLoaderMode);
    // One player on the keyboard and touch.
    EXPECT_EQ(game->setUp().mInputDevices, (std::vector<uint32_t>{InputMap::kKeyboardDevice}));
    EXPECT_EQ(game->calls().mStarts, 1u);
    EXPECT_EQ(mPublished.mInGameStarted, 1u);

    // Waiting for the player to leave the results keeps the game.
    Kiv::Base::gClientEventBus.publish(kEventWaitForUserToExitPostGame);
    coordinator.evaluateFlow();
    EXPECT_EQ(coordinator.flowState(), State::InGame);
    // The end of a finished game clears the last mode; an abandoned one
    // keeps it until the menus start.
    game->endFlow(false, false);
    EXPECT_EQ(coordinator.flowState(), State::OutOfGame);
    EXPECT_EQ(coordinator.lastModeName(), "") << "cleared as the menus start";
    // The wait event and the evaluation during the game have added no entry: only the three real
    // switches, menus, game, menus, are published.
    EXPECT_EQ(mPublished.mFlows, (std::vector<uint32_t>{kOutOfGame, kInGame, kOutOfGame}));

    // Evaluating again without a change switches nothing and tells nobody.
    coordinator.evaluateFlow();
    coordinator.evaluateFlow();
    EXPECT_EQ(mPublished.mFlows.size(), 3u);

    // [Debug] "game_mode" replaces the mode of a local game.
    useStartup("[Debug]\ngame_mode=*GameMode_Rogue_Docks*\n");
    // The menus ask for the sewers, but the set-up below shows the docks: the override is applied
    // as a game starts, so a changed setting takes effect for the next game.
    running<OutOfGameCoordinator>()->startModeWithHeroes("*GameMode_Rogue_Sewers*", {1, 2});
    // The variable still names the flow of the first game, which has ended, so it has to be
    // fetched again.
    game = running<InGameCoordinator>();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->setUp().mModeName, "*GameMode_Rogue_Docks*");
    // One input device per hero: the keyboard and touch for the first, the
    // pad of its slot for the second while no pad plays for it.
    EXPECT_EQ(game->setUp().mInputDevices, (std::vector<uint32_t>{InputMap::kKeyboardDevice, 1}));
}

// A skin change names a player by index into the hero list. An index outside the list is ignored
// and must not make the list grow.
TEST_F(ClientCoordinatorTest, HeroesChangeOnlyForListedPlayers)
{
    SolvaneClientCoordinator& coordinator = started();
    running<OutOfGameCoordinator>()->startModeWithHeroes("*GameMode_Rogue_Sewers*", {1, 2});
    struct Case {
        uint32_t mPlayer;
        uint32_t mHero;
        std::vector<uint32_t> mHeroes;
    };
    // The cases run on one coordinator and build on each other. Players 2 and 7 lie outside the
    // two-hero list and leave {1, 2}; then player 1 gives {1, 9}, and player 0 gives {4, 9}.
    // Reordering the rows changes the expected lists.
    const Case cases[] = {{2, 9, {1, 2}}, {7, 9, {1, 2}}, {1, 9, {1, 9}}, {0, 4, {4, 9}}};
    for (const Case& entry : cases) {
        Kiv::Base::gClientEventBus.publish(kEventChangeVonnelSkin, entry.mPlayer, entry.mHero);
        EXPECT_EQ(coordinator.heroIds(), entry.mHeroes) << entry.mPlayer;
    }
    // No actor is no local player.
    Kiv::Base::gGameEventBus.publish(Kiv::Gameplay::kEventOnSetPlayerActor,
                                     static_cast<Kiv::Gameplay::CActor*>(nullptr));
    EXPECT_EQ(coordinator.heroIds(), (std::vector<uint32_t>{4, 9}));
}

// Runs the same match twice, first without a hero, where the flow ends before it starts anything,
// then with one, where each field has to arrive in the set-up, the coordinator's match or the user
// settings.
TEST_F(ClientCoordinatorTest, OnlineGamesNeedAHero)
{
    SolvaneClientCoordinator& coordinator = started();
    ASSERT_NE(MultiPlayerModel::get(), nullptr);
    MatchInfo match;
    match.mGameMode = "*GameMode_Rogue_Streets*";
    match.mHost = "10.0.0.2";
    match.mPort = 7777;
    match.mGameSessionId = "session";
    match.mGameSessionPin = "4321";
    match.mShortExternalId = "SX1";
    match.mExternalId = "ext-1";
    match.mMatchVisible = 3;
    match.mCrossPlay = 0;
    // Zero stands for no hero. The coordinator still switches to the in-game flow, but reports a
    // duplicated session and finishes that flow without a start.
    match.mHeroHash = 0;
    Kiv::Base::gClientEventBus.publish(kEventStartOnlineGameRequested, &match);
    EXPECT_EQ(coordinator.flowState(), State::InGame);
    EXPECT_EQ(mPublished.mDuplicated, 1u);
    ASSERT_NE(running<InGameCoordinator>(), nullptr);
    // The finished flow object still exists here, which is why it can be asked for its state; only
    // the next update() removes it.
    EXPECT_TRUE(running<InGameCoordinator>()->isFinished());
    EXPECT_EQ(running<InGameCoordinator>()->calls().mStarts, 0u);
    coordinator.update();
    EXPECT_EQ(coordinator.getChildCount(), 0u) << "the next frame deletes the finished flow";

    // With a hero the flow is set up online and the PIN is stored. (A plain
    // resume would take the online game asked for again; the hard suspend
    // forgets it with the models.)
    coordinator.onHardSuspend();
    coordinator.resume();
    // Fatal, since the second request is meant to be made from the menus; from any other state the
    // checks below would test something else.
    ASSERT_EQ(coordinator.flowState(), State::OutOfGame);
    match.mHeroHash = 0xabcd;
    // Taken before the request, so the stored time can't be smaller. The clock counts whole
    // seconds and both often fall into the same one, hence the check for greater or equal.
    const int64_t before = int64_t(std::time(nullptr));
    Kiv::Base::gClientEventBus.publish(kEventStartOnlineGameRequested, &match);
    auto* game = running<InGameCoordinator>();
    ASSERT_NE(game, nullptr);
    const InGameSetUp& setUp = game->setUp();
    EXPECT_TRUE(setUp.mbOnline);
    EXPECT_EQ(setUp.mSessionText, "session");
    EXPECT_EQ(setUp.mMatchPin, "4321");
    EXPECT_EQ(setUp.mModeName, "*GameMode_Rogue_Streets*");
    EXPECT_EQ(setUp.mServerHost, "10.0.0.2");
    EXPECT_EQ(setUp.mServerPort, 7777);
    EXPECT_FALSE(setUp.mbRejoin);
    // The match's mMatchVisible, 3, arrives in the set-up under this name.
    EXPECT_EQ(setUp.mOption, 3);
    EXPECT_EQ(coordinator.onlineMatch().mShortExternalId, "SX1");
    EXPECT_EQ(coordinator.onlineMatch().mExternalId, "ext-1");
    EXPECT_EQ(coordinator.onlineMatch().mCrossPlay, 0);
    EXPECT_EQ(setUp.mInputDevices, (std::vector<uint32_t>{InputMap::kKeyboardDevice}));
    EXPECT_EQ(setUp.mHeroId, 0xabcdu) << "the match's hero";
    // The model is fetched again instead of being kept from the top of the test, because the hard
    // suspend destroyed the first one and the resume made another.
    EXPECT_EQ(MultiPlayerModel::get()->sessionText(), "session");
    // The PIN goes to the user settings together with the time it was stored, so both keys have to
    // be checked as a pair.
    EXPECT_EQ(ClientSettings::userText("pin_ip"), "4321");
    EXPECT_GE(ClientSettings::userInt("pin_ip_ts", 0), before);
    EXPECT_EQ(game->calls().mStarts, 1u);
}

// The icon's margin depends on the number of heroes in the running game and returns to zero in the
// menus, so each round goes into a game and out again.
TEST_F(ClientCoordinatorTest, TheSaveIconClearsTheHudOfCrowdedGames)
{
    SolvaneClientCoordinator& coordinator = started();
    EXPECT_EQ(saveIconBottom(), 0);
    struct Case {
        std::vector<uint32_t> mHeroes;
        int32_t mBottom;
    };
    // The two rows lie on either side of the limit: three heroes leave the icon at 0, the fourth
    // raises it to 175.
    const Case cases[] = {{{1, 2, 3}, 0}, {{1, 2, 3, 4}, 175}};
    for (const Case& entry : cases) {
        running<OutOfGameCoordinator>()->startModeWithHeroes("*GameMode_Rogue_Sewers*", entry.mHeroes);
        ASSERT_EQ(coordinator.flowState(), State::InGame);
        EXPECT_EQ(saveIconBottom(), entry.mBottom) << entry.mHeroes.size();
        running<InGameCoordinator>()->endFlow(true, false);
        // Fatal because the next round takes the menus from running() without a null check.
        ASSERT_EQ(coordinator.flowState(), State::OutOfGame);
        EXPECT_EQ(saveIconBottom(), 0) << "the menus";
    }
    // A save shows the icon's root element and stops the three elements.
    C::Node* view = coordinator.saveIcon().getView();
    // The element is looked up in the icon's own view. Starting from mpRoot, the last check of the
    // test, finds nothing although the view hangs below it, so callers have to pass the view
    // itself.
    C::Node* root = Kiv::UI::findMemberByHash(view, SolvaneClientCoordinator::kSaveIconRoot);
    ASSERT_NE(root, nullptr);
    // Hidden first, to see the next save show it: the first start in a fresh
    // player folder saves its new save slot and shows it, a later start in
    // the same test program finds the slot there.
    root->setFlag(C::kNodeActive, false);
    Kiv::Base::gClientEventBus.publish(kEventSaveGameState);
    EXPECT_TRUE(root->isActive());
    // A null view is allowed and finds nothing.
    EXPECT_EQ(Kiv::UI::findMemberByHash(nullptr, SolvaneClientCoordinator::kSaveIconRoot), nullptr);
    EXPECT_EQ(Kiv::UI::findMemberByHash(mpRoot, SolvaneClientCoordinator::kSaveIconRoot), nullptr);
}

// A record no flow takes.
class Unwanted : public C::DeepLink {
public:
    // The base class gets the kind that identifies this record; neither the menus nor the game
    // accepts it, which makes it fit to test what happens to refused requests.
    Unwanted() : C::DeepLink(kKind) {}
    // The caller owns the copy. The tests pass records that live on the stack, so a coordinator
    // that wants to offer one later needs a copy of its own.
    C::DeepLink* clone() const override { return new Unwanted(); }
    // Worked out from the name once, as the program starts. The last check of the test below
    // prints it in hex to rebuild the expected trace line.
    static inline const uint32_t kKind = C::deepLinkKindFromName("TEST::Unwanted");
};

// Follows a refused request: it is offered to the running flow, kept as a copy, replaced by a
// later one and offered once more to the next flow, also across a hard suspend.
TEST_F(ClientCoordinatorTest, ARequestNoFlowTakesWaitsForTheNextFlow)
{
    SolvaneClientCoordinator& coordinator = started();
    auto* menus = running<OutOfGameCoordinator>();
    Unwanted first;
    Unwanted second;
    // False means that no flow took the request, not that it is lost; it is kept all the same.
    EXPECT_FALSE(coordinator.handleRequest(&first));
    EXPECT_FALSE(coordinator.handleRequest(&second));
    // Each request was offered to the running flow before it was kept.
    EXPECT_EQ(menus->calls().mRequests, 2u);
    ASSERT_NE(coordinator.keptRequest(), nullptr);
    EXPECT_NE(coordinator.keptRequest(), &second) << "a clone is kept";
    // The next switch offers the latest one, once.
    menus->startHero(1);
    auto* game = running<InGameCoordinator>();
    ASSERT_NE(game, nullptr);
    // One offer, not two: keeping the second request dropped the first. The game refuses it as
    // well, yet it isn't kept again, so a record nobody wants doesn't travel from flow to flow.
    EXPECT_EQ(game->calls().mRequests, 1u);
    EXPECT_EQ(coordinator.keptRequest(), nullptr);

    // While hard-suspended requests are only kept.
    coordinator.onHardSuspend();
    EXPECT_FALSE(coordinator.modelsCreated());
    EXPECT_EQ(Kiv::UI::PopupManager::get(), nullptr);
    EXPECT_FALSE(coordinator.handleRequest(&first));
    // The count is still the one from before the suspend, so the request went past the flow.
    EXPECT_EQ(game->calls().mRequests, 1u);
    EXPECT_NE(coordinator.keptRequest(), nullptr);
    // Without a back end the resume goes straight to the menus without
    // offering it; the local game still asked for follows at once and gets
    // it.
    coordinator.resume();
    // The hard suspend itself publishes no flow. The last two entries come from the resume, first
    // the menus and then the local game that was still asked for.
    EXPECT_EQ(mPublished.mFlows, (std::vector<uint32_t>{kOutOfGame, kInGame, kOutOfGame, kInGame}));
    ASSERT_NE(running<InGameCoordinator>(), nullptr);
    EXPECT_EQ(running<InGameCoordinator>()->calls().mRequests, 1u);
    EXPECT_EQ(coordinator.keptRequest(), nullptr);
    EXPECT_TRUE(coordinator.modelsCreated());
    // The expected line is built from the kind as at least six hex digits, padded with zeros. Only
    // the last request line is compared, the one written during the suspend.
    EXPECT_EQ(traceOf("coordinator request").back(),
              "coordinator request " + [] {
                  char text[16];
                  std::snprintf(text, sizeof text, "%06x", unsigned(Unwanted::kKind));
                  return std::string(text);
              }() + " kept while suspended");
}

// Sends four links through the root as UI events: a screen link, an unknown one, an empty one and
// a null one. Only the screen link may turn into a request to the menus.
TEST_F(ClientCoordinatorTest, DeepLinksSentThroughTheRootReachTheCoordinator)
{
    SolvaneClientCoordinator& coordinator = started();
    const std::string urls[] = {"x://goto?screen=home", "x://nothing", ""};
    for (const std::string& url : urls) {
        // The event carries its data as a pointer that isn't const, hence the cast. The strings
        // live in the array above, so the text outlasts the dispatch.
        C::Event event(gameUIEventIds().mProcessDeepLink, const_cast<char*>(url.c_str()));
        mpRoot->dispatch(event, false);
    }
    C::Event none(gameUIEventIds().mProcessDeepLink, nullptr);
    mpRoot->dispatch(none, false);
    ASSERT_EQ(coordinator.calls().size(), 2u);
    // The menus take the screen link and hand it to their top screen, the
    // home screen; the root keeps nothing.
    EXPECT_EQ(coordinator.keptRequest(), nullptr);
    // One request for four links: the unknown, empty and null ones end before they reach the flow.
    EXPECT_EQ(running<OutOfGameCoordinator>()->calls().mRequests, 1u);
    ASSERT_NE(running<OutOfGameCoordinator>()->outOfGameMC().homeScreen(), nullptr);
    EXPECT_EQ(running<OutOfGameCoordinator>()->outOfGameMC().homeScreen()->deepLinks(), 1u);
}

// Checks the countdown a resume sets up. It starts at 2 and each update() takes one frame, so a
// change that doesn't evaluate the flow by itself waits until the second frame.
TEST_F(ClientCoordinatorTest, AfterAResumeTheFlowIsEvaluatedAgainOnTheSecondFrame)
{
    online();
    SolvaneClientCoordinator& coordinator = started();
    ASSERT_EQ(coordinator.flowState(), State::Splash);
    coordinator.onHardSuspend();
    coordinator.resume();
    EXPECT_EQ(coordinator.resumeFrames(), 2);
    EXPECT_EQ(coordinator.flowState(), State::Splash);
    // A change that evaluates nothing by itself is taken on the second frame.
    Kiv::Base::gClientEventBus.publish(kEventWaitForUserToExitPostGame);
    coordinator.update();
    // The first frame only counts down; the flow must not be evaluated yet, although the event has
    // already changed what the answer would be.
    EXPECT_EQ(coordinator.flowState(), State::Splash);
    coordinator.update();
    EXPECT_EQ(coordinator.flowState(), State::InGame);
    coordinator.update();
    // The third frame changes nothing more. The splash appears once although it ran again after
    // the resume, so returning to it wasn't published as a change.
    EXPECT_EQ(mPublished.mFlows, (std::vector<uint32_t>{kSplash, kInGame}));
}

// Takes a connection error from its popup to the button that ends it. While frozen the coordinator
// remembers what is asked for but doesn't switch; only the popup's one answer lets the flows move
// again.
TEST_F(ClientCoordinatorTest, AConnectionErrorFreezesTheFlowsUntilItsButton)
{
    SolvaneClientCoordinator& coordinator = started();
    Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get();
    ASSERT_NE(popups, nullptr);
    // The home screen's start-up notice (no network here) goes first.
    popups->dismissAll();
    coordinator.onConnectionError();
    coordinator.onConnectionError();
    // The error was reported twice on purpose: a second one while frozen must add neither a popup
    // nor another analytics entry, as the counts below show.
    EXPECT_TRUE(coordinator.flowFrozen());
    ASSERT_EQ(popups->popupCount(), 1u);
    auto* popup = dynamic_cast<GenericPopup*>(popups->topPopupObject());
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->matchesId(screenTypeId<SimplePopupMC>()));
    EXPECT_EQ(popup->id(), Kiv::Base::hashFnv1a("Popup_Connection_Error"));
    EXPECT_TRUE(popup->fromTemplate());
    // In the order dismissible, closed by a tap outside, sticky. With the first two off, the
    // player can leave this popup only through its button.
    EXPECT_EQ((std::vector<bool>{popup->canDismiss(), popup->closesOnOutsideTap(), popup->isSticky()}),
              (std::vector<bool>{false, false, false}));
    SimplePopupMC* content = popup->controller();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(popup->content(), content);
    EXPECT_EQ(popup->contentView(), content->view()->getView());
    EXPECT_EQ(content->view()->layoutPath(), SimplePopupVC::kLayoutPath);
    // One answer, and no close button.
    EXPECT_FALSE(content->callback(SimplePopupMC::kYes).isEmpty());
    EXPECT_TRUE(content->callback(SimplePopupMC::kNo).isEmpty());
    EXPECT_FALSE(content->view()->isCloseAllowed());
    EXPECT_EQ(mPublished.mErrors, (std::vector<std::string>{"connection_error"}));

    // Frozen: no switch happens.
    running<OutOfGameCoordinator>()->startHero(1);
    // The request to start a game came from the running menus and would normally switch at once,
    // as in the other tests.
    EXPECT_EQ(coordinator.flowState(), State::OutOfGame);
    // The button unfreezes and resumes; the resume's direct switch dismisses
    // the popup.
    const size_t calls = coordinator.calls().size();
    // The popup is dismissed within this call, so the test reads nothing from content or popup
    // after it.
    content->onYesClicked();
    EXPECT_FALSE(coordinator.flowFrozen());
    // One more recorded call shows that the button resumes the coordinator once.
    EXPECT_EQ(coordinator.calls().size(), calls + 1);
    EXPECT_EQ(coordinator.calls().back(), "resume");
    EXPECT_EQ(popups->popupCount(), 0u);
}

// The host trace names each popup once its opener has named it (at the
// next frame, or at its dismissal when that comes first), each dismissal,
// and each screen reported to analytics; nothing once the models are gone.
TEST_F(ClientCoordinatorTest, TheTraceNamesPopupsAndReportedScreens)
{
    SolvaneClientCoordinator& coordinator = started();
    Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get();
    ASSERT_NE(popups, nullptr);
    // The home screen's start-up notice (no network here) goes first.
    popups->dismissAll();
    // Dropped only after the notice is gone, so that neither its appearance nor its dismissal
    // counts among the lines compared below.
    gTrace.clear();
    Kiv::UI::Popup* named = popups->showMessage("", "m", "ok", {}, true);
    ASSERT_NE(named, nullptr);
    named->setIdentifier("Popup_Named");
    EXPECT_EQ(traceOf("ui "), std::vector<std::string>{}) << "named only at the next frame";
    // Writes the line for the first popup, which has its identifier by now. The second one is
    // never given a name and never sees a frame while open, so both its lines come from its
    // dismissal.
    coordinator.onFrame();
    Kiv::UI::Popup* quick = popups->showMessage("", "m", "ok", {}, true);
    ASSERT_NE(quick, nullptr);
    // A null argument dismisses the popup on top, so the unnamed one goes first and the named one
    // second, which gives the order of the expected lines. The frame after that adds nothing.
    popups->dismissPopup(nullptr);
    popups->dismissPopup(nullptr);
    coordinator.onFrame();
    Kiv::Base::EventBus& bus = Kiv::Base::gClientEventBus;
    const char* screen = "Some_Screen";
    bus.publish(Kiv::Base::hashFnv1a("clientevent_AnalyticsScreenEnter"), screen);
    bus.publish(Kiv::Base::hashFnv1a("clientevent_AnalyticsScreenClosed"), screen);
    EXPECT_EQ(traceOf("ui "), (std::vector<std::string>{"ui popup presented Popup_Named",
                                                      "ui popup presented (unnamed)", "ui popup dismissed (unnamed)",
                                                      "ui popup dismissed Popup_Named", "ui screen entered Some_Screen",
                                                      "ui screen left Some_Screen"}));
    // The bus outlives the coordinator, so the event is still published, but nobody may be left to
    // write it to the trace.
    mpCoordinator.reset();
    gTrace.clear();
    bus.publish(Kiv::Base::hashFnv1a("clientevent_AnalyticsScreenEnter"), screen);
    EXPECT_EQ(traceOf("ui "), std::vector<std::string>{});
}

// Shows a choice and a message through the manager and checks that both come out as GenericPopup,
// with the options, callbacks and parent nodes that belong to their kind.
TEST_F(ClientCoordinatorTest, ThePopupFactoryMakesGenericPopupsWithTheirButtons)
{
    SolvaneClientCoordinator& coordinator = started();
    Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get();
    ASSERT_NE(popups, nullptr);
    struct Pressed {
        // A popup callback is a function with an untyped user pointer, so a static member can
        // count presses in an int of the test. The ints must live as long as a button may be
        // pressed.
        static void count(void* user) { ++*static_cast<int*>(user); }
    };
    int firsts = 0;
    int seconds = 0;
    auto* choice = dynamic_cast<GenericPopup*>(popups->showChoice(
        "title", "body", "yes", "no", {&Pressed::count, &firsts}, {&Pressed::count, &seconds}, {}));
    auto* message = dynamic_cast<GenericPopup*>(popups->showMessage("t", "m", "ok", {}, true));
    ASSERT_NE(choice, nullptr);
    ASSERT_NE(message, nullptr);
    // Gathers the three options in a fixed order, dismissible, closed by a tap outside, sticky, so
    // that each popup can be compared in one check.
    auto options = [](const GenericPopup* popup) {
        return std::vector<bool>{popup->canDismiss(), popup->closesOnOutsideTap(), popup->isSticky()};
    };
    // The choice closes on a tap outside while the message doesn't; both can be dismissed.
    EXPECT_EQ(options(choice), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(options(message), (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(choice->matchesId(screenTypeId<SimplePopupMC>()));
    EXPECT_FALSE(choice->hasFlag(C::kNodeOwnedByParent));
    EXPECT_EQ(choice->contentView()->mpParent, choice->contentHolder());
    // The message was shown after the choice and so lies above it. The manager reports the content
    // view of the top popup, not the popup itself.
    EXPECT_EQ(popups->topPopup(), message->contentView());
    EXPECT_TRUE(popups->isOnTop(screenTypeId<SimplePopupMC>()));
    // The busy overlay is the manager's, laid over the popups on the popup layer.
    ASSERT_NE(Kiv::UI::getBusyOverlay(), nullptr);
    EXPECT_EQ(Kiv::UI::getBusyOverlay()->mpParent, &coordinator.popupLayer());
    SimplePopupMC* content = choice->controller();
    ASSERT_EQ(choice->content(), content);
    EXPECT_FALSE(content->callback(SimplePopupMC::kYes).isEmpty());
    EXPECT_FALSE(content->callback(SimplePopupMC::kNo).isEmpty());
    // The second answer runs its callback and dismisses the choice once.
    content->onNoClicked();
    // Closing after an answer must do nothing more: the count of the second callback stays at 1,
    // and the first callback never runs.
    content->onCloseClicked();
    EXPECT_EQ(firsts, 0);
    EXPECT_EQ(seconds, 1);
    // A flow switch dismisses them all.
    running<OutOfGameCoordinator>()->startHero(1);
    // The message was still open at this point, so the switch had a popup to remove.
    EXPECT_EQ(popups->popupCount(), 0u);
}

// Uses make() and not started(), which shows that the constructor alone builds the layers, the
// save icon and the player view, while the flow state stays None and no models exist yet.
TEST_F(ClientCoordinatorTest, TheLayersInDrawingOrder)
{
    SolvaneClientCoordinator& coordinator = make();
    auto* stack = static_cast<C::LayoutStacked*>(mpRoot->mpLayout);
    ASSERT_NE(stack, nullptr);
    struct Layer {
        C::Node* mpNode;
        uint32_t mAlignment;
        int32_t mTop;
    };
    // The index of a row is both its record in the stacked layout and its place among the root's
    // children, and the loop checks the two together. A new layer has to be inserted at its
    // drawing position.
    const Layer layers[] = {
        {&coordinator.flowLayer(), C::ALIGN_CENTER, 0},         {&coordinator.popupLayer(), C::ALIGN_CENTER, 0},
        {&coordinator.topLayer(), C::ALIGN_CENTER, 0},          {&coordinator.saveIconLayer(), C::ALIGN_TOP_RIGHT, 100},
        {&coordinator.playerLayer(), C::ALIGN_BOTTOM_LEFT, 0},
        {C::WebViewHostNode::findInstance(), C::ALIGN_CENTER, 0},
    };
    ASSERT_NE(C::WebViewHostNode::findInstance(), nullptr);
    // Fatal, because the loop reads a record for each row and a shorter stack would have none to
    // give.
    ASSERT_EQ(stack->getItemCount(), std::size(layers));
    C::Node* child = mpRoot->mpFirstChild;
    for (uint32_t i = 0; i < std::size(layers); ++i) {
        const C::StackedItemRecord* record = stack->getRecord(i);
        EXPECT_EQ(record->mpItem->getNode(), layers[i].mpNode) << i;
        EXPECT_EQ(record->mpItem->getAlignment(), layers[i].mAlignment) << i;
        EXPECT_EQ(record->mTop, layers[i].mTop) << i;
        EXPECT_EQ(record->mLeft + record->mRight + record->mBottom, 0) << i;
        EXPECT_EQ(record->mFill, 1) << i;
        EXPECT_EQ(child, layers[i].mpNode) << "child " << i;
        // Children are walked beside the rows. A list that ends early leaves null, which fails the
        // next comparison instead of being followed.
        child = child ? child->mpNextSibling : nullptr;
    }
    EXPECT_FALSE(C::WebViewHostNode::findInstance()->isActive());
    EXPECT_EQ(C::findNodeByName("root-layer"), &coordinator.flowLayer());
    // These are the two layers aligned to a corner of the screen, where content would otherwise
    // run into the unsafe border, so both options are asked for.
    for (C::LayoutNode* layer : {&coordinator.saveIconLayer(), &coordinator.playerLayer()}) {
        ASSERT_NE(layer->mpLayout, nullptr);
        EXPECT_TRUE(layer->mpLayout->hasOption(C::kLayoutRespectSafeArea | C::kLayoutCollapseSafeArea));
    }
    EXPECT_EQ(coordinator.saveIcon().layoutPath(), SolvaneClientCoordinator::kSaveIconLayout);
    EXPECT_EQ(coordinator.saveIcon().getView()->mpParent, &coordinator.saveIconLayer());
    EXPECT_EQ(coordinator.currentPlayer().getView()->mpParent, &coordinator.playerLayer());
    EXPECT_TRUE(SolvaneClientGamepadControllerTrackerGeneric::exists());
    EXPECT_EQ(coordinator.flowState(), State::None);
    EXPECT_FALSE(coordinator.modelsCreated());

    // Everything leaves the root with the coordinator.
    mpCoordinator.reset();
    // The root node belongs to the fixture and lives on, so a layer left behind by the coordinator
    // would still be found here.
    EXPECT_EQ(mpRoot->mpFirstChild, nullptr);
    EXPECT_FALSE(SolvaneClientGamepadControllerTrackerGeneric::exists());
    // Both outcomes count as none left: the bus may have no entry under this key, or an entry with
    // no subscribers.
    const Kiv::Base::EventBus::Subscriptions* saves = Kiv::Base::gClientEventBus.find(kEventSaveGameState);
    EXPECT_TRUE(!saves || saves->mCount == 0) << "no subscription is left";
}

// Compares the trace of making and destroying the client models, in order, with a golden file, and
// checks that a second request to make them does nothing.
TEST_F(ClientCoordinatorTest, ModelsAreMadeAndDestroyedInTheirOrders)
{
    // Brings the store's bus to life before the coordinator, so that its absence after the reset
    // shows that the coordinator's end removes it too.
    StoreClientBus::getInstance();
    SolvaneClientCoordinator& coordinator = started();
    EXPECT_TRUE(QueueingModel::exists());
    // The models were already made by start(), so this call must add no line; the count of 19
    // would grow if it made any of them again.
    coordinator.createClientModels();
    EXPECT_EQ(traceOf("models make").size(), 19u) << "made once";
    // The destruction lines are written here, so the coordinator has to go before the listing is
    // put together.
    mpCoordinator.reset();
    EXPECT_FALSE(QueueingModel::exists());
    EXPECT_FALSE(StoreClientBus::exists());
    EXPECT_EQ(MultiPlayerModel::get(), nullptr);
    EXPECT_EQ(Kiv::UI::PopupManager::get(), nullptr);

    // The prefix "models " takes in both the lines for making and those for destroying, so one
    // file holds the two orders.
    std::string listing;
    for (const std::string& line : traceOf("models "))
        listing += line + "\n";
    const std::string path = Kiv::Testing::sourcePath("Client/App/Tests/Golden/client_models.txt");
    std::ifstream file(path);
    ASSERT_TRUE(file.good()) << path;
    const std::string golden((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(listing, golden) << "listing:\n" << listing;
}

// Every client model lives from the start to a hard suspend, again from the
// resume, and not after the coordinator.
TEST_F(ClientCoordinatorTest, EveryModelLivesWhileTheCoordinatorRuns)
{
    // Some models offer get() and others exists(). Lambdas without captures turn into plain
    // function pointers, so both kinds fit one table, and a new model needs only one more row.
    struct Model {
        const char* mpName;
        bool (*mpExists)();
    };
    const Model models[] = {
        {"title configuration", [] { return TitleConfig::get() != nullptr; }},
        {"region latency map", [] { return RegionLatencyMap::get() != nullptr; }},
        {"game elements registry", [] { return BadgeTopicRegistry::get() != nullptr; }},
        {"progression model", &ProgressionModel::exists},
        {"consent AnalyticsConsent", [] { return ConsentModel::get(ConsentModel::Analytics) != nullptr; }},
        {"consent DataCollectionConsent", [] { return ConsentModel::get(ConsentModel::DataCollection) != nullptr; }},
        {"connectivity check", [] { return ConnectivityCheck::get() != nullptr; }},
        {"session driver", [] { return SessionDriver::get() != nullptr; }},
        {"multiplayer helpers", &MultiplayerHelpers::exists},
        {"QueueingModel", &QueueingModel::exists},
        {"DifficultyModel", [] { return DifficultyModel::get() != nullptr; }},
        {"client identity model", [] { return ClientIdentityModel::get() != nullptr; }},
        {"identity consent record", [] { return ClientIdentityModel::consentRecord() != nullptr; }},
        {"MultiPlayerModel", [] { return MultiPlayerModel::get() != nullptr; }},
        {"NewsModel", &NewsModel::exists},
        {"LoadingTips", &LoadingTips::exists},
        {"run counter", [] { return RunCounter::get() != nullptr; }},
        {"PromptForReviewManager", &PromptForReviewManager::exists},
        {"controller count model", &ControllerCountModel::exists},
        {"authenticator start listener", &AuthenticatorStartListener::exists},
    };
    // Checks each model against the same expected state and adds the model's name and the moment
    // to a failure, since the same table is used at four points.
    auto expectAll = [&](bool alive, const char* when) {
        for (const Model& model : models)
            EXPECT_EQ(model.mpExists(), alive) << model.mpName << " " << when;
    };
    SolvaneClientCoordinator& coordinator = started();
    expectAll(true, "after start");
    // One listener after the start and again one after the resume: the driver is a new object by
    // then, and its listener must be neither missing nor added twice.
    EXPECT_EQ(SessionDriver::get()->listenerCount(), 1u) << "the start listener";
    coordinator.onHardSuspend();
    EXPECT_FALSE(coordinator.modelsCreated());
    expectAll(false, "after a hard suspend");
    coordinator.resume();
    expectAll(true, "after the resume");
    EXPECT_EQ(SessionDriver::get()->listenerCount(), 1u);
    // Destroyed by hand so that the absence of the models can still be checked inside the test;
    // the reset in TearDown then finds an empty pointer and does nothing.
    mpCoordinator.reset();
    expectAll(false, "after the coordinator");
}

} // namespace
} // namespace Kiv::Solvane
