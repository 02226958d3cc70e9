// The creation of a game mode (level, teams, keeper, level logics, camps,
// events and frame, on the server and on a client, and its failures) and
// the player actions of a match with their frames.
#include "Common/Actions/MatchActions.h"
#include "Common/Components/CDidoStrategy.h"
#include "Common/Components/CGameMode.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Components/CSpawnCamp.h"
#include "Common/Helpers/PlayerSlots.h"
#include "Common/Tests/ArchetypeWorld.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Actions/ActorLifecycleEvents.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"
#include "KivGameplay/Common/Components/CTeam.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "Testing/LogCapture.h"
#include "Testing/RecordingPacketSink.h"
#include "Testing/Scenarios/GameModeFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::hashFnv1a;
using namespace Kiv::Gameplay;
using Testing::ArchetypeWorld;
using Testing::Session;

// Walks the direct children only, in sibling order, and keeps those that componentAs accepts as T.
// A null parent gives an empty list, so a count check fails plainly instead of crashing.
template <class T>
std::vector<T*> childrenOf(const Component* parent)
{
    std::vector<T*> out;
    for (Component* child = parent ? parent->firstChild() : nullptr; child; child = child->nextSibling())
        if (auto* typed = componentAs<T>(child))
            out.push_back(typed);
    return out;
}

// A braced list cannot stand directly in EXPECT_EQ, whose macro arguments split at its commas; the
// parentheses of this call hold them together.
std::vector<uint8_t> frame(std::initializer_list<uint8_t> bytes) { return bytes; }

// The events of a game-mode creation, in order.
struct Events {
    std::vector<std::string> seen;
    uint32_t definitionId = 0;
    // The bus passes back the pointer given to subscribe as self, so these handlers are static and
    // cast it. The id is copied out here, with 0 for a null pointer.
    static void onLevelCreated(void* self, const uint32_t* definitionId)
    {
        auto* events = static_cast<Events*>(self);
        events->seen.push_back("levelCreated");
        events->definitionId = definitionId ? *definitionId : 0;
    }
    static void onGameModeCreated(void* self) { static_cast<Events*>(self)->seen.push_back("gameModeCreated"); }
    static void onPlayerReady(void* self, const char* uuid)
    {
        static_cast<Events*>(self)->seen.push_back(std::string("ready ") + uuid);
    }
};

// Runs game mode creation against a world, a design image and a session. The set-up is in start
// and not in SetUp, because each test picks its own session role and fixture before anything is
// built.
class GameModeCreateTest : public ::testing::Test {
protected:
    // Builds the world first, since the session component is spawned into it, then loads the
    // design image that the creation reads. A failed ASSERT here leaves start only and the calling
    // test goes on, which is why level() accepts a null session.
    void start(Session role, const Kiv::Testing::GameModeFixture& fixture = {})
    {
        mpWorld = std::make_unique<ArchetypeWorld>(role);
        ASSERT_TRUE(mpWorld->ready());
        Kiv::Testing::DesignImage image;
        Kiv::Testing::writeGameMode(image, fixture);
        ASSERT_TRUE(image.load());
        mpSession = componentAs<CGameSession>(spawnComponent(CGameSession::sTypeIndex, nullptr));
        ASSERT_NE(mpSession, nullptr);
        // Tests read the local team afterwards, so a team left by an earlier test must not show
        // through.
        ActorHelpers::clearLocalPlayers();
        Kiv::Base::gGameEventBus.subscribe(&mEvents, ActionGameModeCreate::kOnLevelCreated, &Events::onLevelCreated);
        Kiv::Base::gGameEventBus.subscribe(&mEvents, ActionGameModeCreate::kOnGameModeCreated,
                                           &Events::onGameModeCreated);
    }
    void TearDown() override
    {
        // The bus holds the address of mEvents, so the handlers go before the fixture does. This
        // method may run twice for one test: the second call finds no subscription and an empty
        // mpWorld.
        Kiv::Base::gGameEventBus.unsubscribeAll(&mEvents);
        ActorHelpers::clearLocalPlayers();
        mpWorld.reset();
    }
    CLevel* level() const { return mpSession ? mpSession->getLevel() : nullptr; }

    std::unique_ptr<ArchetypeWorld> mpWorld;
    CGameSession* mpSession = nullptr;
    Events mEvents;
    Kiv::Testing::RecordingPacketSink mSink;
    // Equals the id of the fixture's mode as long as a test leaves the fixture's mode name at its
    // default.
    const uint32_t mModeId = hashFnv1a("GameMode_Test");
};

TEST_F(GameModeCreateTest, ServerCreatesLevelTeamsKeeperLogicsAndCamps)
{
    start(Session::Simulating);
    // The top two bytes are zero and the other six all differ, so the packet checked below shows
    // the byte order: bc 9a 78 56 34 12 00 00.
    constexpr uint64_t kLevelId = 0x0000123456789abcull;
    ActionGameModeCreate(mModeId, 7, kLevelId).execute(false);

    CLevel* created = level();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(getWorldId(created), kLevelId);
    EXPECT_EQ(created->mLevelId, hashFnv1a("Level_Test"));
    // The set hands out an untyped pointer to the value; the 7 given to the action is stored as an
    // int32_t.
    const auto* flag = static_cast<const int32_t*>(created->mVariables.find(ActionGameModeCreate::kFlagVariable, false));
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(*flag, 7);
    const std::vector<CGameMode*> modes = childrenOf<CGameMode>(created);
    ASSERT_EQ(modes.size(), 1u);
    EXPECT_EQ(modes[0]->mMode.record().readText(GameModeLayout::kName), std::string("GameMode_Test"));
    EXPECT_NE(created->findActorSet(hashFnv1a("Tag_Arena")), nullptr);

    // Teams 0 to the count, each with its script memory.
    EXPECT_EQ(childrenOf<CTeam>(mpSession).size(), 3u);
    for (uint8_t i = 0; i < 3; ++i) {
        CTeam* team = CTeam::findByTeam(i);
        ASSERT_NE(team, nullptr) << int(i);
        EXPECT_EQ(team->parent(), mpSession);
        EXPECT_EQ(childrenOf<CScriptMemory>(team).size(), 1u) << int(i);
    }

    // The keeper: the first two settings and minBots/extraPlayers swapped.
    const std::vector<CDidoStrategy*> keepers = childrenOf<CDidoStrategy>(mpSession);
    ASSERT_EQ(keepers.size(), 1u);
    const CDidoStrategy& keeper = *keepers[0];
    EXPECT_EQ(keeper.mSettings[0], 22u);
    EXPECT_EQ(keeper.mSettings[1], 11u);
    EXPECT_EQ(keeper.mSettings[2], 33u);
    EXPECT_EQ(keeper.mMinBots, 2);
    EXPECT_EQ(keeper.mExtraPlayers, 3);
    EXPECT_EQ(keeper.mTeamMode, 1);
    EXPECT_EQ(keeper.mPlayerTeam, 1);
    EXPECT_NE(keeper.mpBotStrategy, nullptr);
    ASSERT_NE(keeper.mpBotPersonalities, nullptr);
    EXPECT_STREQ(keeper.mpBotPersonalities[0], "Bot_Brawler");
    EXPECT_STREQ(keeper.mpBotPersonalities[1], "Bot_Sniper");
    // The personality names form an array ended by a null pointer: two names, then the null at
    // index 2. Readers find the end by it, as no count is checked here.
    EXPECT_EQ(keeper.mpBotPersonalities[2], nullptr);
    ASSERT_NE(keeper.mpTeamModeBotPersonalities, nullptr);
    EXPECT_STREQ(keeper.mpTeamModeBotPersonalities[0], "Bot_Guard");
    EXPECT_EQ(ActorHelpers::getLocalTeam(), 1);

    // The two level logics named by the lists, and the camps started.
    EXPECT_GE(childrenOf<CLevelLogic>(created).size(), 2u);
    const std::vector<CSpawnCamp*> camps = childrenOf<CSpawnCamp>(created);
    ASSERT_EQ(camps.size(), 2u);
    // A camp counts as started when its spawn timer handle resolves.
    for (CSpawnCamp* camp : camps)
        EXPECT_NE(camp->mSpawnTimer.resolve(), nullptr);

    // The order matters as well as the names: the level is announced before the game mode.
    EXPECT_EQ(mEvents.seen, (std::vector<std::string>{"levelCreated", "gameModeCreated"}));
    EXPECT_EQ(mEvents.definitionId, mModeId);

    const std::vector<Kiv::Testing::SentPacket> packets = mSink.packets();
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].name, "PktGameModeCreate");
    const uint32_t id = mModeId;
    // Two bytes of packet id, eight of level id and four of definition id, low byte first, make 14
    // bytes. The flag value 7 is not among them, so it stays with the side that ran the action.
    EXPECT_EQ(packets[0].bytes, frame({160, 0, 0xbc, 0x9a, 0x78, 0x56, 0x34, 0x12, 0, 0, uint8_t(id), uint8_t(id >> 8),
                                       uint8_t(id >> 16), uint8_t(id >> 24)}));
}

TEST_F(GameModeCreateTest, ClientCreatesLevelAndTeamsOnly)
{
    start(Session::PureClient);
    ActionGameModeCreate action(mModeId, 0, 0x42);
    action.execute(true);

    CLevel* created = level();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(getWorldId(created), 0x42u);
    EXPECT_EQ(childrenOf<CTeam>(mpSession).size(), 3u);
    // The client makes neither keeper nor camps and sets no local team, so the team is still the
    // kNoTeam that start left.
    EXPECT_TRUE(childrenOf<CDidoStrategy>(mpSession).empty());
    EXPECT_TRUE(childrenOf<CSpawnCamp>(created).empty());
    EXPECT_EQ(ActorHelpers::getLocalTeam(), ActorHelpers::kNoTeam);
    EXPECT_EQ(mEvents.seen, (std::vector<std::string>{"levelCreated", "gameModeCreated"}));
    EXPECT_EQ(mSink.count(), 0u); // rebuilt from a packet: not sent on
}

// The level's variables start with the values of its record, on the server
// and on a client alike (each builds the level); a variable without a name
// or of a type the record does not know is left out with a line.
TEST_F(GameModeCreateTest, TheLevelsVariablesStartWithTheirValues)
{
    using Variable = Kiv::Testing::GameModeFixture::Variable;
    Kiv::Testing::GameModeFixture fixture;
    // Both numbers of an entry are filled in and differ, so reading the wrong one would show:
    // Var_Count must give its integer -6 and not 9, Var_Rate its float 0.5 and not 9.
    fixture.variables = {Variable{"Var_Count", LevelVariableLayout::kTypeInt, -6, 9.0f},
                         Variable{"Var_Rate", LevelVariableLayout::kTypeFloat, 9, 0.5f},
                         Variable{"Var_Wide", 1, 4, 0.0f},
                         Variable{"", LevelVariableLayout::kTypeInt, 5, 0.0f}};
    for (const Session role : {Session::Simulating, Session::PureClient}) {
        SCOPED_TRACE(role == Session::Simulating ? "server" : "client");
        // A fresh capture per role, opened before the level is built, so that lines logged in the
        // server round cannot satisfy the client round.
        Kiv::Testing::LogCapture log;
        start(role, fixture);
        ActionGameModeCreate(mModeId, 0, 0x42).execute(role == Session::PureClient);
        CLevel* created = level();
        ASSERT_NE(created, nullptr);
        const auto* count = static_cast<const int32_t*>(created->mVariables.find(hashFnv1a("Var_Count"), false));
        ASSERT_NE(count, nullptr);
        EXPECT_EQ(*count, -6);
        const auto* rate = static_cast<const float*>(created->mVariables.find(hashFnv1a("Var_Rate"), false));
        ASSERT_NE(rate, nullptr);
        EXPECT_EQ(*rate, 0.5f);
        EXPECT_EQ(created->mVariables.find(hashFnv1a("Var_Wide"), false), nullptr);
        EXPECT_EQ(created->mVariables.find(hashFnv1a(""), false), nullptr);
        EXPECT_TRUE(log.contains("Level: variable \"Var_Wide\" of type 1 is not set")) << log.count();
        EXPECT_TRUE(log.contains("Level: variable \"\" of type 0 is not set"));
        // The next start would build its world before the assignment released the old one, and
        // would subscribe mEvents a second time. Tearing down by hand keeps one world and one set
        // of handlers at a time.
        TearDown();
    }
}

TEST_F(GameModeCreateTest, NoKeeperWhenTheModeAsksForNone)
{
    Kiv::Testing::GameModeFixture fixture;
    fixture.keeper = 0;
    fixture.teamCount = 0;
    start(Session::Simulating, fixture);
    ActionGameModeCreate(mModeId).execute(false);
    ASSERT_NE(level(), nullptr);
    EXPECT_TRUE(childrenOf<CDidoStrategy>(mpSession).empty());
    // Teams run from 0 up to and including the count, so a count of 0 still makes team 0.
    EXPECT_EQ(childrenOf<CTeam>(mpSession).size(), 1u);
    // The server sets the local team even without a keeper, so it does not depend on one being
    // there.
    EXPECT_EQ(ActorHelpers::getLocalTeam(), 1);
}

TEST_F(GameModeCreateTest, FailuresCreateNothing)
{
    Kiv::Testing::GameModeFixture fixture;
    // The mode record is written but the level it names is not, which gives the third case below a
    // definition that is found and a level that is not.
    fixture.mode = "GameMode_NoLevel";
    fixture.writeLevel = false;
    start(Session::Simulating, fixture);
    struct Case {
        const char* name;
        uint32_t definition;
        bool events;
    };
    // Definition 0 stops before any event. The other two create nothing and still raise two
    // events, so a subscriber must not take an event as proof that a level exists.
    const Case cases[] = {
        {"definition 0", 0, false},
        {"unknown definition", hashFnv1a("GameMode_Unknown"), true},
        {"missing level", hashFnv1a("GameMode_NoLevel"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one session and one recorder, so the list is emptied to count the events
        // of this case alone.
        mEvents.seen.clear();
        ActionGameModeCreate(c.definition).execute(false);
        EXPECT_EQ(level(), nullptr);
        EXPECT_EQ(mEvents.seen.size(), c.events ? 2u : 0u);
    }
    EXPECT_TRUE(childrenOf<CTeam>(mpSession).empty());
    EXPECT_EQ(mSink.count(), 0u);

    // No session: nothing at all.
    mpSession->destroy(0);
    mEvents.seen.clear();
    ActionGameModeCreate(mModeId).execute(false);
    // With a session, the nonzero definitions above raised two events even on failure. None here
    // shows that the missing session ends the action before its events.
    EXPECT_TRUE(mEvents.seen.empty());
}

// ---------------------------------------------------------- player actions

CActor* newActor() { return componentAs<CActor>(spawnComponent(CActor::sTypeIndex, nullptr)); }

// Runs player actions in a simulating world with two actors. Only mpHero has a CPlayerInfo, and
// the sink records what the actions send.
class MatchActionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        mpHero = newActor();
        mpOther = newActor();
        ASSERT_TRUE(mpHero && mpOther);
        // Created as a component of the hero, which is how the actions, given only the actor,
        // reach the player data that the tests read through mpInfo.
        mpInfo = componentAs<CPlayerInfo>(createComponent(mpHero, CPlayerInfo::sTypeIndex));
        ASSERT_NE(mpInfo, nullptr);
        Kiv::Base::gGameEventBus.subscribe(&mEvents, ActionNotifyPlayerReady::kOnPlayerReady, &Events::onPlayerReady);
    }
    void TearDown() override
    {
        Kiv::Base::gGameEventBus.unsubscribeAll(&mEvents);
        // Slots and local players outlive the fixture, so the slot assigned by the kill test is
        // emptied here and does not leak into the next test.
        PlayerSlots::assign(nullptr, 0);
        ActorHelpers::clearLocalPlayers();
    }
    // Gives an empty frame when nothing was sent, since back() on an empty list is undefined; the
    // comparison then simply fails.
    std::vector<uint8_t> lastFrame() const
    {
        const std::vector<Kiv::Testing::SentPacket> packets = mSink.packets();
        return packets.empty() ? std::vector<uint8_t>{} : packets.back().bytes;
    }
    // Builds the expected frame: the packet id with a zero high byte, the world id in eight bytes,
    // low byte first, then the tail. World id 0x0102 gives 02 01 and six zeros, so a frame with no
    // tail is 10 bytes long.
    static std::vector<uint8_t> idFrame(uint8_t id, uint64_t worldId, std::vector<uint8_t> tail)
    {
        std::vector<uint8_t> bytes = {id, 0};
        for (int i = 0; i < 8; ++i)
            bytes.push_back(uint8_t(worldId >> (8 * i)));
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        return bytes;
    }

    ArchetypeWorld mWorld{Session::Simulating};
    Kiv::Testing::RecordingPacketSink mSink;
    Events mEvents;
    CActor* mpHero = nullptr;
    CActor* mpOther = nullptr;
    CPlayerInfo* mpInfo = nullptr;
};

TEST_F(MatchActionsTest, FramesFollowTheirLayouts)
{
    const uint64_t hero = getWorldId(mpHero);
    const uint64_t other = getWorldId(mpOther);
    struct Case {
        const char* name;
        std::function<void()> run;
        std::vector<uint8_t> expected;
    };
    // The tails are low byte first: 1.5f is 0x3fc00000, so 00 00 c0 3f, and 0x01020304 becomes 4 3
    // 2 1. Score and conquest amounts take one signed byte, so -2 is 0xfe and -3 is 0xfd.
    // LinkPlayerActor sends the id of the linked actor, not the hero's.
    const Case cases[] = {
        {"InitElo", [&] { ActionInitElo(mpHero, 1.5f).execute(false); }, idFrame(165, hero, {0, 0, 0xc0, 0x3f})},
        {"ClearPlayerStats", [&] { ActionClearPlayerStats(mpHero, 2).execute(false); }, idFrame(199, hero, {2})},
        {"AwardAssist", [&] { ActionAwardAssist(mpHero).execute(false); }, idFrame(179, hero, {})},
        {"IncScoreValue", [&] { ActionIncScoreValue(mpHero, 0x01020304, -2, 1).execute(false); },
         idFrame(187, hero, {4, 3, 2, 1, 0xfe, 1})},
        {"AddConquestPoints", [&] { ActionAddConquestPoints(mpHero, -3).execute(false); },
         idFrame(192, hero, {0xfd})},
        {"RequestKillActors", [&] { ActionRequestKillActors(mpHero).execute(false); }, idFrame(221, hero, {})},
        {"LinkPlayerActor", [&] { ActionLinkPlayerActor(mpHero, mpOther).execute(false); }, idFrame(193, other, {})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared before the action runs, so the count of 1 means that this action sent exactly
        // one packet. The cases hold functions for this reason: nothing is sent while the table is
        // built.
        mSink.clear();
        c.run();
        EXPECT_EQ(mSink.count(), 1u);
        EXPECT_EQ(lastFrame(), c.expected);
    }

    // The UUID keeps 36 characters and its terminator.
    mSink.clear();
    Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
    // 42 characters, six more than the packet keeps. The frame ends with the character at index 35
    // and a zero, 39 bytes in all with the packet id.
    const std::string uuid = "0123456789abcdef0123456789abcdef0123456789";
    ActionNotifyPlayerReady(uuid).execute(false);
    std::vector<uint8_t> ready = {225, 0};
    for (size_t i = 0; i < 37; ++i)
        ready.push_back(i < 36 ? uint8_t(uuid[i]) : 0);
    EXPECT_EQ(lastFrame(), ready);
    // Only the packet is cut: the local event and the log line carry all 42 characters.
    EXPECT_EQ(mEvents.seen, (std::vector<std::string>{"ready " + uuid}));
    EXPECT_TRUE(log.contains("[ActionNotifyPlayerReady::onExecute] Player ready, uuid: " + uuid));
}

TEST_F(MatchActionsTest, LinksAssistsAndStatsReachThePlayer)
{
    ActionLinkPlayerActor(mpHero, mpOther).execute(false);
    ASSERT_EQ(mpInfo->mLinkedActors.count(), 1u);
    EXPECT_EQ(mpInfo->mLinkedActors[0].resolve(), mpOther);

    // Either actor missing: nothing applied, nothing sent.
    mSink.clear();
    // A reference with an id that no actor bears, as opposed to the empty reference on the next
    // line; both count as missing.
    ActionLinkPlayerActor(mpHero, ActorRef::fromGuid(0x777)).execute(false);
    ActionLinkPlayerActor(ActorRef(), mpOther).execute(false);
    ActionAwardAssist(ActorRef::fromGuid(0x777)).execute(false);
    EXPECT_EQ(mSink.count(), 0u);
    EXPECT_EQ(mpInfo->mLinkedActors.count(), 1u);

    struct Case {
        int32_t mode;
        bool runCleared;
        bool lifetimeCleared;
    };
    // Mode 0 clears the run stats, 1 the lifetime stats and 2 both. Mode 3 lies outside these and
    // must leave both as they were.
    for (const Case& c : {Case{0, true, false}, Case{1, false, true}, Case{2, true, true}, Case{3, false, false}}) {
        SCOPED_TRACE(c.mode);
        // Set again in each round, because the rounds before have cleared entries. The counts are
        // taken before the action, so a set that is kept is compared with its own earlier size.
        PlayerInfo::setStat(*mpInfo, 5, 0, 4.0f);
        PlayerInfo::setStat(*mpInfo, 5, 1, 6.0f);
        const size_t run = mpInfo->mRunStats.entryCount();
        const size_t lifetime = mpInfo->mLifetimeStats.entryCount();
        // Without entries a cleared set and a kept one would look the same.
        ASSERT_GT(run, 0u);
        ActionClearPlayerStats(mpHero, c.mode).execute(false);
        EXPECT_EQ(mpInfo->mRunStats.entryCount(), c.runCleared ? 0u : run);
        EXPECT_EQ(mpInfo->mLifetimeStats.entryCount(), c.lifetimeCleared ? 0u : lifetime);
    }
}

// A human player actor that is down, as the kill request finds it.
void makeDownedHuman(CActor* actor)
{
    changeWorldFlags(actor, 0x800 | 0x20000 | 0x40000, true);
}

// Filled by onActorDeath, which ignores its self pointer; the address of this list serves only as
// the key for subscribing and unsubscribing.
std::vector<std::pair<CActor*, CActor*>> gDeaths;
void onActorDeath(void*, CActor* victim, CActor* killer, int32_t, float, const void* /*direction*/)
{
    gDeaths.push_back({victim, killer});
}

// The request needs an actor of a slot and the server role. The test takes away one condition at a
// time, expects no death, then grants both.
TEST_F(MatchActionsTest, KillRequestKillsDownedHumansForASlotActorOnTheServer)
{
    CActor* downed = newActor();
    CActor* standing = newActor();
    ASSERT_TRUE(downed && standing);
    makeDownedHuman(downed);
    // Given the same flags as the downed actor except 0x800, which is cleared, so that this flag
    // alone decides which of the two is killed.
    changeWorldFlags(standing, 0x20000 | 0x40000, true);
    changeWorldFlags(standing, 0x800, false);
    gDeaths.clear();
    Kiv::Base::gGameEventBus.subscribe(&gDeaths, ActorLifecycle::kOnActorDeath, &onActorDeath);

    // Neither a slot's actor nor a local player: nothing.
    ActionRequestKillActors(mpHero).execute(false);
    EXPECT_TRUE(gDeaths.empty());

    // From here the hero meets the slot condition, so the next request can fail only for want of
    // the server role.
    PlayerSlots::assign(mpHero, 0);
    EXPECT_TRUE(isLocalSlotActor(mpHero));
    EXPECT_FALSE(isLocalSlotActor(mpOther));
    EXPECT_FALSE(isLocalSlotActor(nullptr));

    // Not the server: nothing.
    setServer(false);
    ActionRequestKillActors(mpHero).execute(false);
    EXPECT_TRUE(gDeaths.empty());
    setServer(true);

    ActionRequestKillActors(mpHero).execute(false);
    // Exactly one death, with the hero as killer: the standing actor is spared, and so are the two
    // fixture actors, which were never given the flags.
    EXPECT_EQ(gDeaths, (std::vector<std::pair<CActor*, CActor*>>{{downed, mpHero}}));
    // TearDown removes only the handlers of mEvents, so this one would otherwise stay on the bus
    // for later tests.
    Kiv::Base::gGameEventBus.unsubscribeAll(&gDeaths);
}

} // namespace
} // namespace Kiv::Solvane
