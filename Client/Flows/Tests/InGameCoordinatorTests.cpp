// The in-game flow over a host world with recording delegates: the view and
// the loading state at start, the set-up guard, the delegate's begin, the
// loading end with the sound's ramps, the kick table, the popups, the
// connection time-out, the leave request, the close and the mode switch.
#include "Client/App/Settings/ClientSettings.h"
#include "Client/Flows/InGame/InGameCoordinator.h"
#include "Client/Flows/InGame/InGameView.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Client/Views/HomeScreen/HomeScreenTasks.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/World/WorldFrame.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Root/Library.h"
#include "KivComposite/Root/Root.h"
#include "KivComposite/Root/RootServices.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivSound/SoundLayer.h"
#include "KivUI/Popups/Popup.h"
#include "KivUI/Popups/PopupManager.h"
#include "Testing/LogCapture.h"
#include "Testing/RecordingPopup.h"
#include "Testing/RecordingSessionDelegate.h"
#include "Testing/Scenarios/RoleWorld.h"
#include "Testing/ShippedData.h"
#include "Testing/UserSettingsFile.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace B = Kiv::Base;
namespace C = Kiv::Composite;
namespace G = Kiv::Gameplay;
using B::hashFnv1a;

// frames() advances the world and the composite tree by this same step, so a wait in seconds
// becomes a frame count by multiplying by 60: 26 s is 1560 frames.
constexpr float kFrame = 1.0f / 60.0f;

// What the delegates and the analytics sender saw.
struct Record {
    // One list takes lines from the hooks and from the session delegate, so comparing it checks
    // the order between them too, as in "local 1", then "start" with the mode, then "begin".
    std::vector<std::string> mCalls;
    // Each entry is the event's name followed by its parameter keys. The values are dropped, so a
    // measured time such as gameplay_session_time cannot make a comparison vary.
    std::vector<std::string> mAnalytics;
    // One entry per finished call, holding the two result flags as text: "1 0" is the first flag
    // set and the second clear. A second call would add a second entry, so comparing the whole
    // list also catches a repeat.
    std::vector<std::string> mFinished;
    // Each attach of a spawned local player: the actor and the view.
    std::vector<std::pair<G::CActor*, InGameView*>> mAttached;
    // The hero of each online match made.
    std::vector<uint32_t> mOnlineHeroes;
    // What every delegate answers to an authority question. It is read at the time of the call, so
    // a test sets it before it starts the flow.
    bool mbAuthority = true;
};
// The hooks are plain function pointers without a context argument, so they find the running
// test's record here. SetUp points it at the fixture's record before a flow exists, and TearDown
// clears it after the flow is gone; a hook that ran outside that span would dereference null.
Record* gRecord = nullptr;

// Adds two answers to the recording delegate: the start of the connection is logged as "begin",
// and authority follows the record's switch.
class Delegate : public Kiv::Testing::RecordingSessionDelegate {
public:
    // The base class gets the address of the same call list, which keeps its lines in sequence
    // with those of the hooks. The record has to outlive the delegate for that reason.
    Delegate() : RecordingSessionDelegate(&gRecord->mCalls) {}
    void startConnection() override { gRecord->mCalls.push_back("begin"); }
    int32_t hasAuthority(int32_t, uint32_t, uint32_t) override { return gRecord->mbAuthority ? 1 : 0; }
};

G::GameSessionDelegate* makeLocal(const std::vector<uint32_t>& devices)
{
    // The number of devices goes into the line, so a local match with one device reads "local 1".
    gRecord->mCalls.push_back("local " + std::to_string(devices.size()));
    return new Delegate();
}
G::GameSessionDelegate* makeOnline(const InGameOnlineMatch& match)
{
    gRecord->mCalls.push_back("online " + match.mHost + ":" + std::to_string(match.mPort));
    // The hero is kept apart from the call line, so the tests that compare call lines do not
    // depend on it.
    gRecord->mOnlineHeroes.push_back(match.mHeroId);
    return new Delegate();
}
void leave(G::GameSessionDelegate*) { gRecord->mCalls.push_back("leave"); }
void attachPlayer(G::CActor* actor, InGameView* view) { gRecord->mAttached.emplace_back(actor, view); }
void analytics(const char* name, const Kiv::Services::AnalyticsParams& params)
{
    // Builds one line from the name and the keys in the order the parameters yield them: two
    // players at the end of a couch match give "couchcoop_game_end gameplay_session_time
    // num_players".
    std::string line = name;
    for (const auto& [key, value] : params)
        line += " " + key;
    gRecord->mAnalytics.push_back(line);
}
void onFinished(void*, void* argument)
{
    // The flow passes its result as an untyped pointer. The flags are turned into text during the
    // call, so nothing here relies on the result living on afterwards.
    const auto* result = static_cast<InGameResult*>(argument);
    gRecord->mFinished.push_back(std::to_string(result->mFlag1) + " " + std::to_string(result->mFlag2));
}

// Runs a real flow in a host world with a composite root, an input map and a popup manager, and
// replaces the game's side with the hooks above. A test starts a flow, moves time on with
// frames(), publishes bus events as the game would, and reads the record.
class InGameCoordinatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first because hooks and delegates write through it from the moment a flow starts.
        gRecord = &mRecord;
        // The guard is static and outlasts a flow. Left over from an earlier test, it could refuse
        // this test's first set-up, because the frame number starts again at 100.
        InGameCoordinator::resetSetUpGuardForTests();
        HomeScreenTasks::clear();
        mWorld.emplace(GameRole::kHost, Kiv::Testing::RoleWorldOptions{});
        ASSERT_TRUE(mWorld->ready());
        // The composite library has to be up before the popup manager and the layer, which both
        // hang from its root.
        C::initialize(nullptr);
        mpInput = InputMap::create();
        mpPopups = Kiv::UI::createPopupManager(C::getRoot());
        // Popups made through this factory record their title, message and buttons, so a test can
        // read the texts and run a button's action without drawing or input.
        mpPopups->setTemplateFactory(Kiv::Testing::RecordingPopup::factory());
        mpLayer = new C::LayoutNode();
        C::getRoot()->addChild(mpLayer, true);
        // The first frames(1) of a test therefore runs frame 101.
        mFrame = 100;
        setFrame();
    }
    void TearDown() override
    {
        // The flow goes first, while the popups, the input map, its parent layer and the world
        // still exist. Its destruction can still send the match's end analytics through gRecord,
        // which is why the record is cleared further down.
        delete mpFlow;
        mpFlow = nullptr;
        Kiv::UI::destroyPopupManager();
        InputMap::destroy();
        C::deleteNode(mpLayer);
        C::shutdown();
        mWorld.reset();
        HomeScreenTasks::clear();
        gRecord = nullptr;
        // Most tests do not load texts, so the localisation is shut down just for those that
        // started it.
        if (mbStrings)
            B::Localization::shutdown();
    }
    // Publishes the current frame number and step to the world without changing mFrame. The set-up
    // guard and the delegate's start frame are compared with this number.
    void setFrame() { G::beginWorldFrame(16, 16, mFrame, kFrame, kFrame); }
    // The shipped English texts, for the popups' bodies and buttons.
    void loadShippedStrings()
    {
        std::string hashed;
        std::string strings;
        B::Localization::init();
        // Set before the first assertion, so that TearDown shuts the localisation down even when
        // mounting or reading the data fails and this helper returns early.
        mbStrings = true;
        ASSERT_TRUE(Kiv::Testing::mountShippedData());
        ASSERT_TRUE(Kiv::Testing::readShippedFile("build://Localization/english.strings", hashed, strings));
        ASSERT_TRUE(B::Localization::loadTable("english", strings.data(), uint32_t(strings.size()), true));
        B::Localization::setDefaultTable("english");
    }
    // Builds a flow with all five hooks set and the finished callback attached. The flow is
    // neither set up nor started yet; the start helpers do both.
    InGameCoordinator* make()
    {
        InGameHooks hooks;
        hooks.mpMakeLocal = &makeLocal;
        hooks.mpMakeOnline = &makeOnline;
        hooks.mpLeave = &leave;
        hooks.mpAttachPlayer = &attachPlayer;
        hooks.mpAnalytics = &analytics;
        return new InGameCoordinator(mpLayer, C::Callable::fromFunction(&onFinished, nullptr), hooks);
    }
    void startLocal(std::vector<uint32_t> devices = {0})
    {
        // The pointer is overwritten without a delete, so a test that starts a second flow deletes
        // the first one itself; TearDown frees just the last.
        mpFlow = make();
        mpFlow->setUpLocal("*GameMode_Rogue_Tutorial*", devices);
        mpFlow->start();
    }
    void startOnline(uint32_t hero = 0)
    {
        mpFlow = make();
        mpFlow->setUpOnline("session", "1234", "*GameMode_Arena*", "10.0.0.2", 7777, false, 0, 1);
        // Has to follow the set-up, because setUpOnline puts the hero back to 0.
        mpFlow->setOnlineHero(hero);
        mpFlow->start();
    }
    // One frame: the frame number, the flow's update, the composite update.
    void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            // The number moves before the flow's update, so the flow compares its guard and start
            // frame with the new frame. Starting from 100, frames(3) gives the flow updates at
            // 101, 102 and 103.
            ++mFrame;
            // The null check allows a test to let frames pass after it has deleted its flow, which
            // shows that nothing left pending calls back.
            setFrame();
            if (mpFlow)
                mpFlow->update();
            G::updateWorld();
            C::update(kFrame);
        }
    }
    void sendLeaveRequest()
    {
        // The request travels as a composite event sent at the first view, the way the in-game
        // screen would raise it, so the flow needs a view at this point. The flow's handler runs
        // inside this call.
        C::Event event(C::eventIdFromName(InGameCoordinator::kLeaveMatchEvent), nullptr);
        mpFlow->views().front()->sendEvent(event, false);
    }

    Kiv::Testing::UserSettingsFile mUser;
    Record mRecord;
    std::optional<Kiv::Testing::RoleWorld> mWorld;
    InputMap* mpInput = nullptr;
    Kiv::UI::PopupManager* mpPopups = nullptr;
    C::LayoutNode* mpLayer = nullptr;
    // Owned by the fixture and freed by hand. A test that deletes it early sets it to null, which
    // keeps TearDown and frames() from touching a dead flow.
    InGameCoordinator* mpFlow = nullptr;
    bool mbStrings = false;
    uint64_t mFrame = 0;
};

// Notes each loading state together with whether an in-game view is in the tree at that moment,
// which makes the order of the event and the view's creation visible.
struct LoadingProbe {
    std::vector<std::string> mLines;
    static void onLoading(void* self, int32_t state)
    {
        auto* probe = static_cast<LoadingProbe*>(self);
        // The lookup happens inside the event, so "loading 1 view 0" means the state was published
        // before the view existed.
        probe->mLines.push_back("loading " + std::to_string(state) + " view " +
                                (C::findNodeByName(InGameView::kNodeName) ? "1" : "0"));
    }
};

TEST_F(InGameCoordinatorTest, StartPublishesLoadingBeforeTheViewAndMutesTheSound)
{
    LoadingProbe probe;
    B::gClientEventBus.subscribe(&probe, InGameCoordinator::kLoadingStateChanged, &LoadingProbe::onLoading);
    startLocal();
    // The bus holds the address of a local object, so the subscription ends before the assertions
    // that could leave the test early.
    B::gClientEventBus.unsubscribeAll(&probe);
    EXPECT_EQ(probe.mLines, (std::vector<std::string>{"loading 1 view 0"}));
    ASSERT_EQ(mpFlow->views().size(), 1u);
    InGameView* view = mpFlow->views().front();
    EXPECT_EQ(view->mpParent, mpLayer);
    // The layer is the view's parent but does not own it, so the view's lifetime stays with the
    // flow, which can hand it on to a following match.
    EXPECT_FALSE(view->hasFlag(C::kNodeOwnedByParent));
    EXPECT_EQ(mpFlow->loading(), 1);
    EXPECT_TRUE(Kiv::Sound::isMuted());
    EXPECT_FLOAT_EQ(Kiv::Sound::masterRampTarget(), 0.0f);
    EXPECT_FLOAT_EQ(Kiv::Sound::masterRampSeconds(), 0.5f);
    EXPECT_EQ(mRecord.mAnalytics, (std::vector<std::string>{"singleplayer_game_start"}));
    EXPECT_FALSE(mpInput->multiplePlayers());
}

TEST_F(InGameCoordinatorTest, AnalyticsAndCouchCoopFollowThePlayers)
{
    struct Case {
        std::vector<uint32_t> mDevices;
        const char* mStart;
        const char* mEnd;
        bool mbMultiplayer;
    };
    // One device counts as single player and sends no player count; two devices count as couch
    // co-op, switch the input map to several players and add num_players to both events.
    const Case cases[] = {
        {{0}, "singleplayer_game_start", "singleplayer_game_end gameplay_session_time", false},
        {{0, 5}, "couchcoop_game_start num_players", "couchcoop_game_end gameplay_session_time num_players", true},
    };
    for (const Case& c : cases) {
        mRecord.mAnalytics.clear();
        InGameCoordinator::resetSetUpGuardForTests();
        startLocal(c.mDevices);
        EXPECT_EQ(mpInput->multiplePlayers(), c.mbMultiplayer);
        // Destroying the flow is what sends the end event, so the comparison has to come after it.
        delete mpFlow;
        mpFlow = nullptr;
        EXPECT_EQ(mRecord.mAnalytics, (std::vector<std::string>{c.mStart, c.mEnd}));
    }
}

TEST_F(InGameCoordinatorTest, TheDelegateBeginsAtTheThirdFrameAndTheSpawnEndsLoading)
{
    startLocal();
    frames(1);
    ASSERT_NE(mpFlow->gameSession(), nullptr);
    EXPECT_EQ(mRecord.mCalls, (std::vector<std::string>{"local 1", "start *GameMode_Rogue_Tutorial* "}));
    // The set-up ran in frame 101, so the start frame is 103. The delegate begins once the number
    // has gone past it: frames 102 and 103 do nothing and 104 begins. Zero afterwards means that
    // no start is pending.
    EXPECT_EQ(mpFlow->delegateStartFrame(), mFrame + 2);
    // While a session runs the guard holds the largest value, so no frame number can reach it; the
    // teardown replaces it with a real frame.
    EXPECT_EQ(InGameCoordinator::setUpGuard(), UINT64_MAX);
    frames(2);
    EXPECT_EQ(mRecord.mCalls.size(), 2u) << "not before the frame number has passed it";
    frames(1);
    EXPECT_EQ(mRecord.mCalls.back(), "begin");
    EXPECT_EQ(mpFlow->delegateStartFrame(), 0u);

    LoadingProbe probe;
    B::gClientEventBus.subscribe(&probe, InGameCoordinator::kLoadingStateChanged, &LoadingProbe::onLoading);
    // Even a spawn without an actor ends the loading. The view is already in the tree by now,
    // hence "view 1" in the probe's line.
    B::gGameEventBus.publish(hashFnv1a("gameEvent_onLocalPlayerActorSpawn"), static_cast<G::CActor*>(nullptr));
    B::gClientEventBus.unsubscribeAll(&probe);
    EXPECT_EQ(probe.mLines, (std::vector<std::string>{"loading 0 view 1"}));
    ASSERT_EQ(mpFlow->views().size(), 1u);
    EXPECT_EQ(mpFlow->views().front()->hudPlayer(0), nullptr) << "no actor: the HUD keeps its players";
    // A local player's hero: the HUD of its slot follows it.
    auto* hero = G::componentAs<G::CActor>(G::spawnComponent(G::CActor::sTypeIndex, nullptr));
    ASSERT_NE(hero, nullptr);
    G::ActorHelpers::setLocalPlayerActor(hero, 0, 0);
    B::gGameEventBus.publish(hashFnv1a("gameEvent_onLocalPlayerActorSpawn"), hero);
    EXPECT_EQ(mpFlow->views().front()->hudPlayer(0), hero);
    // Takes the hero out of the local slots before the world that holds it is torn down.
    G::ActorHelpers::clearLocalPlayers();
    EXPECT_EQ(mpFlow->loading(), 0);
    EXPECT_FALSE(Kiv::Sound::isMuted());
    EXPECT_FLOAT_EQ(Kiv::Sound::masterRampTarget(), ClientSettings::soundVolume());
    EXPECT_FLOAT_EQ(Kiv::Sound::masterRampSeconds(), 1.0f);
}

// The spawned local player is handed to the game's side with each view, so
// its controller sees through the view's world view: only at the spawn, only
// for an actor that is a local player, and not again after the match's views
// are gone.
TEST_F(InGameCoordinatorTest, TheSpawnAttachesTheLocalPlayerToTheView)
{
    startLocal();
    // Runs frames 101 to 104, so the match is set up and its delegate has begun before the first
    // spawn.
    frames(4);
    ASSERT_EQ(mpFlow->views().size(), 1u);
    InGameView* view = mpFlow->views().front();
    EXPECT_TRUE(mRecord.mAttached.empty()) << "attached before the spawn";
    // A real actor without a local slot. Together with the null actor it shows that being spawned
    // is not enough to be attached.
    auto* stranger = G::componentAs<G::CActor>(G::spawnComponent(G::CActor::sTypeIndex, nullptr));
    ASSERT_NE(stranger, nullptr);
    B::gGameEventBus.publish(hashFnv1a("gameEvent_onLocalPlayerActorSpawn"), static_cast<G::CActor*>(nullptr));
    B::gGameEventBus.publish(hashFnv1a("gameEvent_onLocalPlayerActorSpawn"), stranger);
    EXPECT_TRUE(mRecord.mAttached.empty()) << "no local player: nothing to attach";
    auto* hero = G::componentAs<G::CActor>(G::spawnComponent(G::CActor::sTypeIndex, nullptr));
    ASSERT_NE(hero, nullptr);
    G::ActorHelpers::setLocalPlayerActor(hero, 0, 0);
    B::gGameEventBus.publish(hashFnv1a("gameEvent_onLocalPlayerActorSpawn"), hero);
    EXPECT_EQ(mRecord.mAttached, (std::vector<std::pair<G::CActor*, InGameView*>>{{hero, view}}));
    // The match closed: its views are gone and a late spawn reaches no one.
    B::gGameEventBus.publish(hashFnv1a("gameEvent_onCloseGame"));
    frames(2);
    B::gGameEventBus.publish(hashFnv1a("gameEvent_onLocalPlayerActorSpawn"), hero);
    EXPECT_EQ(mRecord.mAttached.size(), 1u);
    G::ActorHelpers::clearLocalPlayers();
}

TEST_F(InGameCoordinatorTest, ASetUpWithinThreeFramesOfATeardownIsRefusedThenRetried)
{
    startLocal();
    frames(1);
    ASSERT_NE(mpFlow->gameSession(), nullptr);
    B::gGameEventBus.publish(hashFnv1a("gameEvent_onCloseGame"));
    EXPECT_EQ(mRecord.mFinished, (std::vector<std::string>{"0 0"}));
    EXPECT_EQ(mpFlow->gameSession(), nullptr);
    // The close happens in frame 101, so a new set-up has to wait for frame 104.
    EXPECT_EQ(InGameCoordinator::setUpGuard(), mFrame + 3);
    delete mpFlow;
    mpFlow = nullptr;
    // Updates the world without raising the frame number, so the whole distance to the guard is
    // still ahead of the next flow.
    G::updateWorld();

    startLocal();
    // Frames 102 and 103 are refused. The flow tries again at each update, and frame 104 passes
    // because reaching the guard is enough.
    frames(2);
    EXPECT_EQ(mpFlow->gameSession(), nullptr) << "frames +1 and +2 are below the guard";
    frames(1);
    EXPECT_NE(mpFlow->gameSession(), nullptr);
}

TEST_F(InGameCoordinatorTest, CloseGameFinishesOnlyBeforeThePostState)
{
    startLocal();
    frames(1);
    std::vector<std::string> waits;
    struct Probe {
        static void onWait(void* self) { static_cast<std::vector<std::string>*>(self)->push_back("wait"); }
    };
    B::gClientEventBus.subscribe(&waits, hashFnv1a("clientevent_onWaitForUserToExitPostGame"), &Probe::onWait);
    B::gGameEventBus.publish(hashFnv1a("gameEvent_onMatchStatePost"));
    B::gClientEventBus.unsubscribeAll(&waits);
    EXPECT_EQ(waits.size(), 1u);
    EXPECT_TRUE(mpFlow->isPostMatch());
    // The same event ended the match in the test before this one. After the post state it leaves
    // both the session and the finished list untouched, since the player is still to leave the
    // post-game screen.
    B::gGameEventBus.publish(hashFnv1a("gameEvent_onCloseGame"));
    EXPECT_TRUE(mRecord.mFinished.empty());
    EXPECT_NE(mpFlow->gameSession(), nullptr);
}

// The hero chosen for an online match reaches the match's delegate; a
// later set-up forgets it.
TEST_F(InGameCoordinatorTest, TheOnlineHeroReachesTheMatch)
{
    startOnline(0x77);
    EXPECT_EQ(mpFlow->setUp().mHeroId, 0x77u);
    frames(1);
    ASSERT_NE(mpFlow->gameSession(), nullptr);
    EXPECT_EQ(mRecord.mOnlineHeroes, (std::vector<uint32_t>{0x77}));
    mpFlow->setUpOnline("session", "1234", "*GameMode_Arena*", "10.0.0.2", 7777, false, 0, 1);
    EXPECT_EQ(mpFlow->setUp().mHeroId, 0u);
}

TEST_F(InGameCoordinatorTest, OnlyAnOnlineMatchsPostStateCountsAFinishedMultiplayerMatch)
{
    struct Case {
        bool mbOnline;
        int32_t mAdded;
    };
    for (const Case& c : {Case{true, 1}, Case{false, 0}}) {
        InGameCoordinator::resetSetUpGuardForTests();
        if (c.mbOnline)
            startOnline();
        else
            startLocal();
        frames(1);
        ASSERT_NE(mpFlow->gameSession(), nullptr) << c.mbOnline;
        // The count is a stored setting that carries over from case to case, so the check is on
        // the difference and not on a fixed value.
        const int32_t before = ClientSettings::multiplayerMatchesFinished();
        B::gGameEventBus.publish(hashFnv1a("gameEvent_onMatchStatePost"));
        EXPECT_EQ(ClientSettings::multiplayerMatchesFinished(), before + c.mAdded) << c.mbOnline;
        EXPECT_TRUE(mpFlow->isPostMatch());
        delete mpFlow;
        mpFlow = nullptr;
        G::updateWorld();
    }
}

TEST_F(InGameCoordinatorTest, TheKickTable)
{
    // One row per kick reason. The level is compared just in rows with a log line; rows without
    // one check that no line beginning "Kick from server" appears.
    struct Case {
        uint8_t mReason;
        B::LogLevel mLevel;
        const char* mLine; // null: none
        bool mbPopup;
        bool mbHomeTasks;
        const char* mFinished; // after the popup's button when there is one
        const char* mpBody;    // the popup's shipped English body; null: none
    };
    // Reasons 1, 55 and 101 finish at once, the others after the popup's button. Reason 3 alone
    // sets the second flag. Reason 101 shows nothing in the match but queues two tasks for the
    // home screen, and 55 stands for a reason outside the table: silent, with "0 0".
    const Case cases[] = {
        {1, B::kLogDebug, nullptr, false, false, "1 0", nullptr},
        {2, B::kLogNotice, "Kick from server because of AFK timeout", true, false, "1 0", "You were removed from the match for being idle too long."},
        {3, B::kLogWarning, "Kick from server because of another device logged in for this account.", true, false,
         "1 1", "This account signed in on another device, so this match was left."},
        {4, B::kLogError, "Kick from server because it was full.", true, false, "1 0", "The match is full."},
        {6, B::kLogError, "Kick from server because Host has left the game.", true, false, "1 0", "The host has left the game."},
        {7, B::kLogDebug, nullptr, true, false, "1 0", "You were removed from the match."},
        {8, B::kLogDebug, nullptr, true, false, "1 0", "The connection to the match was lost."},
        {9, B::kLogDebug, nullptr, true, false, "1 0", "The connection to the match was lost."},
        {100, B::kLogError, "Kick from server because of invalid inventory.", true, false, "1 0", "Your inventory could not be checked, so you were removed from the match."},
        {101, B::kLogError, "Kick from server because of duplicated character.", false, true, "0 0", nullptr},
        {55, B::kLogDebug, nullptr, false, false, "0 0", nullptr},
    };
    loadShippedStrings();
    for (const Case& c : cases) {
        mRecord.mFinished.clear();
        HomeScreenTasks::clear();
        InGameCoordinator::resetSetUpGuardForTests();
        startOnline();
        frames(1);
        ASSERT_NE(mpFlow->gameSession(), nullptr) << int(c.mReason);
        // Created after the start, so it holds what the kick logs and not the set-up's lines. It
        // takes all levels because the expected ones run from notice to error.
        Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
        // No peer is registered and the delegate answers that it has authority, so a leave for
        // this unknown id still acts on the flow.
        B::gGameEventBus.publish(hashFnv1a("gameEvent_onPlayerLeave"), "peer-uuid", static_cast<const uint64_t*>(nullptr),
                                 c.mReason);
        if (c.mLine)
            EXPECT_EQ(log.countExact(c.mLevel, c.mLine), 1u) << int(c.mReason);
        else
            EXPECT_FALSE(log.contains("Kick from server")) << int(c.mReason);
        Kiv::UI::Popup* top = mpPopups->topPopupObject();
        if (c.mbPopup) {
            ASSERT_NE(top, nullptr) << int(c.mReason);
            EXPECT_EQ(top->id(), hashFnv1a("Popup_Player_Kicked"));
            EXPECT_TRUE(mpFlow->isKicked());
            EXPECT_TRUE(mRecord.mFinished.empty()) << "the popup waits for its button";
            Kiv::Testing::RecordedPopupContent* shown = Kiv::Testing::RecordingPopup::top();
            ASSERT_NE(shown, nullptr) << int(c.mReason);
            EXPECT_EQ(shown->mTitle, "") << int(c.mReason);
            EXPECT_EQ(shown->mMessage, c.mpBody) << int(c.mReason);
            EXPECT_EQ(shown->mButtons[0].mLabel, "Continue") << int(c.mReason);
            // A disconnect after the kick is ignored.
            B::gGameEventBus.publish(hashFnv1a("gameEvent_onMatchDisconnect"));
            EXPECT_NE(mpFlow->gameSession(), nullptr);
            Kiv::Testing::RecordedPopupContent* content = Kiv::Testing::RecordingPopup::top();
            // Runs what a press of the first button would run. This ends the session and adds the
            // finished entry that the row expects.
            content->mButtons[0].mAction();
            EXPECT_EQ(mpFlow->gameSession(), nullptr);
        } else {
            EXPECT_EQ(top, nullptr) << int(c.mReason);
        }
        EXPECT_EQ(mRecord.mFinished, (std::vector<std::string>{c.mFinished})) << int(c.mReason);
        const std::vector<std::string> tasks =
            c.mbHomeTasks ? std::vector<std::string>{"ShowErrorPopup", "OpenMPScreen"} : std::vector<std::string>{};
        EXPECT_EQ(HomeScreenTasks::names(), tasks) << int(c.mReason);
        // Clears the popup so the next row starts with an empty stack; a row that expects none
        // checks for exactly that.
        mpPopups->dismissAll();
        delete mpFlow;
        mpFlow = nullptr;
        G::updateWorld();
    }
}

TEST_F(InGameCoordinatorTest, AKickForAnotherDevicesSignInMarksEveryLaterFinishedCall)
{
    startOnline();
    frames(1);
    B::gGameEventBus.publish(hashFnv1a("gameEvent_onPlayerLeave"), "peer-uuid", static_cast<const uint64_t*>(nullptr),
                             uint8_t(3));
    EXPECT_TRUE(mpFlow->isSignedInElsewhere());
    // The popup goes without its button; the close that follows carries the
    // flag all the same.
    mpPopups->dismissAll();
    B::gGameEventBus.publish(hashFnv1a("gameEvent_onCloseGame"));
    EXPECT_EQ(mRecord.mFinished, (std::vector<std::string>{"0 1"}));
}

TEST_F(InGameCoordinatorTest, ALeaveForAnotherOnlinePeerChangesNothing)
{
    // Set before the start, so that the flow does not get the default answer. Without authority
    // and with a known local peer, a leave is matched against that peer's id.
    mRecord.mbAuthority = false;
    startOnline();
    frames(1);
    ASSERT_NE(mpFlow->gameSession(), nullptr);
    G::PeerInfo local;
    local.mUuid = "local-uuid";
    local.mbIsLocal = true;
    ASSERT_TRUE(G::PeerInfoManager::addPeer(41, local));
    ASSERT_NE(G::PeerInfoManager::localPeer(), nullptr);
    // One reason of each kind from the kick table: finish at once, popup, home screen tasks, and
    // unknown. Each would leave a trace if the leave were taken for the local player's.
    for (uint8_t reason : {uint8_t(1), uint8_t(2), uint8_t(101), uint8_t(55)}) {
        Kiv::Testing::LogCapture log;
        B::gGameEventBus.publish(hashFnv1a("gameEvent_onPlayerLeave"), "other-uuid", static_cast<const uint64_t*>(nullptr),
                                 reason);
        EXPECT_NE(mpFlow->gameSession(), nullptr) << int(reason);
        EXPECT_EQ(mpPopups->popupCount(), 0u) << int(reason);
        EXPECT_FALSE(mpFlow->isKicked()) << int(reason);
        EXPECT_FALSE(log.contains("Kick from server")) << int(reason);
        EXPECT_TRUE(HomeScreenTasks::names().empty()) << int(reason);
    }
    EXPECT_TRUE(mRecord.mFinished.empty());
    // The local peer's own leave acts.
    B::gGameEventBus.publish(hashFnv1a("gameEvent_onPlayerLeave"), "local-uuid", static_cast<const uint64_t*>(nullptr),
                             uint8_t(55));
    EXPECT_EQ(mRecord.mFinished, (std::vector<std::string>{"0 0"}));
    G::PeerInfoManager::removeAll();
}

TEST_F(InGameCoordinatorTest, AnOnlineMatchsSlotTwoActorWritesNoInputDevice)
{
    startOnline();
    frames(1);
    ASSERT_EQ(mpFlow->localInputDevices(), (std::vector<int32_t>{1}));
    auto* actor = G::componentAs<G::CActor>(G::spawnComponent(G::CActor::sTypeIndex, nullptr));
    ASSERT_NE(actor, nullptr);
    G::ActorHelpers::setLocalPlayerActor(actor, 2, 5);
    ASSERT_EQ(G::ActorHelpers::getLocalSlotOfActor(actor), 2);
    // The list holds one entry online: slot 2 lies past it (ASan).
    B::gGameEventBus.publish(hashFnv1a("gameEvent_onSetPlayerActor"), actor);
    B::gGameEventBus.publish(hashFnv1a("gameEvent_onLocalPlayerActorSpawn"), actor);
    EXPECT_EQ(mpFlow->localInputDevices(), (std::vector<int32_t>{1}));
    EXPECT_EQ(mpFlow->loading(), 0) << "the spawn still ends the loading";
    // Slot 0 of the same list is written.
    G::ActorHelpers::clearLocalPlayers();
    G::ActorHelpers::setLocalPlayerActor(actor, 0, 5);
    B::gGameEventBus.publish(hashFnv1a("gameEvent_onSetPlayerActor"), actor);
    EXPECT_EQ(mpFlow->localInputDevices(), (std::vector<int32_t>{5}));
    G::ActorHelpers::clearLocalPlayers();
}

TEST_F(InGameCoordinatorTest, ADisconnectEndsTheMatchSilentlyUnlessInThePostState)
{
    for (bool post : {false, true}) {
        InGameCoordinator::resetSetUpGuardForTests();
        startOnline();
        frames(1);
        if (post)
            B::gGameEventBus.publish(hashFnv1a("gameEvent_onMatchStatePost"));
        B::gGameEventBus.publish(hashFnv1a("gameEvent_onMatchDisconnect"));
        // Outside the post state the disconnect drops the session at once, yet calls no finished
        // callback and shows no popup. In the post state the session stays.
        EXPECT_EQ(mpFlow->gameSession() != nullptr, post);
        EXPECT_TRUE(mRecord.mFinished.empty());
        EXPECT_EQ(mpPopups->popupCount(), 0u);
        delete mpFlow;
        mpFlow = nullptr;
        frames(1);
    }
}

TEST_F(InGameCoordinatorTest, TheDisconnectedPopupsButtonsFinishInterrupted)
{
    loadShippedStrings();
    // The second button has no label, but its action is set and has to lead to the same result, so
    // both are run, each on a fresh flow.
    for (int button : {0, 1}) {
        mRecord.mFinished.clear();
        InGameCoordinator::resetSetUpGuardForTests();
        startOnline();
        frames(1);
        B::gGameEventBus.publish(hashFnv1a("gameEvent_onMatchDisconnectTimeOut"));
        EXPECT_TRUE(mRecord.mFinished.empty());
        ASSERT_NE(mpPopups->topPopupObject(), nullptr);
        EXPECT_EQ(mpPopups->topPopupObject()->id(), hashFnv1a("Popup_Player_Disconnected"));
        Kiv::Testing::RecordedPopupContent* shown = Kiv::Testing::RecordingPopup::top();
        EXPECT_EQ(shown->mTitle, "");
        EXPECT_EQ(shown->mMessage, "The connection to the game server was lost.");
        EXPECT_EQ(shown->mButtons[0].mLabel, "Continue");
        EXPECT_EQ(shown->mButtons[1].mLabel, "") << "no second button";
        shown->mButtons[button].mAction();
        EXPECT_EQ(mRecord.mFinished, (std::vector<std::string>{"1 0"})) << button;
        mpPopups->dismissAll();
        delete mpFlow;
        mpFlow = nullptr;
        G::updateWorld();
    }
}

TEST_F(InGameCoordinatorTest, TheConnectionTimesOutAfter25SecondsUnlessTheMatchIsInProgress)
{
    startOnline();
    frames(1);
    Kiv::Testing::LogCapture log;
    // 24.9 s are 1494 frames, just short of the limit. The 12 frames after them add 0.2 s and
    // carry the wait past 25 s.
    frames(int(24.9f * 60.0f));
    EXPECT_TRUE(mRecord.mFinished.empty());
    frames(12);
    // The limit falls about half way through those 12 frames, so a count of one also shows that
    // the frames after it do not report the time-out again.
    EXPECT_EQ(log.countExact(B::kLogError, "Time out trying to connect to a match"), 1u);
    // The error is left as tasks for the home screen, which the player reaches once the flow has
    // finished.
    EXPECT_EQ(HomeScreenTasks::names(), (std::vector<std::string>{"ShowErrorPopup", "OpenMPScreen"}));
    EXPECT_EQ(mRecord.mFinished, (std::vector<std::string>{"0 0"}));
    delete mpFlow;
    mpFlow = nullptr;
    G::updateWorld();

    mRecord.mFinished.clear();
    InGameCoordinator::resetSetUpGuardForTests();
    startOnline();
    frames(1);
    B::gGameEventBus.publish(hashFnv1a("gameEvent_onMatchStateInProgress"));
    frames(int(26.0f * 60.0f));
    EXPECT_TRUE(mRecord.mFinished.empty()) << "the in-progress state cancelled it";
}

TEST_F(InGameCoordinatorTest, ALeaveRequestFinishesOneUpdateLater)
{
    startLocal();
    frames(1);
    sendLeaveRequest();
    EXPECT_EQ(mRecord.mCalls.back(), "leave");
    EXPECT_TRUE(mRecord.mFinished.empty());
    // The leave unsubscribed the player-leave handler.
    B::gGameEventBus.publish(hashFnv1a("gameEvent_onPlayerLeave"), "x", static_cast<const uint64_t*>(nullptr), uint8_t(55));
    EXPECT_TRUE(mRecord.mFinished.empty());
    frames(1);
    EXPECT_EQ(mRecord.mFinished, (std::vector<std::string>{"1 0"}));
    EXPECT_EQ(mpFlow->gameSession(), nullptr);
}

TEST_F(InGameCoordinatorTest, AFlowDestroyedWithItsPopupAndLeaveCallPendingCallsNothing)
{
    startOnline();
    frames(1);
    B::gGameEventBus.publish(hashFnv1a("gameEvent_onPlayerLeave"), "peer", static_cast<const uint64_t*>(nullptr), uint8_t(2));
    ASSERT_NE(mpPopups->topPopupObject(), nullptr);
    // Taken as a copy, because the button is run after the flow is gone and must not depend on the
    // popup's content still being there.
    const Kiv::UI::PopupCallback button = Kiv::Testing::RecordingPopup::top()->mButtons[0].mAction;
    sendLeaveRequest();
    delete mpFlow;
    mpFlow = nullptr;
    // The pending leave would finish at the next update; two updates without the flow show that it
    // was dropped.
    frames(2);
    button();
    EXPECT_TRUE(mRecord.mFinished.empty());
}

TEST_F(InGameCoordinatorTest, ALocalModeSwitchEndsAndSetsUpAgainWithoutTheFreshState)
{
    startLocal();
    frames(1);
    B::gGameEventBus.publish(hashFnv1a("gameEvent_onSwitchMode"), "*GameMode_Rogue_ChapterLoader*");
    EXPECT_TRUE(mpFlow->isSwitchPending());
    EXPECT_FALSE(mpFlow->isFreshState());
    frames(1);
    EXPECT_EQ(mpFlow->gameSession(), nullptr) << "ended at the next update";
    EXPECT_TRUE(mpFlow->views().empty()) << "the tutorial's view is not handed on";
    // The match ended in frame 102, which puts the guard at 105. Frames 103 and 104 are refused
    // and 105 sets the new mode up.
    frames(3);
    ASSERT_NE(mpFlow->gameSession(), nullptr) << "set up again once the guard allows";
    EXPECT_EQ(mpFlow->localModeName(), "*GameMode_Rogue_ChapterLoader*");
    EXPECT_FALSE(mpFlow->gameSession()->isFirstStart());
    ASSERT_EQ(mpFlow->views().size(), 1u);
    InGameView* view = mpFlow->views().front();
    // Leaving the chapter loader keeps the view for the next match.
    B::gGameEventBus.publish(hashFnv1a("gameEvent_onSwitchMode"), "");
    frames(1);
    ASSERT_EQ(mpFlow->views().size(), 1u);
    // The address is compared, so a new view built in place of the old one would not pass.
    EXPECT_EQ(mpFlow->views().front(), view);
}

TEST_F(InGameCoordinatorTest, AnOnlineSwitchOnlyStoresTheName)
{
    startOnline();
    frames(1);
    B::gGameEventBus.publish(hashFnv1a("gameEvent_onSwitchMode"), "*GameMode_Other*");
    EXPECT_EQ(mpFlow->pendingModeName(), "*GameMode_Other*");
    EXPECT_FALSE(mpFlow->isSwitchPending());
    EXPECT_TRUE(mpFlow->isFreshState());
    // A local switch would have ended the session by the first of these updates; online it is
    // still there after two.
    frames(2);
    EXPECT_NE(mpFlow->gameSession(), nullptr);
}

} // namespace
} // namespace Kiv::Solvane
