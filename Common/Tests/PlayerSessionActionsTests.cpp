// The session actions (save state, host, simulation speed, visibility, play
// menu, arena challenge, boss bar) and the player-info actions (name, info,
// fields, loadout, ceremony queue): what each applies and the bytes each
// sends.
#include "Common/Actions/PlayerInfoActions.h"
#include "Common/Actions/SessionActions.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/ArenaPortals.h"
#include "Common/Helpers/MenuPause.h"
#include "Common/Helpers/PlayerInfoOps.h"
#include "Common/Helpers/PlayerSlots.h"
#include "Common/Statics/SessionGlobals.h"
#include "Common/Tests/SolvaneWorld.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "Testing/LogCapture.h"
#include "Testing/RecordingPacketSink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::gGameEventBus;
using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CActor;

// A component that writes down the player messages it receives.
class CMessageProbe : public Kiv::Gameplay::Component {
public:
    // Set when registerProbe registers the class; addActor passes it to createComponent, so
    // registration has to come before the first probe is made.
    static uint32_t sTypeIndex;
};
uint32_t CMessageProbe::sTypeIndex = Kiv::Gameplay::kNoTypeIndex;

// Where onProbeMessage writes. It is a global because the handler is a plain function with no
// access to the fixture. SetUp points it at mMessages and TearDown clears it, so a message
// arriving while the members are being destroyed is dropped instead of reaching a dead vector.
std::vector<std::string>* gpMessages = nullptr;

// One handler serves four messages. The hash alone tells which variadic arguments follow, so each
// branch must read exactly the types, in the order, that the sender passed; a mismatch is
// undefined behaviour.
void onProbeMessage(Kiv::Gameplay::Component*, uint32_t hash, ...)
{
    if (!gpMessages)
        return;
    va_list args;
    va_start(args, hash);
    char line[160];
    if (hash == 0x52be0776) {
        // The arguments are read into locals one statement at a time. Several va_arg calls inside
        // one snprintf call could run in any order and mix the values up. A null pointer is
        // written as "-", so a name without a text gives "name Mira - 0".
        const auto* name = va_arg(args, const Kiv::Base::WString*);
        const char* text = va_arg(args, const char*);
        const uint32_t flag = va_arg(args, uint32_t);
        std::snprintf(line, sizeof line, "name %s %s %u", name ? name->str().c_str() : "-", text ? text : "-", flag);
    } else if (hash == 0x7824092f) {
        std::snprintf(line, sizeof line, "platform %u", va_arg(args, uint32_t));
    } else {
        // Both remaining messages carry a loadout. The hash is part of the line, so a test can
        // tell which of the two came first; of the loadout itself only slot zero's item id is
        // written.
        const auto* loadout = va_arg(args, const LoadoutRecord*);
        std::snprintf(line, sizeof line, "loadout %08x %s", hash,
                      loadout ? loadout->mSlots[0].mItem.mItemId.c_str() : "-");
    }
    va_end(args);
    gpMessages->push_back(line);
}

// The probe type, after the game's.
void registerProbe(Kiv::Gameplay::ComponentRegistry& registry)
{
    Kiv::Gameplay::registerComponentClass<CMessageProbe>(registry, "CMessageProbe", 8);
    // These hashes must match the branches of onProbeMessage. One added here without a branch of
    // its own would fall into the last one and have its first argument read as a LoadoutRecord
    // pointer.
    for (uint32_t message : {0x52be0776u, 0x7824092fu, 0x241504e2u, 0x443006e8u})
        registry.addMessageHandler(message, &onProbeMessage);
}

// Collects bus events as text, in the order they arrive. The bus calls the static functions with
// the subscriber pointer, which is cast back to Events, so each signature must fit its event's
// arguments. The object lives on a test's stack and is unsubscribed before it goes out of scope.
struct Events {
    std::vector<std::string> lines;
    static void visibility(void* self, uint8_t value)
    {
        static_cast<Events*>(self)->lines.push_back("visibility " + std::to_string(value));
    }
    static void bossShown(void* self, CActor*) { static_cast<Events*>(self)->lines.push_back("boss shown"); }
    static void bossClosed(void* self) { static_cast<Events*>(self)->lines.push_back("boss closed"); }
};

// Gives each test a fresh world in the host role, a sink that records packets and a list of probe
// messages. What lives outside the fixture (server flag, session globals, simulation speed,
// gpMessages) outlasts a test, so SetUp and TearDown set it explicitly.
class PlayerSessionActionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes the framework skip the test body but still run TearDown, so
        // TearDown must cope with a SetUp that stopped at this line.
        ASSERT_TRUE(mWorld.ready());
        Kiv::Gameplay::setServer(true);
        SessionGlobals::instance().reset();
        gpMessages = &mMessages;
    }
    void TearDown() override
    {
        gpMessages = nullptr;
        SessionGlobals::instance().reset();
        // The speed is process-wide, and the speed test ends with 3.0 stored; without this the
        // next test would start with it.
        setSimulationSpeed(1.0);
    }

    // Spawns an actor; withInfo makes it a player by giving it a CPlayerInfo, and withProbe lets a
    // test see the messages sent to it. Tests leave the info out to get a mere prop, or to see
    // whether an action creates one. Returns null if the spawn fails.
    CActor* addActor(bool withInfo = true, bool withProbe = false)
    {
        auto* actor = Kiv::Gameplay::componentAs<CActor>(Kiv::Gameplay::spawnComponent(CActor::sTypeIndex, nullptr));
        if (actor && withInfo)
            PlayerInfo::attach(*Kiv::Gameplay::componentAs<CPlayerInfo>(
                Kiv::Gameplay::createComponent(actor, CPlayerInfo::sTypeIndex)));
        if (actor && withProbe)
            Kiv::Gameplay::createComponent(actor, CMessageProbe::sTypeIndex);
        return actor;
    }
    // Looks the info up anew on each call, since some actions create it while they run. Null means
    // the actor has none, which tests also check for.
    static CPlayerInfo* infoOf(CActor* actor) { return Kiv::Gameplay::findChild<CPlayerInfo>(actor); }
    // Returns the bytes of the one packet sent since the sink was last cleared, so callers clear
    // it between steps. The count check is not fatal: with no packet the result is empty, with
    // several it is the last. Callers therefore compare the size or the whole content before
    // reading at fixed offsets.
    std::vector<uint8_t> onlyPacket()
    {
        const auto packets = mSink.packets();
        EXPECT_EQ(packets.size(), 1u);
        return packets.empty() ? std::vector<uint8_t>() : packets.back().bytes;
    }

    // Declared first, so the world is built before the sink and the message list and destroyed
    // after them.
    Testing::SolvaneWorld mWorld{&Testing::setTestCapacities, GameRole::kHost, &registerProbe};
    Kiv::Testing::RecordingPacketSink mSink;
    std::vector<std::string> mMessages;
};

// ---------------------------------------------------------------- session actions

TEST_F(PlayerSessionActionsTest, SimulationSpeedIsNeverBelowZero)
{
    struct Case {
        float speed;
        double stored;
    };
    // NaN needs its own case: it compares false with everything, so a plain "speed < 0" check
    // would let it through. It must end up as 0.0, just as -2 does.
    const Case cases[] = {{0.5f, 0.5}, {-2.0f, 0.0}, {std::numeric_limits<float>::quiet_NaN(), 0.0}, {3.0f, 3.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        mSink.clear();
        ActionSetSimulationSpeed(c.speed).execute(false);
        EXPECT_EQ(getSimulationSpeed(), c.stored);
        const std::vector<uint8_t> bytes = onlyPacket();
        // Two bytes of packet id and four for the speed.
        ASSERT_EQ(bytes.size(), 6u);
        EXPECT_EQ(Kiv::Base::readU16(bytes.data()), 215);
    }
}

TEST_F(PlayerSessionActionsTest, BossBarOpensForALiveBossAndClosesOtherwise)
{
    Events events;
    gGameEventBus.subscribe(&events, hashFnv1a("gameEvent_onSetHUDBossHealth"), &Events::bossShown);
    gGameEventBus.subscribe(&events, hashFnv1a("gameEvent_onCloseHUDBossHealth"), &Events::bossClosed);
    CActor* boss = addActor(false);
    // Taken up front because the table needs it twice: as the id expected on the wire, and to
    // build a reference, 99 further on, that resolves to no actor.
    const uint64_t bossId = Kiv::Gameplay::getWorldId(boss);
    struct Case {
        ActorRef reference;
        const char* event;
        uint64_t wire;
    };
    // A reference that does not resolve closes the bar just like an empty one, and it is sent as
    // 0, not as the id it was made from.
    const Case cases[] = {
        {ActorRef(boss), "boss shown", bossId},
        {ActorRef(), "boss closed", 0},
        {ActorRef::fromGuid(bossId + 99), "boss closed", 0},
    };
    for (const Case& c : cases) {
        mSink.clear();
        events.lines.clear();
        ActionHUDBossHealth(c.reference).execute(false);
        EXPECT_EQ(events.lines, std::vector<std::string>{c.event});
        const std::vector<uint8_t> bytes = onlyPacket();
        ASSERT_EQ(bytes.size(), 10u);
        EXPECT_EQ(Kiv::Base::readU16(bytes.data()), 209);
        EXPECT_EQ(Kiv::Base::readU64(bytes.data() + 2), c.wire);
    }
    gGameEventBus.unsubscribeAll(&events);
}

// Giving up ends the run on the server: every player's hero dies when a
// player gives up, nothing when the actor is no player's; a client only asks
// the server (packet 221 with the actor's world id).
TEST_F(PlayerSessionActionsTest, GivingUpKillsEveryHeroOnlyOnTheServer)
{
    constexpr uint64_t kDeadFlag = 0x800;
    // Tests the one bit only; the actor's other world flags may be set or not.
    const auto dead = [](CActor* actor) { return (Kiv::Gameplay::getWorldFlags(actor) & kDeadFlag) != 0; };
    CActor* first = addActor();
    CActor* second = addActor();
    CActor* prop = addActor(false);
    ASSERT_TRUE(first && second && prop);

    // The reference resolves, but the actor has no player info, so it does not count as a player
    // and the run goes on.
    ActionGiveUpRun(ActorRef(prop)).execute(false);
    EXPECT_FALSE(dead(first) || dead(second) || dead(prop)) << "no player gave up";

    Kiv::Gameplay::setServer(false);
    mSink.clear();
    ActionGiveUpRun(ActorRef(second)).execute(false);
    EXPECT_FALSE(dead(first) || dead(second)) << "a client only asks";
    // The id 221 fits in the low byte, so the second byte stays 0; the world id fills bytes 2 to
    // 9.
    std::vector<uint8_t> expected(10, 0);
    expected[0] = 221;
    Kiv::Base::writeU64(expected.data() + 2, Kiv::Gameplay::getWorldId(second));
    EXPECT_EQ(onlyPacket(), expected);

    Kiv::Gameplay::setServer(true);
    ActionGiveUpRun(ActorRef(second)).execute(false);
    EXPECT_TRUE(dead(first) && dead(second));
    EXPECT_FALSE(dead(prop));
}

TEST_F(PlayerSessionActionsTest, VisibilityMenuRequestAndArenaChallenge)
{
    Events events;
    gGameEventBus.subscribe(&events, hashFnv1a("gameEvent_onUpdateMatchVisibility"), &Events::visibility);
    ActionUpdateMatchVisibility(2).execute(false);
    EXPECT_EQ(events.lines, std::vector<std::string>{"visibility 2"});
    gGameEventBus.unsubscribeAll(&events);
    EXPECT_EQ(onlyPacket(), (std::vector<uint8_t>{172, 0, 2}));

    mSink.clear();
    ActionPlayMenuRequest(1).execute(false);
    EXPECT_EQ(onlyPacket(), (std::vector<uint8_t>{171, 0, 1}));

    // The challenge goes into the holder only while it exists.
    mSink.clear();
    // Without a holder the choice is not stored, and none is created for it, yet the packet still
    // goes out. Its four value bytes are little-endian: 0x11223344 travels as 44 33 22 11.
    ArenaChallengeSelection::destroy();
    ActionSelectArenaChallenge(0x11223344).execute(false);
    EXPECT_EQ(onlyPacket(), (std::vector<uint8_t>{231, 0, 0x44, 0x33, 0x22, 0x11}));
    EXPECT_FALSE(ArenaChallengeSelection::exists());
    ArenaChallengeSelection::create();
    ActionSelectArenaChallenge(0x11223344).execute(true);
    EXPECT_EQ(ArenaChallengeSelection::current(), nullptr); // no such record in the pool
    ArenaChallengeSelection::destroy();
}

TEST_F(PlayerSessionActionsTest, BecomingHostMovesSlotZero)
{
    CActor* player = addActor();
    // Becoming host copies this peer id into slot zero's name, which is how the test sees that the
    // slot took over the player's identity as well as the actor.
    infoOf(player)->mPeerId = "peer-host";
    ActionNotifyBecomingHost(ActorRef(player)).execute(false);
    EXPECT_EQ(PlayerSlots::actor(0), player);
    EXPECT_EQ(SessionGlobals::instance().slot(0)->mName, "peer-host");
    const std::vector<uint8_t> bytes = onlyPacket();
    ASSERT_EQ(bytes.size(), 10u);
    EXPECT_EQ(Kiv::Base::readU16(bytes.data()), 218);
    EXPECT_EQ(Kiv::Base::readU64(bytes.data() + 2), Kiv::Gameplay::getWorldId(player));

    // A reference that does not resolve changes nothing and sends nothing.
    mSink.clear();
    ActionNotifyBecomingHost(ActorRef::fromGuid(0x5555)).execute(false);
    EXPECT_EQ(PlayerSlots::actor(0), player);
    EXPECT_EQ(mSink.count(), 0u);

    // Emptying a slot keeps its text.
    PlayerSlots::assign(nullptr, 0);
    EXPECT_EQ(PlayerSlots::actor(0), nullptr);
    EXPECT_EQ(SessionGlobals::instance().slot(0)->mName, "peer-host");
    PlayerSlots::assign(player, 7); // past the last slot: nothing
}

TEST_F(PlayerSessionActionsTest, SaveStateOfAnotherPlayerIsNotAnnouncedHere)
{
    // Counts the save events. The callback is a static member because a local struct may have
    // static functions but no static data; the count is reached through the subscriber pointer.
    struct Saves {
        int count = 0;
        static void on(void* self, GameStateRecord*, int32_t, uint32_t) { ++static_cast<Saves*>(self)->count; }
    } saves;
    gGameEventBus.subscribe(&saves, hashFnv1a("gameEvent_SaveGameState"), &Saves::on);
    CActor* host = addActor();
    CActor* guest = addActor();
    // Slot zero is what sets the two players apart: the host sits in it and the guest in none. The
    // guest's save raises no event, while the host's and the one that names no actor raise one
    // each, hence 0 and then 2.
    PlayerSlots::assign(host, 0);
    GameStateRecord state;
    ActionSaveGameState forGuest(state, 0, 0);
    forGuest.mActor = ActorRef(guest);
    forGuest.execute(true);
    EXPECT_EQ(saves.count, 0);
    ActionSaveGameState forHost(state, 0, 0);
    forHost.mActor = ActorRef(host);
    forHost.execute(true);
    ActionSaveGameState local(state, 1, 0);
    local.execute(true);
    EXPECT_EQ(saves.count, 2);
    gGameEventBus.unsubscribeAll(&saves);
}

TEST_F(PlayerSessionActionsTest, ATooLargeSaveStateSendsNothingAndLogsOneError)
{
    // The guest gets a connection, so that the empty sink below is due to the size of the save and
    // not to there being nobody to send it to.
    ASSERT_TRUE(Kiv::Gameplay::networkStart(5, -1));
    CActor* guest = addActor();
    Kiv::Gameplay::PeerInfo peer;
    peer.mActor = Kiv::Gameplay::getWorldId(guest);
    ASSERT_TRUE(Kiv::Gameplay::PeerInfoManager::addPeer(6, peer));
    GameStateRecord state;
    // Narrative facts that no compressor squeezes into the data area.
    uint32_t seed = 12345;
    // A linear congruential generator with a fixed start gives the same noise on every run; the
    // multiplication wraps modulo 2^32, which is well defined for unsigned values. With these
    // constants its period is the full 2^32, so the 20000 keys are all different and no entry
    // overwrites another. The values stay below 100003, which a float holds exactly.
    for (uint32_t i = 0; i < 20000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        state.mLifetime.mStats.setValue(i % kAttributeCount, seed, float(seed % 100003));
    }
    // Capturing starts only now, so errors logged during the setup are not counted.
    Kiv::Testing::LogCapture log;
    ActionSaveGameState save(state, 0, 0);
    save.mActor = ActorRef(guest);
    save.execute(false);
    EXPECT_EQ(mSink.count(), 0u);
    size_t errors = 0;
    for (const Kiv::Testing::LoggedMessage& message : log.messages())
        errors += message.level == Kiv::Base::kLogError ? 1 : 0;
    EXPECT_EQ(errors, 1u);
    // The peer list and the network are global, so both are undone here for the tests that follow.
    Kiv::Gameplay::PeerInfoManager::removeAll();
    Kiv::Gameplay::networkStop();
}

// ---------------------------------------------------------------- player-info actions

TEST_F(PlayerSessionActionsTest, SetPlayerNameNamesThePlayerAndSendsUtf8)
{
    // The player starts without an info, so finding one afterwards shows that the action made it.
    CActor* player = addActor(false, true);
    ActionSetPlayerName action{ActorRef(player)};
    action.mName = Kiv::Base::WString("Mira#0417");
    action.execute(false);
    CPlayerInfo* info = infoOf(player);
    ASSERT_NE(info, nullptr); // created on demand
    // The display name ends before the '#', while the full name keeps the number. The message
    // carries the short form and the packet the full one.
    EXPECT_EQ(info->mDisplayName.str(), Kiv::Base::String("Mira"));
    EXPECT_EQ(info->mFullName.str(), Kiv::Base::String("Mira#0417"));
    EXPECT_EQ(mMessages, std::vector<std::string>{"name Mira - 0"});
    const std::vector<uint8_t> bytes = onlyPacket();
    // 2 bytes of id, 8 of world id and 64 for the name. Byte 73 is the last of the name field and
    // must be zero, so that the receiver can read it as a terminated string.
    ASSERT_EQ(bytes.size(), 74u);
    EXPECT_EQ(Kiv::Base::readU16(bytes.data()), 173);
    EXPECT_EQ(Kiv::Base::readU64(bytes.data() + 2), Kiv::Gameplay::getWorldId(player));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 10)), "Mira#0417");
    EXPECT_EQ(bytes[73], 0);

    // Nothing for a player that is not here.
    mSink.clear();
    ActionSetPlayerName stray{ActorRef::fromGuid(0x4444)};
    stray.execute(false);
    EXPECT_EQ(mSink.count(), 0u);
}

TEST_F(PlayerSessionActionsTest, SetPlayerInfoWritesTheIdentityAndMovesTheHostSlot)
{
    CActor* player = addActor(false, true);
    ActionSetPlayerInfo action{ActorRef(player)};
    action.mName = Kiv::Base::WString("Kade#1");
    // The info keeps all 50 characters; only the packet cuts them, to 36 and a terminator.
    action.mPeerId = std::string(50, 'p'); // longer than its field
    action.mSecondId = "second";
    action.mDisconnectTime = 0x0102030405060708ull;
    action.mPlatformFamily = 0x102;
    action.mPlatformUserId = "user";
    action.mJoinOffset = 12.5f;
    action.mbIsHost = 1;
    action.execute(false);

    CPlayerInfo* info = infoOf(player);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->mPeerId, std::string(50, 'p'));
    EXPECT_EQ(info->mSecondId, "second");
    EXPECT_EQ(info->mPlatformFamily, 0x102u);
    EXPECT_EQ(info->mbIsHost, 1);
    // The action carries the time since joining, not a point in time, and the join time is stored
    // as the current clock less that offset. The tolerance covers rounding and the moment between
    // the two clock reads.
    EXPECT_NEAR(PlayerInfo::realTime() - info->mJoinTime, 12.5f, 1e-3f);
    EXPECT_EQ(PlayerSlots::actor(0), player);
    EXPECT_EQ(mMessages, (std::vector<std::string>{"name Kade - 0", "platform 258"}));

    const std::vector<uint8_t> bytes = onlyPacket();
    // The fields by offset: id 0, world id 2, name 10 (64 bytes), peer id 74 (37), second id 111
    // (64), host flag 175, disconnect time 176, join offset 184, platform family 188 (one byte),
    // user id 189 (64), which ends at 253.
    ASSERT_EQ(bytes.size(), 253u);
    EXPECT_EQ(Kiv::Base::readU16(bytes.data()), 174);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 10)), "Kade#1");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 74)), std::string(36, 'p'));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 111)), "second");
    EXPECT_EQ(bytes[175], 1);
    EXPECT_EQ(Kiv::Base::readU64(bytes.data() + 176), 0x0102030405060708ull);
    EXPECT_FLOAT_EQ(Kiv::Base::readF32(bytes.data() + 184), 12.5f);
    // The family has a single byte on the wire, so 0x102 arrives as 0x02, although the info and
    // the probe's message (258) hold the whole value.
    EXPECT_EQ(bytes[188], 0x02);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 189)), "user");
}

TEST_F(PlayerSessionActionsTest, IncrementedInfoFieldsTravelAsTheirResult)
{
    CActor* player = addActor();
    // This field keeps whole numbers and cuts the fraction off: 0 + 2.6 is stored as 2, not 3. The
    // packet carries the stored 2.0, so a receiver that sets it ends with the same value and need
    // not repeat the rounding.
    ActionIncPlayerInfoField(ActorRef(player), 3, 0x77, 2.6f).execute(false);
    EXPECT_FLOAT_EQ(PlayerInfo::infoField(*infoOf(player), 3, 0x77), 2.0f);
    const std::vector<uint8_t> bytes = onlyPacket();
    ASSERT_EQ(bytes.size(), 19u);
    EXPECT_EQ(Kiv::Base::readU16(bytes.data()), 175);
    EXPECT_EQ(bytes[10], 3);
    EXPECT_EQ(Kiv::Base::readU32(bytes.data() + 11), 0x77u);
    EXPECT_FLOAT_EQ(Kiv::Base::readF32(bytes.data() + 15), 2.0f);

    // A peer sets the absolute value it receives.
    CActor* peer = addActor();
    // Passing true runs the action as one received from a peer, which stores the value as given
    // instead of adding to it.
    ActionSetPlayerInfoField(ActorRef(peer), 3, 0x77, 2.0f).execute(true);
    EXPECT_FLOAT_EQ(PlayerInfo::infoField(*infoOf(peer), 3, 0x77), 2.0f);
}

TEST_F(PlayerSessionActionsTest, AnIncrementOfAnAbsentStatisticSendsZeroImages)
{
    CActor* player = addActor();
    const uint64_t guid = Kiv::Gameplay::getWorldId(player);
    // The set argument 2 reaches both sets of statistics: the run's and the lifetime's each gain
    // 2.5.
    ActionIncPlayerStatField(ActorRef(player), 31, 2, 0x99, 2.5f).execute(false);
    EXPECT_FLOAT_EQ(infoOf(player)->mRunStats.getValue(31, 0x99), 2.5f);
    EXPECT_FLOAT_EQ(infoOf(player)->mLifetimeStats.getValue(31, 0x99), 2.5f);
    const std::vector<uint8_t> bytes = onlyPacket();
    // 2 bytes of id, two images of 21 bytes and an increment of 19. An image is laid out like a
    // packet of its own: id 176, world id, statistic, set, key and value (2 + 8 + 2 + 1 + 4 + 4).
    // The increment starts at 44 and has no id of its own.
    ASSERT_EQ(bytes.size(), 63u);
    EXPECT_EQ(Kiv::Base::readU16(bytes.data()), 226);
    for (uint32_t set = 0; set < 2; ++set) {
        const uint8_t* image = bytes.data() + 2 + 21 * set;
        EXPECT_EQ(Kiv::Base::readU16(image), 176);
        EXPECT_EQ(Kiv::Base::readU64(image + 2), guid);
        EXPECT_EQ(Kiv::Base::readU16(image + 10), 31);
        EXPECT_EQ(image[12], set);
        EXPECT_EQ(Kiv::Base::readU32(image + 13), 0x99u);
        // The images hold the value from before the increment, which is 0 for a statistic that did
        // not exist; the 2.5 itself travels at the end of the packet.
        EXPECT_EQ(Kiv::Base::readF32(image + 17), 0.0f);
    }
    EXPECT_EQ(Kiv::Base::readU64(bytes.data() + 44), guid);
    EXPECT_EQ(bytes[54], 2);
    EXPECT_FLOAT_EQ(Kiv::Base::readF32(bytes.data() + 59), 2.5f);
}

TEST_F(PlayerSessionActionsTest, LoadoutMessagesInOrderAndUnknownItemsSendKeyZero)
{
    CActor* player = addActor(true, true);
    LoadoutRecord loadout;
    loadout.mSlots[0].mItem.mItemId = "sword-of-testing";
    // No definition goes by this symbol, so the slot's key is sent as 0, but its item id still
    // travels.
    loadout.mSlots[0].mItem.mDefinitionSymbol = hashFnv1a("Gear_Missing");
    loadout.mSlots[0].mItem.mLevel = 4;
    // Longer than the 32 bytes each item id has in the packet; 31 characters and a terminator
    // remain.
    loadout.mSlots[1].mItem.mItemId = std::string(40, 'i');
    ActionSetLoadout(ActorRef(player), loadout).execute(false);
    EXPECT_EQ(mMessages, (std::vector<std::string>{"loadout 241504e2 sword-of-testing",
                                                   "loadout 443006e8 sword-of-testing"}));
    const std::vector<uint8_t> bytes = onlyPacket();
    // 10 bytes of id and world id, three item ids of 32 bytes (from 10, 42 and 74), three 4-byte
    // keys from 106 and three single bytes from 118.
    ASSERT_EQ(bytes.size(), 121u);
    EXPECT_EQ(Kiv::Base::readU16(bytes.data()), 164);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 10)), "sword-of-testing");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 42)), std::string(31, 'i'));
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Kiv::Base::readU32(bytes.data() + 106 + 4 * i), 0u) << i;
        EXPECT_EQ(bytes[118 + i], 0) << i;
    }
}

TEST_F(PlayerSessionActionsTest, CeremonyQueueTakesKnownKindsOnly)
{
    CActor* player = addActor();
    ActionQueueCeremonyRewards action{ActorRef(player)};
    // The repeated 5 is there to show that the queue is a set and holds each id once.
    action.mIdsA = {5, 3, 5};
    action.mIdsB = {9};
    action.mCurrencies = {{4, 120}, {99, 7}};
    action.mMaterials = {{20, 3}, {1, 8}};
    action.execute(false);
    EXPECT_EQ(mSink.count(), 0u); // local only
    const CPlayerInfo& info = *infoOf(player);
    EXPECT_EQ(info.mQueuedIdsA, (std::set<uint32_t>{3, 5}));
    EXPECT_EQ(info.mQueuedIdsB, (std::set<uint32_t>{9}));
    // The index is the entry's place among the known kinds, not the kind itself: currency kind 4
    // lands at 1 and material kind 20 at 13. The unknown currency 99 is dropped, so the
    // neighbouring amounts stay 0.
    EXPECT_EQ(info.mQueuedCurrencies[1].mAmount, 120);
    EXPECT_EQ(info.mQueuedCurrencies[0].mAmount + info.mQueuedCurrencies[2].mAmount, 0);
    EXPECT_EQ(info.mQueuedMaterials[13].mKind, 20u);
    EXPECT_EQ(info.mQueuedMaterials[13].mAmount, 3);

    // An actor without a player info: nothing, and no info is made.
    CActor* bare = addActor(false);
    // Unlike setting a name, which creates the info on demand, queueing rewards leaves an actor
    // without one as it is.
    ActionQueueCeremonyRewards none{ActorRef(bare)};
    none.mIdsA = {1};
    none.execute(false);
    EXPECT_EQ(infoOf(bare), nullptr);
}

} // namespace
} // namespace Kiv::Solvane
