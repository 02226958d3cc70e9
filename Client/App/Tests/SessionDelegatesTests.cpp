#include "Client/App/ClientBlocks.h"
#include "Client/App/SolvaneClientGameSessionDelegate.h"
#include "Client/App/SolvaneClientGameSessionDelegates.h"
#include "Common/Actions/MatchActions.h"
#include "Common/Models/GameStateRecord.h"
#include "KivBase/Arena/LinearArena.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/Presentation/CCamera.h"
#include "KivGameplay/Client/Presentation/PresentationBlocks.h"
#include "KivGameplay/Client/Presentation/SceneBlocks.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ActorLifecycleEvents.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/LevelLogicBlock.h"
#include "KivGameplay/Common/Blocks/ShotBlock.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "Testing/RecordingPacketSink.h"
#include "Testing/Scenarios/RoleWorld.h"

#include <gtest/gtest.h>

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

class SessionArena : public ::testing::Test {
protected:
    void SetUp() override { G::ScratchArena::open(&mScope, &mArena); }
    void TearDown() override
    {
        mWorld.reset();
        G::ScratchArena::close(&mScope);
        mArena.reset(false);
    }

    Kiv::Base::LinearArena mArena{&Kiv::Base::LinearArena::growHeap, 16384};
    G::ScratchArena mScope{};
    std::optional<Kiv::Testing::RoleWorld> mWorld;
};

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

// A local co-op session on the shipped data, frame by frame: the mode is
// created at start, the match goes in progress in the next frame with a
// player actor for each of the slots 0 and 2, the camera plays in mode 2,
// and the readiness follows 10 frames later.
TEST(LocalSessionDelegate, TwoLocalSlotsPlayOnceTheMatchIsInProgress)
{
    Kiv::Testing::RoleWorldOptions options;
    options.mbShippedData = true;
    options.mbSession = false;
    auto world = std::make_unique<Kiv::Testing::RoleWorld>(GameRole::kHost, options);
    ASSERT_TRUE(world->ready());
    ASSERT_NE(G::NavigationManager::create(), nullptr);
    GameStateRecord::instance()->resetRun();
    GameStateRecord::instance()->mLevel.mCurrentChapter = 1;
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
        EXPECT_EQ(G::ActorHelpers::getLocalPlayerActor(1), nullptr);
        EXPECT_EQ(delegate->playerCount(), 2u);
        EXPECT_NE(G::getWorldFlags(first) & Delegate::kPlayerActorFlag, 0u);
        EXPECT_NE(G::getWorldFlags(second) & Delegate::kPlayerActorFlag, 0u);
        if (G::CCamera* camera = G::CCamera::first()) {
            EXPECT_EQ(camera->getFollowedActor(), first);
            EXPECT_EQ(camera->getZoomMode(), 2);
        }
        EXPECT_EQ(events.mPlayerReady, 0);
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
    world.reset();
    G::NavigationManager::destroy();
}

// The leave request goes to the server from a remote client only; a local
// session's player leaves through its own menus.
TEST(SessionDelegateLeave, OnlyARemoteClientPostsTheLeaveRequest)
{
    for (GameRole role : {GameRole::kClient, GameRole::kHost}) {
        Kiv::Testing::RoleWorldOptions options;
        options.mbSession = false;
        auto world = std::make_unique<Kiv::Testing::RoleWorld>(role, options);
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
