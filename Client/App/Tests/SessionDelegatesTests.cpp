#include "Client/App/ClientBlocks.h"
#include "Client/App/LocalSessionStart.h"
#include "Client/App/SolvaneClientGameSessionDelegate.h"
#include "Client/App/SolvaneClientGameSessionDelegates.h"
#include "Client/Components/CClientPlayerController.h"
#include "Client/Components/PlayerMovementController.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Client/Models/ProgressionModel.h"
#include "Common/Actions/AbilitySlots.h"
#include "Common/Actions/MatchActions.h"
#include "Common/Components/CAuthoritativePlayerController.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/ActorSetup.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/PlayerSlots.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Models/ProgressionStore.h"
#include "Common/Models/SaveRecordPackets.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "KivBase/Arena/LinearArena.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/Presentation/CCamera.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Client/Presentation/CFogOfWarRep.h"
#include "KivGameplay/Client/Presentation/ClientFogOfWar.h"
#include "KivGameplay/Client/Presentation/PresentationBlocks.h"
#include "KivGameplay/Client/Presentation/SceneBlocks.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ActorLifecycleEvents.h"
#include "KivGameplay/Common/Actions/SessionEvents.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/LevelLogicBlock.h"
#include "KivGameplay/Common/Blocks/ShotBlock.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CVisibility.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnOne.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/MoveRequests.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "KivRasterizer/FogOfWar/FogLayers.h"
#include "Testing/RecordingPacketSink.h"
#include "Client/App/Tests/SessionlessWorld.h"
#include "Testing/Scenarios/RoleWorld.h"
#include "Testing/ScopedEnv.h"
#include "Testing/TempDir.h"

#include "OpenArenaTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace Kiv::Solvane;
namespace G = Kiv::Gameplay;

namespace {

using Delegate = SolvaneClientGameSessionDelegate;

// The blocks one key builds (every block of a buff chain); whether the
// first is of the class.
template <class Block>
std::pair<uint32_t, bool> build(GameBlockKind kind, uint32_t key)
{
    switch (kind) {
    case GameBlockKind::kTimelineElement:
        if (G::TimelineElement* element = G::createTimelineElement(key, nullptr)) {
            const bool is = dynamic_cast<Block*>(element) != nullptr;
            element->~TimelineElement();
            return {1, is};
        }
        return {0, false};
    case GameBlockKind::kBuffBlock: {
        G::BuildingBlockList list = G::createBuildingBlocks(key, nullptr);
        return {list.mCount, dynamic_cast<Block*>(list.mpFirst) != nullptr};
    }
    case GameBlockKind::kLevelLogicBlock:
        if (G::LevelLogicBlock* block = G::LevelLogicBlockRegistry::create(key, "", nullptr)) {
            const bool is = dynamic_cast<Block*>(block) != nullptr;
            block->~LevelLogicBlock();
            return {1, is};
        }
        return {0, false};
    case GameBlockKind::kShotBlock:
        if (G::ShotBlock* block = G::ShotBlockRegistry::create(key, "", nullptr)) {
            const bool is = dynamic_cast<Block*>(block) != nullptr;
            block->~ShotBlock();
            return {1, is};
        }
        return {0, false};
    }
    return {0, false};
}

class SessionArena : public OpenArenaTest {};

// Counts the events of the session a test listens to.
struct EventCounts {
    int mInProgress = 0;
    int mAllActorsReady = 0;
    int mPlayerReady = 0;
    int mJoined = 0;
    int mMatchPost = 0;

    EventCounts()
    {
        auto& bus = Kiv::Base::gGameEventBus;
        bus.subscribe(this, Delegate::kOnMatchStateInProgress, &count<&EventCounts::mInProgress>);
        bus.subscribe(this, Delegate::kOnAllActorsReady, &count<&EventCounts::mAllActorsReady>);
        bus.subscribe(this, ActionNotifyPlayerReady::kOnPlayerReady, &countText<&EventCounts::mPlayerReady>);
        bus.subscribe(this, G::CGameSession::kEventOnGameSessionJoined, &countInt<&EventCounts::mJoined>);
        bus.subscribe(this, Delegate::kOnMatchStatePost, &countInt<&EventCounts::mMatchPost>);
    }
    ~EventCounts() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }
    EventCounts(const EventCounts&) = delete;
    EventCounts& operator=(const EventCounts&) = delete;

    template <int EventCounts::*Field>
    static void count(void* self)
    {
        ++(static_cast<EventCounts*>(self)->*Field);
    }
    template <int EventCounts::*Field>
    static void countText(void* self, const char*)
    {
        ++(static_cast<EventCounts*>(self)->*Field);
    }
    template <int EventCounts::*Field>
    static void countInt(void* self, int)
    {
        ++(static_cast<EventCounts*>(self)->*Field);
    }
};

void setFrame(uint64_t frame) { G::beginWorldFrame(16, 16, frame, 0.016f, 0.016f); }

// The base's rules with a player initialisation that can fail.
class TestDelegate : public Delegate {
public:
    bool initialisePlayers(uint8_t& reason) override
    {
        ++mInitialisations;
        reason = 5;
        return mbInitialises;
    }
    void afterFirstLocalSpawn() override { ++mFirstSpawns; }

    bool mbInitialises = true;
    int mInitialisations = 0;
    int mFirstSpawns = 0;
};

void levelCreated()
{
    const uint32_t id = 0;
    Kiv::Base::gGameEventBus.publish(ActionGameModeCreate::kOnLevelCreated, &id);
}

} // namespace

TEST_F(SessionArena, EverySessionBuildsOneBlockPerClientKey)
{
    for (GameRole role : {GameRole::kHost, GameRole::kClient, GameRole::kHost}) {
        mWorld.emplace(role, Kiv::Testing::RoleWorldOptions{});
        ASSERT_TRUE(mWorld->ready());
        for (const ClientBlocks::Row& row : ClientBlocks::table())
            EXPECT_EQ(build<G::TimelineElement>(row.mKind, row.mKey).first, 1u)
                << roleName(role) << " " << std::hex << row.mKey;
        EXPECT_TRUE(build<G::BB_PlayPfx>(GameBlockKind::kBuffBlock, Kiv::Base::hashFnv1a("BB_PlayPfx")).second);
        EXPECT_TRUE(build<G::AB_PlayPfx>(GameBlockKind::kTimelineElement, Kiv::Base::hashFnv1a("AB_PlayPfx")).second);
        EXPECT_TRUE(build<G::FogRevealBlock>(GameBlockKind::kBuffBlock, 0xb1569356).second);
        mWorld.reset();
    }
}

// The level is created in frame F: the match goes in progress in the first
// frame after it (F + 1), also when F is the world's first frame, and the
// readiness is due 10 frames after that.
TEST(SessionDelegateFrames, TheMatchStartsOneFrameAfterTheLevelAndReadinessTenLater)
{
    for (uint64_t created : {uint64_t(0), uint64_t(7)}) {
        EventCounts events;
        TestDelegate delegate;
        delegate.start(nullptr, "*GameMode_Test*", "");
        setFrame(created);
        levelCreated();
        delegate.update(nullptr);
        EXPECT_EQ(events.mInProgress, 0) << created;
        EXPECT_TRUE(delegate.levelCreatedFrameSet());
        setFrame(created + 1);
        delegate.update(nullptr);
        EXPECT_EQ(events.mInProgress, 1) << created;
        EXPECT_EQ(delegate.mInitialisations, 1);
        EXPECT_FALSE(delegate.levelCreatedFrameSet());
        ASSERT_TRUE(delegate.readyFrameSet());
        EXPECT_EQ(delegate.readyFrame(), created + 11);
        for (uint64_t frame = created + 2; frame <= created + 11; ++frame) {
            setFrame(frame);
            delegate.update(nullptr);
        }
        EXPECT_TRUE(delegate.readyFrameSet());
        setFrame(created + 12);
        delegate.update(nullptr);
        EXPECT_FALSE(delegate.readyFrameSet());
        // Nothing more follows.
        setFrame(created + 30);
        delegate.update(nullptr);
        EXPECT_EQ(events.mInProgress, 1);
        EXPECT_EQ(delegate.mInitialisations, 1);
        delegate.stop(nullptr);
    }
}

TEST(SessionDelegateFrames, AFailedInitialisationAnnouncesNoReadiness)
{
    EventCounts events;
    TestDelegate delegate;
    delegate.mbInitialises = false;
    delegate.start(nullptr, "", "");
    setFrame(3);
    levelCreated();
    setFrame(4);
    delegate.update(nullptr);
    EXPECT_EQ(delegate.mInitialisations, 1);
    EXPECT_FALSE(delegate.readyFrameSet());
    setFrame(40);
    delegate.update(nullptr);
    EXPECT_EQ(events.mPlayerReady, 0);
    delegate.stop(nullptr);
}

TEST(SessionDelegateFrames, OnlyTheFirstLocalSpawnIsHandledAndDetachStopsListening)
{
    EventCounts events;
    TestDelegate delegate;
    delegate.start(nullptr, "", "");
    auto& bus = Kiv::Base::gGameEventBus;
    bus.publish(G::ActorLifecycle::kOnLocalPlayerActorSpawn, static_cast<G::CActor*>(nullptr));
    bus.publish(G::ActorLifecycle::kOnLocalPlayerActorSpawn, static_cast<G::CActor*>(nullptr));
    EXPECT_EQ(delegate.mFirstSpawns, 1);
    // The ended state is announced with 0; others are not.
    delegate.onMatchStateChanged(nullptr, G::CGameSession::kMatchStatePre, G::CGameSession::kMatchStateInProgress);
    EXPECT_EQ(events.mMatchPost, 0);
    delegate.onMatchStateChanged(nullptr, G::CGameSession::kMatchStateInProgress, G::CGameSession::kMatchStatePost);
    EXPECT_EQ(events.mMatchPost, 1);
    // After detach a level of another session starts nothing here.
    delegate.stop(nullptr);
    setFrame(1);
    levelCreated();
    setFrame(2);
    delegate.update(nullptr);
    EXPECT_EQ(delegate.mInitialisations, 0);
    // Null players are not kept.
    delegate.addPlayer(nullptr);
    EXPECT_EQ(delegate.playerCount(), 0u);
}

TEST(OnlineSessionDelegate, NameFlagsVisibilityAndJoining)
{
    EXPECT_EQ(coopSlotFlags({0}), 0u);
    EXPECT_EQ(coopSlotFlags({0, 1, 3}), 2u | 8u);
    EXPECT_EQ(coopSlotFlags({0, 1, 2, 3, 7}), 14u);

    EventCounts events;
    OnlineMatchParams params;
    params.mSessionName = "match-1";
    params.mSessionData = "data";
    params.mTeams = {2, 1};
    params.mLocalSlots = {0, 1, 3};
    SolvaneClientGameSessionDelegateMP online(params);
    EXPECT_EQ(online.displayName(), "Anonymous#0000");
    EXPECT_EQ(online.team(), 2);
    EXPECT_STREQ(online.sessionName(), "match-1");
    EXPECT_STREQ(online.sessionData(), "data");
    EXPECT_EQ(std::string(online.sessionUuid()).size(), 36u);
    EXPECT_FALSE(online.matchVisibility());
    Kiv::Base::gGameEventBus.publish(SolvaneClientGameSessionDelegateMP::kOnUpdateMatchVisibility, uint8_t(1));
    EXPECT_TRUE(online.matchVisibility());
    Kiv::Base::gGameEventBus.publish(Delegate::kOnPlayerConnect);
    EXPECT_EQ(events.mJoined, 1);

    // The player's initialisation goes to every peer.
    Kiv::Testing::RecordingPacketSink sink;
    uint8_t reason = 0;
    EXPECT_TRUE(online.initialisePlayers(reason));
    const auto packets = sink.packets();
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].name, "PktInitializePlayer");
    EXPECT_EQ(packets[0].peer, -1);
    const std::string bytes(packets[0].bytes.begin(), packets[0].bytes.end());
    EXPECT_NE(bytes.find("Anonymous#0000"), std::string::npos);

    params.mPlayerName = "Mira";
    SolvaneClientGameSessionDelegateMP named(params);
    EXPECT_EQ(named.displayName(), "Mira");
}

// The server makes the player's hero from the game state of the player's
// initialisation: it names the hero chosen for the match, or the saved
// game's without one, and the saved game keeps its own.
TEST(OnlineSessionDelegate, TheInitialisationNamesTheMatchsHero)
{
    ASSERT_NE(GameStateRecord::instance(), nullptr);
    const uint32_t saved = GameStateRecord::instance()->mRun.mHero;
    const uint32_t zevrakin = Kiv::Base::hashFnv1a("*Zevrakin*");
    const uint32_t praxton = Kiv::Base::hashFnv1a("*Praxton*");
    GameStateRecord::instance()->mRun.mHero = zevrakin;
    for (const auto& [chosen, named] : {std::pair{praxton, praxton}, std::pair{0u, zevrakin}}) {
        OnlineMatchParams params;
        params.mHeroId = chosen;
        SolvaneClientGameSessionDelegateMP online(params);
        Kiv::Testing::RecordingPacketSink sink;
        uint8_t reason = 0;
        EXPECT_TRUE(online.initialisePlayers(reason));
        const auto packets = sink.packets();
        ASSERT_EQ(packets.size(), 1u);
        GameStateRecord state;
        ASSERT_TRUE(SaveRecords::unpackFromPacket(state, packets[0].bytes.data(), uint32_t(packets[0].bytes.size()),
                                                  SaveRecordPackets::kSizesOffset));
        EXPECT_EQ(state.mRun.mHero, named) << chosen;
        EXPECT_EQ(GameStateRecord::instance()->mRun.mHero, zevrakin) << chosen;
    }
    GameStateRecord::instance()->mRun.mHero = saved;
}

// A local co-op session on the shipped data, frame by frame: the mode is
// created at start, the match goes in progress in the next frame with a
// player actor for each of the slots 0 and 2, the camera plays in mode 2,
// and the readiness follows 10 frames later.
TEST(LocalSessionDelegate, TwoLocalSlotsPlayOnceTheMatchIsInProgress)
{
    auto world = Testing::shippedRunWorld();
    ASSERT_NE(world, nullptr);
    // The input map's player-device copy: the keyboard plays slot 0, pad 2
    // slot 2.
    const bool ownInput = InputMap::instance() == nullptr;
    InputMap* input = ownInput ? InputMap::create() : InputMap::instance();
    ASSERT_NE(input, nullptr);
    LocalPlayerSlots devices;
    devices.assign(InputMap::kKeyboardDevice, 0);
    devices.assign(2, 2);
    input->setPlayerDevices(devices);
    {
        EventCounts events;
        auto* session = G::componentAs<G::CGameSession>(G::spawnComponent(G::CGameSession::sTypeIndex, nullptr));
        ASSERT_NE(session, nullptr);
        auto* delegate = new SolvaneClientGameSessionDelegateLocalCoop({0, 2});
        EXPECT_TRUE(delegate->isCoop());
        setFrame(0);
        session->start(delegate, "*GameMode_Rogue_Sewers*", "");
        G::ActionQueue::flush();
        ASSERT_NE(session->getLevel(), nullptr);
        EXPECT_TRUE(delegate->levelCreatedFrameSet());
        EXPECT_EQ(session->getMatchState(), G::CGameSession::kMatchStatePre);
        EXPECT_EQ(G::ActorHelpers::getLocalPlayerActor(0), nullptr);
        EXPECT_NE(LevelVariables::getInt(kScriptVar_StoryMode_IsActive, -1), 1);

        setFrame(1);
        G::CGameSession::update(session);
        G::ActionQueue::flush();
        EXPECT_EQ(session->getMatchState(), G::CGameSession::kMatchStateInProgress);
        EXPECT_EQ(events.mInProgress, 1);
        EXPECT_EQ(events.mAllActorsReady, 1);
        G::CActor* first = G::ActorHelpers::getLocalPlayerActor(0);
        G::CActor* second = G::ActorHelpers::getLocalPlayerActor(2);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_NE(first, second);
        // The host's own player is local player 0's.
        EXPECT_EQ(PlayerSlots::actor(0), first);
        EXPECT_EQ(G::ActorHelpers::getLocalPlayerActor(1), nullptr);
        EXPECT_EQ(delegate->playerCount(), 2u);
        EXPECT_NE(G::getWorldFlags(first) & Delegate::kPlayerActorFlag, 0u);
        EXPECT_NE(G::getWorldFlags(second) & Delegate::kPlayerActorFlag, 0u);
        // Every local player's hero, not only the first one's, takes its
        // player's move requests on this side and starts walking.
        // Each local player's hero carries its client controller, attached
        // to it as its slot's player with the device of the slot.
        const std::pair<G::CActor*, uint32_t> players[] = {{first, 0}, {second, 2}};
        for (const auto& [hero, slot] : players) {
            auto* controller = G::findChild<G::CClientPlayerController>(hero);
            ASSERT_NE(controller, nullptr) << "slot " << slot;
            EXPECT_EQ(controller->mpActor.resolve(), hero);
            EXPECT_EQ(controller->mPlayerSlot, slot);
            EXPECT_EQ(controller->mInputDevice, input->deviceOfSlot(uint8_t(slot)));
            // The shipped hero's facing byte snaps the movement's facing;
            // its attack chain aims at the nearest foe of a 30 degree cone
            // (10 preferred), repeats while held and waits 0.3 s; its dash
            // follows the movement and repeats with the chain-dash choice.
            EXPECT_EQ(controller->getMovementController()->mFacingMode, 1);
            G::CAbility* chain = G::findAbilityOfActor(abilitySlotHash(0), hero);
            G::CAbility* dash = G::findAbilityOfActor(abilitySlotHash(3), hero);
            ASSERT_TRUE(chain && chain->mpDefinition && dash && dash->mpDefinition);
            EXPECT_EQ(chain->mpDefinition->mAimMode, 0);
            EXPECT_EQ(chain->mpDefinition->mAimConeAngle, 30.0f);
            EXPECT_EQ(chain->mpDefinition->mAimPriorityConeAngle, 10.0f);
            EXPECT_EQ(chain->mpDefinition->mbRepeatWhileHeld, 1);
            EXPECT_EQ(chain->mpDefinition->mbChainDash, 0);
            EXPECT_FLOAT_EQ(chain->mpDefinition->mInputBufferTime, 0.3f);
            EXPECT_EQ(dash->mpDefinition->mAimMode, 3);
            EXPECT_EQ(dash->mpDefinition->mbRepeatWhileHeld, 1);
            EXPECT_EQ(dash->mpDefinition->mbChainDash, 1);
        }
        EXPECT_EQ(G::findChild<G::CClientPlayerController>(first)->mInputDevice, InputMap::kKeyboardDevice);
        EXPECT_EQ(G::findChild<G::CClientPlayerController>(second)->mInputDevice, 2);
        for (G::CActor* hero : {first, second}) {
            EXPECT_NE(G::findChildOfType(hero, CAuthoritativePlayerController::sTypeIndex), nullptr);
            EXPECT_NE(G::getWorldFlags(hero) & G::kActorFlagLocalPlayer, 0u);
            const Kiv::Math::Vector3 at = hero->getPosition();
            EXPECT_TRUE(G::requestMoveTo(hero, {at.x + 2.0f, at.y, at.z}));
            G::ActionQueue::flush();
            EXPECT_EQ(G::ActorHelpers::isMoveInProgress(hero), 1) << (hero == first ? "first" : "second");
        }
        if (G::CCamera* camera = G::CCamera::first()) {
            EXPECT_EQ(camera->getFollowedActor(), first);
            EXPECT_EQ(camera->getZoomMode(), 2);
        }
        EXPECT_EQ(events.mPlayerReady, 0);
        // The players' initialisation handed the run's rules the play
        // difficulty, and so does a changed difficulty: the run plays as
        // story while no choice is kept.
        EXPECT_EQ(LevelVariables::getInt(kScriptVar_StoryMode_IsActive, -1), 1);
        LevelVariables::setInt(kScriptVar_StoryMode_IsActive, 0);
        G::ActionQueue::flush();
        EXPECT_EQ(LevelVariables::getInt(kScriptVar_StoryMode_IsActive, -1), 0);
        Kiv::Base::gGameEventBus.publish(SolvaneClientGameSessionDelegateLocalCoop::kOnDifficultyChanged);
        G::ActionQueue::flush();
        EXPECT_EQ(LevelVariables::getInt(kScriptVar_StoryMode_IsActive, -1), 1);
        for (uint64_t frame = 2; frame <= 12; ++frame) {
            setFrame(frame);
            G::CGameSession::update(session);
            G::ActionQueue::flush();
            EXPECT_EQ(events.mPlayerReady, frame == 12 ? 1 : 0) << frame;
        }
        session->destroy(0);
        G::processPendingDestroys(G::getComponentType(G::CGameSession::sTypeIndex));
    }
    EXPECT_EQ(G::ActorHelpers::getLocalPlayerActor(0), nullptr);
    EXPECT_EQ(PlayerSlots::actor(0), nullptr);
    if (ownInput)
        InputMap::destroy();
    world.reset();
    G::NavigationManager::destroy();
}

// The leave request goes to the server from a remote client only; a local
// session's player leaves through its own menus.
TEST(SessionDelegateLeave, OnlyARemoteClientPostsTheLeaveRequest)
{
    for (GameRole role : {GameRole::kClient, GameRole::kHost}) {
        auto world = Testing::sessionlessWorld(role);
        ASSERT_TRUE(world->ready());
        auto* session = G::componentAs<G::CGameSession>(G::spawnComponent(G::CGameSession::sTypeIndex, nullptr));
        ASSERT_NE(session, nullptr);
        Delegate* delegate = role == GameRole::kClient
            ? static_cast<Delegate*>(new SolvaneClientGameSessionDelegateMP())
            : static_cast<Delegate*>(new SolvaneClientGameSessionDelegateLocalCoop({0}));
        session->start(delegate, role == GameRole::kClient ? "online" : "", "");
        G::ActionQueue::flush();
        Kiv::Testing::RecordingPacketSink sink;
        delegate->requestLeave();
        G::ActionQueue::flush();
        EXPECT_EQ(sink.count(), role == GameRole::kClient ? 1u : 0u) << roleName(role);
        session->destroy(0);
        G::processPendingDestroys(G::getComponentType(G::CGameSession::sTypeIndex));
        world.reset();
    }
}

namespace {

// The saves the client shows (the save icon's event) and the local player's
// leaves, with their reasons.
struct SaveAndLeaveCounts {
    int mSaveIcons = 0;
    std::vector<int> mLeaveReasons;

    SaveAndLeaveCounts()
    {
        Kiv::Base::gClientEventBus.subscribe(this, Kiv::Base::hashFnv1a("clientevent_onSaveGameState"), &onSaveIcon);
        Kiv::Base::gGameEventBus.subscribe(this, G::SessionEvents::kOnPlayerLeave, &onLeave);
    }
    ~SaveAndLeaveCounts()
    {
        Kiv::Base::gClientEventBus.unsubscribeAll(this);
        Kiv::Base::gGameEventBus.unsubscribeAll(this);
    }
    SaveAndLeaveCounts(const SaveAndLeaveCounts&) = delete;
    SaveAndLeaveCounts& operator=(const SaveAndLeaveCounts&) = delete;

    static void onSaveIcon(void* self) { ++static_cast<SaveAndLeaveCounts*>(self)->mSaveIcons; }
    static void onLeave(void* self, const char*, const uint64_t*, uint8_t reason)
    {
        static_cast<SaveAndLeaveCounts*>(self)->mLeaveReasons.push_back(reason);
    }
};

// A state with the lifetime's dark coins earned and spent, and its play time.
GameStateRecord stateWith(float earned, float spent, float playTime = 10.0f)
{
    GameStateRecord state;
    state.setStat(2, 1, earned);
    state.setStat(3, 1, spent);
    state.setStat(16, 1, playTime);
    return state;
}

void publishSave(GameStateRecord* state, int32_t received, uint32_t argument)
{
    Kiv::Base::gGameEventBus.publish(ProgressionStore::kSaveGameState, state, received, argument);
}

// The running game's state and the progression model, as a test found them;
// the saved slots in between are the test's own.
class KeptProgression {
public:
    KeptProgression() : mRunning(*GameStateRecord::instance())
    {
        ProgressionModel::destroy();
        std::filesystem::create_directories(mData.path() + "/com.kiv.solvane");
    }
    ~KeptProgression()
    {
        ProgressionModel::destroy();
        *GameStateRecord::instance() = mRunning;
    }
    KeptProgression(const KeptProgression&) = delete;
    KeptProgression& operator=(const KeptProgression&) = delete;

private:
    GameStateRecord mRunning;
    Kiv::Testing::TempDir mData;
    Kiv::Testing::ScopedEnv mDataHome{"XDG_DATA_HOME", mData.path().c_str()};
};

} // namespace

// Each save request saves exactly once, with the to-cloud flag it carries,
// unless it came from another machine with a state the progression model
// refuses (more dark coins spent than earned): a local session then saves
// nothing, an online client leaves the match with reason 8, on this
// machine only.
TEST(SessionSaves, EachRequestSavesOnceOrIsRefused)
{
    struct Case {
        const char* mpName;
        bool mbOnline;
        int32_t mReceived;
        float mEarned;
        float mSpent;
        int mSaves;
        bool mbLeaves;
    };
    const Case cases[] = {
        {"local, made here", false, 0, 5, 1, 1, false},
        {"local, made here, refused state", false, 0, 1, 5, 1, false},
        {"local, received", false, 1, 5, 1, 1, false},
        {"local, received, refused state", false, 1, 1, 5, 0, false},
        {"online, made here, refused state", true, 0, 1, 5, 1, false},
        {"online, received", true, 1, 5, 5, 1, false},
        {"online, received, refused state", true, 1, 1, 5, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpName);
        KeptProgression kept;
        auto world = Testing::sessionlessWorld(c.mbOnline ? GameRole::kClient : GameRole::kHost);
        ASSERT_TRUE(world->ready());
        std::unique_ptr<Delegate> delegate;
        if (c.mbOnline)
            delegate = std::make_unique<SolvaneClientGameSessionDelegateMP>();
        else
            delegate = std::make_unique<SolvaneClientGameSessionDelegateLocalCoop>();
        ProgressionModel::create();
        // The slot is chosen (and a new one saved) before play, as at start.
        ProgressionModel::currentGameState();
        SaveAndLeaveCounts counts;
        Kiv::Testing::RecordingPacketSink sink;
        GameStateRecord state = stateWith(c.mEarned, c.mSpent);
        publishSave(&state, c.mReceived, 1);
        G::ActionQueue::flush();
        EXPECT_EQ(counts.mSaveIcons, c.mSaves);
        EXPECT_EQ(ProgressionModel::saveCount(), uint32_t(c.mSaves));
        if (c.mSaves > 0) {
            EXPECT_FLOAT_EQ(ProgressionModel::currentGameState().getStat(2, 1, 0), c.mEarned);
        }
        EXPECT_EQ(counts.mLeaveReasons, c.mbLeaves ? std::vector<int>{8} : std::vector<int>{});
        // The leave stays on this machine.
        EXPECT_EQ(sink.count(), 0u);
        // A request without a state saves nothing and makes no one leave.
        publishSave(nullptr, c.mReceived, 0);
        G::ActionQueue::flush();
        EXPECT_EQ(counts.mSaveIcons, c.mSaves);
        EXPECT_EQ(counts.mLeaveReasons.size(), c.mbLeaves ? 1u : 0u);
        delegate.reset();
        // Once the delegate is gone a request saves nothing more.
        publishSave(&state, 0, 0);
        EXPECT_EQ(counts.mSaveIcons, c.mSaves);
        world.reset();
    }
}

// A player initialisation that fails makes the local player leave with the
// reason it gave, on this machine only, and no readiness follows.
TEST(SessionDelegateFrames, AFailedInitialisationMakesTheLocalPlayerLeaveHereWithItsReason)
{
    auto world = Testing::sessionlessWorld(GameRole::kHost);
    ASSERT_TRUE(world->ready());
    {
        EventCounts events;
        SaveAndLeaveCounts counts;
        Kiv::Testing::RecordingPacketSink sink;
        TestDelegate delegate;
        delegate.mbInitialises = false;
        delegate.start(nullptr, "", "");
        setFrame(3);
        levelCreated();
        setFrame(4);
        delegate.update(nullptr);
        G::ActionQueue::flush();
        EXPECT_EQ(counts.mLeaveReasons, std::vector<int>{5});
        EXPECT_EQ(sink.count(), 0u);
        for (uint64_t frame = 5; frame <= 20; ++frame) {
            setFrame(frame);
            delegate.update(nullptr);
        }
        G::ActionQueue::flush();
        EXPECT_EQ(events.mPlayerReady, 0);
        EXPECT_EQ(counts.mLeaveReasons.size(), 1u);
        EXPECT_EQ(sink.count(), 0u);
        delegate.stop(nullptr);
    }
    world.reset();
}

// The progression model takes a save unless it loses progress, and a load
// puts its state into the running game's; before any save a load puts the
// slot's state there (a new slot's on a first start). Without the model
// nothing is saved.
TEST(SessionSaves, LoadAppliesTheSavedStateToTheRunningGame)
{
    KeptProgression kept;
    SaveAndLeaveCounts counts;
    GameStateRecord state = stateWith(7, 2, 100);
    EXPECT_FALSE(ProgressionModel::saveGameState(state, false));
    EXPECT_EQ(counts.mSaveIcons, 0);
    EXPECT_FALSE(ProgressionModel::acceptsState(state));

    auto world = Testing::sessionlessWorld(GameRole::kHost);
    ASSERT_TRUE(world->ready());
    {
        SolvaneClientGameSessionDelegateLocalCoop delegate;
        ProgressionModel::create();
        *GameStateRecord::instance() = stateWith(1, 0, 5);
        Kiv::Base::gGameEventBus.publish(Delegate::kLoadGameState);
        EXPECT_FLOAT_EQ(GameStateRecord::instance()->getStat(2, 1, 0), 0.0f);
        EXPECT_FLOAT_EQ(GameStateRecord::instance()->getStat(16, 1, 0), 0.0f);
        EXPECT_TRUE(ProgressionModel::hasGameState());

        publishSave(&state, 0, 0);
        EXPECT_EQ(ProgressionModel::saveCount(), 1u);
        // A state behind the saved one by play time is shown as saved but
        // not taken.
        GameStateRecord behind = stateWith(9, 0, 50);
        publishSave(&behind, 0, 0);
        // The first load's new slot was saved too.
        EXPECT_EQ(counts.mSaveIcons, 3);
        EXPECT_EQ(ProgressionModel::saveCount(), 1u);

        Kiv::Base::gGameEventBus.publish(Delegate::kLoadGameState);
        EXPECT_FLOAT_EQ(GameStateRecord::instance()->getStat(2, 1, 0), 7.0f);
        EXPECT_FLOAT_EQ(GameStateRecord::instance()->getStat(16, 1, 0), 100.0f);
    }
    world.reset();
}

// A session's first start puts the saved progression into the running
// game's state, where the heroes' lifetime is restored from and which an
// online client sends its server; a mode switch's start goes on from the
// running game's state.
TEST(SessionSaves, TheFirstStartPlaysFromTheSavedProgression)
{
    KeptProgression kept;
    SaveAndLeaveCounts counts;
    ProgressionModel::create();
    ProgressionModel::currentGameState();
    ASSERT_TRUE(ProgressionModel::saveGameState(stateWith(300, 20, 50), false, true));
    *GameStateRecord::instance() = GameStateRecord();
    {
        OnlineMatchParams params;
        params.mSessionName = "match-1";
        SolvaneClientGameSessionDelegateMP online(params);
        online.start(nullptr, "*GameMode_HomeLair_0*", "");
        EXPECT_FLOAT_EQ(GameStateRecord::instance()->getStat(2, 1, 0), 300.0f);
        EXPECT_FLOAT_EQ(GameStateRecord::instance()->getStat(3, 1, 0), 20.0f);

        GameStateRecord running = stateWith(310, 20, 60);
        *GameStateRecord::instance() = running;
        online.stop(nullptr);
        online.start(nullptr, "*GameMode_Rogue_Sewers*", "");
        EXPECT_FLOAT_EQ(GameStateRecord::instance()->getStat(2, 1, 0), 310.0f) << "a switch keeps the running state";
        online.stop(nullptr);
    }
}

TEST(SessionDifficulty, ARunPlaysAtLeastStory)
{
    const std::pair<int32_t, int32_t> cases[] = {{-3, 1}, {0, 1}, {1, 1}, {2, 2}};
    for (const auto& [chosen, played] : cases)
        EXPECT_EQ(playDifficulty(chosen).mDifficultyMode, played) << chosen;
}

// The keyboard's device is the engine's keyboard player while the session
// lives, when it plays for one of the local slots.
TEST(LocalSessionKeyboard, TheKeyboardPlaysForItsSlot)
{
    struct Case {
        uint8_t mDevice;
        uint8_t mSlot;
        uint8_t mDuring;
    };
    const Case cases[] = {{7, 0, 7}, {7, 3, 7}, {2, 1, G::ActorHelpers::kNoPlayerIndex}};
    auto world = Testing::sessionlessWorld(GameRole::kHost);
    ASSERT_TRUE(world->ready());
    for (const Case& c : cases) {
        InputMap* input = InputMap::create();
        ASSERT_NE(input, nullptr);
        LocalPlayerSlots slots;
        slots.assign(c.mDevice, c.mSlot);
        input->setPlayerDevices(slots);
        G::ActorHelpers::setCurrentPlayerIndex(G::ActorHelpers::kNoPlayerIndex);
        {
            SolvaneClientGameSessionDelegateLocalCoop delegate;
            EXPECT_EQ(G::ActorHelpers::getCurrentPlayerIndex(), c.mDuring) << int(c.mDevice) << " " << int(c.mSlot);
        }
        EXPECT_EQ(G::ActorHelpers::getCurrentPlayerIndex(), G::ActorHelpers::kNoPlayerIndex);
        InputMap::destroy();
    }
    // Without an input map the keyboard plays for no one.
    {
        SolvaneClientGameSessionDelegateLocalCoop delegate;
        EXPECT_EQ(G::ActorHelpers::getCurrentPlayerIndex(), G::ActorHelpers::kNoPlayerIndex);
    }
    world.reset();
}

namespace {

// Counts "gameEvent_onPlayerConnect" with the world id and flag it carried.
struct Connects {
    std::vector<std::pair<uint64_t, int>> mSeen;
    Connects() { Kiv::Base::gGameEventBus.subscribe(this, G::SessionEvents::kOnPlayerConnect, &on); }
    ~Connects() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }
    Connects(const Connects&) = delete;
    Connects& operator=(const Connects&) = delete;
    static void on(void* self, const char*, const uint64_t* worldId, uint8_t first)
    {
        static_cast<Connects*>(self)->mSeen.emplace_back(worldId ? *worldId : 0, first);
    }
};

G::CActor* newActor() { return G::componentAs<G::CActor>(G::spawnComponent(G::CActor::sTypeIndex, nullptr)); }

uint32_t childCount(const G::Component* parent, uint32_t typeIndex)
{
    uint32_t count = 0;
    for (const G::Component* child = parent->firstChild(); child; child = child->nextSibling())
        count += G::isOfType(child, typeIndex) ? 1 : 0;
    return count;
}

} // namespace

// A player actor that a spawn hands the local session becomes the player of
// its slot (slot 0 when it has none), named "Anonymous" with the local
// player's flags, takes its player's requests, and connects. A null actor
// changes nothing.
TEST(LocalSessionEvents, ASpawnedPlayerActorIsSetUpAndConnects)
{
    auto world = Testing::sessionlessWorld(GameRole::kHost);
    ASSERT_TRUE(world->ready());
    {
        SolvaneClientGameSessionDelegateLocalCoop delegate;
        Connects connects;
        auto& bus = Kiv::Base::gGameEventBus;
        bus.publish(G::kEventOnSetPlayerActor, static_cast<G::CActor*>(nullptr));
        EXPECT_TRUE(connects.mSeen.empty());
        EXPECT_EQ(delegate.playerCount(), 0u);

        G::CActor* first = newActor();
        G::CActor* second = newActor();
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        // The second already plays for slot 2.
        G::ActorHelpers::setLocalPlayerActor(second, 2, 2);
        bus.publish(G::kEventOnSetPlayerActor, first);
        bus.publish(G::kEventOnSetPlayerActor, second);
        G::ActionQueue::flush();
        EXPECT_EQ(G::ActorHelpers::getLocalPlayerActor(0), first);
        EXPECT_EQ(G::ActorHelpers::getLocalPlayerActor(2), second);
        EXPECT_EQ(delegate.playerCount(), 2u);
        for (G::CActor* actor : {first, second}) {
            const CPlayerInfo* info = G::findChild<CPlayerInfo>(actor);
            ASSERT_NE(info, nullptr);
            EXPECT_EQ(std::string(info->mDisplayName.str().c_str()), "Anonymous");
            EXPECT_EQ(G::getWorldFlags(actor) & 0x40800u, 0x40800u);
            EXPECT_NE(G::getWorldFlags(actor) & Delegate::kPlayerActorFlag, 0u);
            // It takes its player's moves and abilities on this side.
            EXPECT_NE(G::findChildOfType(actor, CAuthoritativePlayerController::sTypeIndex), nullptr);
            EXPECT_NE(G::getWorldFlags(actor) & G::kActorFlagLocalPlayer, 0u);
        }
        const std::vector<std::pair<uint64_t, int>> expected{{G::getWorldId(first), 1}, {G::getWorldId(second), 1}};
        EXPECT_EQ(connects.mSeen, expected);
    }
    // The session's slots keep no actor after it.
    EXPECT_EQ(G::ActorHelpers::getLocalPlayerActor(0), nullptr);
    EXPECT_EQ(G::ActorHelpers::getLocalPlayerActor(2), nullptr);
    world.reset();
}

// While the level has a fog, a player actor's set-up gives the actor one
// reveal of it at the actor's own range, also when the actor is set up
// again; without a level fog there is none.
TEST(SessionPlayerSetUp, APlayerRevealsTheLevelFogOnlyWhileThereIsOne)
{
    auto world = Testing::sessionlessWorld(GameRole::kHost);
    ASSERT_TRUE(world->ready());
    Kiv::Rasterizer::FogOfWar::start();
    {
        TestDelegate delegate;
        G::CActor* unfogged = newActor();
        ASSERT_NE(unfogged, nullptr);
        delegate.setUpPlayerActor(unfogged, 0);
        EXPECT_EQ(childCount(unfogged, G::CFogOfWarRep::sTypeIndex), 0u);

        G::FogOfWarSettings settings{};
        settings.mbPresent = 1;
        settings.mWorldMin = {-40.0f, -40.0f};
        settings.mWorldMax = {40.0f, 40.0f};
        settings.mTextureSize = 64;
        const G::FogOfWarOccluder* noOccluders[] = {nullptr};
        settings.mppOccluders = noOccluders;
        ASSERT_TRUE(G::ClientFogOfWar::build(settings));
        const int32_t context = G::ClientFogOfWar::get()->mContext;
        for (uint32_t slot : {0u, 1u}) {
            G::CActor* actor = newActor();
            ASSERT_NE(actor, nullptr);
            delegate.setUpPlayerActor(actor, slot);
            delegate.setUpPlayerActor(actor, slot);
            EXPECT_EQ(childCount(actor, G::CFogOfWarRep::sTypeIndex), 1u) << slot;
            const auto* reveal = G::findChild<G::CFogOfWarRep>(actor);
            ASSERT_NE(reveal, nullptr);
            EXPECT_EQ(reveal->mpActor, actor);
            EXPECT_EQ(reveal->contextIndex(), context);
            EXPECT_GE(reveal->sourceIndex(), 0);
            EXPECT_EQ(reveal->visionRadius(), G::CFogOfWarRep::kDefaultRadius);
        }
        G::ActorHelpers::clearLocalPlayers();
    }
    G::ClientFogOfWar::destroy();
    world.reset();
    Kiv::Rasterizer::FogOfWar::stop();
}

// A destroyed actor's visibility group goes back to the free groups once:
// the next group handed out is that one, and the one after it another.
TEST(LocalSessionEvents, ADestroyedActorGivesItsVisibilityGroupBack)
{
    auto world = Testing::sessionlessWorld(GameRole::kHost);
    ASSERT_TRUE(world->ready());
    ActorSetup::removeReleaseHook();
    G::CVisibility::resetGroupAllocator();
    {
        SolvaneClientGameSessionDelegateLocalCoop delegate;
        G::CActor* actor = newActor();
        ASSERT_NE(actor, nullptr);
        auto* visibility = G::componentAs<G::CVisibility>(G::createComponent(actor, G::CVisibility::sTypeIndex));
        ASSERT_NE(visibility, nullptr);
        G::CVisibility::allocateGroupIndex();
        visibility->mGroupIndex = G::CVisibility::allocateGroupIndex();
        const int32_t group = visibility->mGroupIndex;
        auto& bus = Kiv::Base::gGameEventBus;
        bus.publish(G::CActor::kEventOnPreDestroyActor, static_cast<G::CActor*>(nullptr));
        bus.publish(G::CActor::kEventOnPreDestroyActor, actor);
        bus.publish(G::CActor::kEventOnPreDestroyActor, actor);
        EXPECT_EQ(visibility->mGroupIndex, -1);
        EXPECT_EQ(G::CVisibility::allocateGroupIndex(), group);
        EXPECT_NE(G::CVisibility::allocateGroupIndex(), group);
    }
    G::CVisibility::resetGroupAllocator();
    world.reset();
}

namespace {

// The player links applied, as "A>B" of the actors' world ids.
class LinkWatch : public G::ActionDispatchObserver {
public:
    LinkWatch() { G::ActionQueue::setDispatchObserver(this); }
    ~LinkWatch() override { G::ActionQueue::setDispatchObserver(nullptr); }
    LinkWatch(const LinkWatch&) = delete;
    LinkWatch& operator=(const LinkWatch&) = delete;

    void onApplied(const G::GameplayAction& action) override
    {
        if (const auto* link = dynamic_cast<const ActionLinkPlayerActor*>(&action))
            mLinks.push_back(std::to_string(worldIdOf(link->mActor)) + ">" + std::to_string(worldIdOf(link->mActor2)));
    }
    static uint64_t worldIdOf(ActorRef reference)
    {
        G::CActor* actor = reference.resolve();
        return actor ? G::getWorldId(actor) : 0;
    }

    std::vector<std::string> mLinks;
};

std::string linkOf(G::CActor* a, G::CActor* b)
{
    return std::to_string(G::getWorldId(a)) + ">" + std::to_string(G::getWorldId(b));
}

} // namespace

// Online, the local peer's actor becomes the player of slot 0 and learns
// every other peer's actor; a remote peer's actor is linked to the local
// player's. The links stay on the client (the server takes none from a
// client). Peers without a live actor, and no peer, change nothing.
TEST(OnlineSessionEvents, PeerChangesSetUpAndLinkThePlayers)
{
    auto world = Testing::sessionlessWorld(GameRole::kClient);
    ASSERT_TRUE(world->ready());
    const bool ownTable = G::PeerInfoManager::instance() == nullptr;
    if (ownTable) {
        ASSERT_TRUE(G::networkStart(5, -1));
    }
    {
        SolvaneClientGameSessionDelegateMP delegate;
        G::CActor* mine = newActor();
        G::CActor* theirs = newActor();
        G::CActor* later = newActor();
        ASSERT_TRUE(mine && theirs && later);
        G::PeerInfo local;
        local.mActor = G::getWorldId(mine);
        local.mbIsLocal = true;
        G::PeerInfo remote;
        remote.mActor = G::getWorldId(theirs);
        G::PeerInfo gone;
        gone.mActor = 0x7fff00;
        ASSERT_TRUE(G::PeerInfoManager::addPeer(41, local));
        ASSERT_TRUE(G::PeerInfoManager::addPeer(42, remote));
        ASSERT_TRUE(G::PeerInfoManager::addPeer(43, gone));
        auto& bus = Kiv::Base::gGameEventBus;
        Kiv::Testing::RecordingPacketSink sink;
        LinkWatch links;
        bus.publish(G::SessionEvents::kOnPeerInfoChanged, static_cast<G::PeerInfo*>(nullptr));
        bus.publish(G::SessionEvents::kOnPeerInfoChanged, G::PeerInfoManager::infoById(43));
        EXPECT_EQ(sink.count(), 0u);
        EXPECT_EQ(delegate.playerCount(), 0u);

        bus.publish(G::SessionEvents::kOnPeerInfoChanged, G::PeerInfoManager::infoById(41));
        G::ActionQueue::flush();
        EXPECT_EQ(G::ActorHelpers::getLocalPlayerActor(0), mine);
        EXPECT_NE(G::getWorldFlags(mine) & Delegate::kPlayerActorFlag, 0u);
        EXPECT_EQ(delegate.playerCount(), 1u);
        EXPECT_EQ(links.mLinks, std::vector<std::string>{linkOf(mine, theirs)});

        // A peer that arrives later is linked to the local player; the
        // local peer's change again adds no second player.
        G::PeerInfo arriving;
        arriving.mActor = G::getWorldId(later);
        ASSERT_TRUE(G::PeerInfoManager::addPeer(44, arriving));
        links.mLinks.clear();
        bus.publish(G::SessionEvents::kOnPeerInfoChanged, G::PeerInfoManager::infoById(44));
        G::ActionQueue::flush();
        EXPECT_EQ(links.mLinks, std::vector<std::string>{linkOf(mine, later)});
        bus.publish(G::SessionEvents::kOnPeerInfoChanged, G::PeerInfoManager::infoById(41));
        EXPECT_EQ(delegate.playerCount(), 1u);
        EXPECT_EQ(sink.count(), 0u);

        // The local peer's arrival makes the match wait; another's does not.
        struct Waits {
            int mCount = 0;
            static void on(void* self) { ++static_cast<Waits*>(self)->mCount; }
        } waits;
        bus.subscribe(&waits, Delegate::kOnMatchStatePre, &Waits::on);
        delegate.onPeerJoined(nullptr, 42);
        delegate.onPeerJoined(nullptr, 99);
        EXPECT_EQ(waits.mCount, 0);
        delegate.onPeerJoined(nullptr, 41);
        EXPECT_EQ(waits.mCount, 1);
        bus.unsubscribeAll(&waits);
        G::ActorHelpers::setLocalPlayerActor(nullptr, 0, G::ActorHelpers::kNoPlayerIndex);
    }
    if (ownTable)
        G::networkStop();
    else
        G::PeerInfoManager::removeAll();
    world.reset();
}

// The local peer's actor plays as slot 0 only while its online session
// lives: once the delegate goes, the next session finds the slot free (a
// local session skips slots that still hold a live actor). A session whose
// local peer never had an actor leaves the slot to whoever set it.
TEST(OnlineSessionEvents, TheLocalPlayersSlotIsFreedWithTheSession)
{
    auto world = Testing::sessionlessWorld(GameRole::kClient);
    ASSERT_TRUE(world->ready());
    const bool ownTable = G::PeerInfoManager::instance() == nullptr;
    if (ownTable) {
        ASSERT_TRUE(G::networkStart(5, -1));
    }
    G::CActor* mine = newActor();
    G::CActor* someoneElses = newActor();
    ASSERT_TRUE(mine && someoneElses);
    G::PeerInfo local;
    local.mActor = G::getWorldId(mine);
    local.mbIsLocal = true;
    ASSERT_TRUE(G::PeerInfoManager::addPeer(51, local));
    {
        SolvaneClientGameSessionDelegateMP delegate;
        Kiv::Base::gGameEventBus.publish(G::SessionEvents::kOnPeerInfoChanged, G::PeerInfoManager::infoById(51));
        G::ActionQueue::flush();
        EXPECT_EQ(G::ActorHelpers::getLocalPlayerActor(0), mine);
    }
    EXPECT_EQ(G::ActorHelpers::getLocalPlayerActor(0), nullptr);

    G::ActorHelpers::setLocalPlayerActor(someoneElses, 0, G::ActorHelpers::kNoPlayerIndex);
    {
        SolvaneClientGameSessionDelegateMP delegate;
    }
    EXPECT_EQ(G::ActorHelpers::getLocalPlayerActor(0), someoneElses);
    G::ActorHelpers::setLocalPlayerActor(nullptr, 0, G::ActorHelpers::kNoPlayerIndex);
    if (ownTable)
        G::networkStop();
    else
        G::PeerInfoManager::removeAll();
    world.reset();
}

// A player actor destroyed since it was added is skipped: a later player is
// linked to no one and set up as usual; null actors change nothing.
TEST(SessionPlayerSetUp, AGonePlayerIsSkippedWhenTheNextIsSetUp)
{
    auto world = Testing::sessionlessWorld(GameRole::kHost);
    ASSERT_TRUE(world->ready());
    {
        TestDelegate delegate;
        LinkWatch links;
        G::CActor* gone = newActor();
        ASSERT_NE(gone, nullptr);
        delegate.addPlayer(gone);
        gone->destroy(0);
        G::processPendingDestroys(G::getComponentType(G::CActor::sTypeIndex));

        G::CActor* next = newActor();
        ASSERT_NE(next, nullptr);
        delegate.setUpPlayerActor(next, 1);
        delegate.setUpPlayerActor(nullptr, 2);
        G::ActionQueue::flush();
        EXPECT_TRUE(links.mLinks.empty());
        EXPECT_EQ(G::ActorHelpers::getLocalPlayerActor(1), next);
        EXPECT_EQ(G::ActorHelpers::getLocalPlayerActor(2), nullptr);
        EXPECT_NE(G::getWorldFlags(next) & Delegate::kPlayerActorFlag, 0u);

        // A player added after it is linked to it, the first live one.
        G::CActor* third = newActor();
        ASSERT_NE(third, nullptr);
        delegate.setUpPlayerActor(third, 2);
        G::ActionQueue::flush();
        EXPECT_EQ(links.mLinks, std::vector<std::string>{linkOf(next, third)});
        G::ActorHelpers::clearLocalPlayers();
    }
    world.reset();
}

// A host's local player 0 is the session's host player: player slot 0 takes
// it (the host's own lookups, its seen marks and statistics, read it) and
// the peers are told. A dedicated server has no local player and a client
// learns the host from its server, so neither announces one; a client keeps
// the host it was told when its own player leaves.
TEST(HostPlayerSlot, OnlyAHostsLocalPlayerBecomesTheHostPlayer)
{
    struct Case {
        GameRole role;
        bool announced;
    };
    const Case cases[] = {{GameRole::kHost, true}, {GameRole::kServer, false}, {GameRole::kClient, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(roleName(c.role));
        auto world = Testing::sessionlessWorld(c.role);
        ASSERT_TRUE(world->ready());
        G::CActor* mine = newActor();
        G::CActor* toldHost = newActor();
        ASSERT_TRUE(mine && toldHost);
        if (!c.announced)
            PlayerSlots::assign(toldHost, 0);
        {
            Kiv::Testing::RecordingPacketSink sink;
            setUpLocalPlayerActor(mine);
            G::ActionQueue::flush();
            EXPECT_EQ(G::ActorHelpers::getLocalPlayerActor(0), mine);
            EXPECT_EQ(PlayerSlots::actor(0), c.announced ? mine : toldHost);
            const auto names = sink.names();
            const auto told = std::count(names.begin(), names.end(), std::string("PktNotifyBecomingHost"));
            EXPECT_EQ(told, c.announced ? 1 : 0);
            if (c.announced) {
                for (const auto& packet : sink.packets()) {
                    if (packet.name != "PktNotifyBecomingHost")
                        continue;
                    ASSERT_EQ(packet.bytes.size(), 10u);
                    uint64_t id = 0;
                    std::memcpy(&id, packet.bytes.data() + 2, sizeof id);
                    EXPECT_EQ(id, G::getWorldId(mine));
                }
            }
        }
        releaseLocalPlayerActor();
        EXPECT_EQ(G::ActorHelpers::getLocalPlayerActor(0), nullptr);
        EXPECT_EQ(PlayerSlots::actor(0), c.announced ? nullptr : toldHost);
        // Nothing to announce without an actor.
        announceHostPlayer(nullptr);
        EXPECT_EQ(PlayerSlots::actor(0), c.announced ? nullptr : toldHost);
        PlayerSlots::assign(nullptr, 0);
        world.reset();
    }
}
