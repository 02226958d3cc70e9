// Map pings (the team gate, the default lifetimes, the request on the
// host) and the music commands, with their frames.
#include "Common/Actions/PingKinds.h"
#include "Common/Actions/PingPetActions.h"
#include "Common/Components/CHeroAccessory.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Tests/SolvaneWorld.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/RecordingPacketSink.h"
#include "Common/Tests/RoleScene.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using namespace Kiv::Gameplay;

// What one ping event carried. Of the position only x is kept, as a plain copy, so nothing points
// back into the event's arguments.
struct Ping {
    CActor* actor;
    uint8_t kind;
    uint8_t team;
    float x;
    float lifetime;
    uint8_t extra;
};
// The vector's address is also the key for subscribing and unsubscribing, so it has to be the same
// object in SetUp and TearDown.
std::vector<Ping> gPings;
void onPing(void*, CActor* actor, uint8_t kind, uint8_t team, const Kiv::Math::Vector3* position, float lifetime,
            uint8_t extra)
{
    gPings.push_back({actor, kind, team, position->x, lifetime, extra});
}

// The name is a std::string so that its characters are copied and stay valid after the callback
// returns.
struct Music {
    uint8_t command;
    float a;
    float b;
    std::string name;
    int8_t parameter;
};
std::vector<Music> gMusic;
// Sees the values as the action holds them, before they are shortened for the packet, so tests can
// compare both forms.
void onMusic(void*, uint8_t command, float a, float b, const char* name, int8_t parameter)
{
    gMusic.push_back({command, a, b, name, parameter});
}

class PingMusicActionsTest : public ::testing::Test {
protected:
    PingMusicActionsTest() : mScene({hero()}) {}
    // Static because the constructor calls it in its initialiser list, before any member exists.
    static Kiv::Testing::TestActor hero()
    {
        Kiv::Testing::TestActor actor;
        actor.name = "Hero";
        return actor;
    }
    // The ASSERTs end the setup early and keep the test body from running; TearDown still runs
    // after such a failure.
    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        gPings.clear();
        gMusic.clear();
        Kiv::Base::gGameEventBus.subscribe(&gPings, kOnPing, &onPing);
        Kiv::Base::gGameEventBus.subscribe(&gMusic, kOnControlMusic, &onMusic);
        mpHero = mScene.spawnStandard("Hero");
        ASSERT_NE(mpHero, nullptr);
        // Team 2 is what the tests build on: the local player is put on the same team, and a
        // requested ping takes its team from this actor.
        mpHero->mTeam = 2;
        ASSERT_TRUE(networkStart(5, -1));
    }
    // The subscriptions, network, local players and server flag are all global state, so each is
    // undone here for the next test.
    void TearDown() override
    {
        networkStop();
        Kiv::Base::gGameEventBus.unsubscribeAll(&gPings);
        Kiv::Base::gGameEventBus.unsubscribeAll(&gMusic);
        ActorHelpers::clearLocalPlayers();
        setServer(false);
    }
    // Builds an expected packet: the id in the first two bytes, low byte first, and zeros after
    // it. For 177 that is b1 00. Fields a test does not fill in are thereby expected to be zero.
    std::vector<uint8_t> header(uint16_t id, uint32_t size)
    {
        std::vector<uint8_t> bytes(size, 0);
        Kiv::Base::writeU16(bytes.data(), id);
        return bytes;
    }

    Kiv::Solvane::Testing::RoleScene mScene;
    CActor* mpHero = nullptr;
};

TEST_F(PingMusicActionsTest, PingsReachTheirTeamOrEveryone)
{
    ActorHelpers::setLocalPlayerTeam(0, 2);
    struct Case {
        uint8_t team;
        bool shown;
    };
    // The local player is on team 2. Teams 255 and 0 reach everyone, 2 matches, and 3, 254 and 1
    // are held back, so 254 is not treated like 255.
    const Case cases[] = {{255, true}, {0, true}, {2, true}, {3, false}, {254, false}, {1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.team));
        gPings.clear();
        // The lifetime of 0 asks for the default of kind 3, which is the 2.5 checked below.
        ActionGamePing(ActorRef(mpHero), 3, c.team, {1.0f, 0.0f, 0.0f}, 0, 0.0f).execute(true);
        ASSERT_EQ(gPings.size(), c.shown ? 1u : 0u);
        if (c.shown) {
            EXPECT_EQ(gPings[0].actor, mpHero);
            EXPECT_EQ(gPings[0].team, c.team);
            EXPECT_EQ(gPings[0].lifetime, 2.5f);
        }
    }
}

TEST_F(PingMusicActionsTest, LifetimesDefaultByKind)
{
    const std::pair<uint8_t, float> cases[] = {{1, 2.5f}, {2, 8.0f}, {3, 2.5f}, {4, 2.5f}, {7, 0.0f}, {0, 0.0f}};
    // Nothing is executed here: the constructor already settles the lifetime. Kinds 7 and 0 have
    // no default and stay at 0.
    for (const auto& [kind, lifetime] : cases)
        EXPECT_EQ(ActionGamePing(ActorRef(), kind, 255, {}, 0, 0.0f).mLifetime, lifetime) << int(kind);
    // A negative lifetime counts as not given, just like 0, so kind 2 gets its 8 seconds; a
    // positive one, such as the 3.0 at the end, is kept.
    EXPECT_EQ(ActionGamePing(ActorRef(), 2, 255, {}, 0, -1.0f).mLifetime, 8.0f);
    // The kind table behind them.
    EXPECT_STREQ(pingKindInfo(1).mpTrayIcon, "game_ping_tray_avoid");
    EXPECT_EQ(pingKindInfo(2).mpTrayIcon, nullptr);
    EXPECT_STREQ(pingKindInfo(2).mpMapIcon, "Ring_Major");
    EXPECT_EQ(pingKindInfo(2).mCategory, 2u);
    EXPECT_STREQ(pingKindInfo(4).mpSound, "build://Sounds/Audio/UI/UI_Ping_Thumbs_Up.mp3");
    // A kind without an entry of its own yields an empty one, with kind 0 and null names, so
    // callers get a usable reference.
    EXPECT_EQ(pingKindInfo(5).mKind, 0);
    EXPECT_EQ(pingKindInfo(5).mpMapIcon, nullptr);
    EXPECT_EQ(ActionGamePing(ActorRef(), 2, 255, {}, 0, 3.0f).mLifetime, 3.0f);
}

TEST_F(PingMusicActionsTest, PingFrameAndTheHostTurningARequestIntoAPing)
{
    setServer(true);
    ActorHelpers::setLocalPlayerTeam(0, 2);
    Kiv::Testing::RecordingPacketSink sink;
    ActionGamePing(ActorRef(), 2, 255, {1.5f, -2.0f, 65536.0f}, 1, 0.0f).execute(false);
    // The 23 bytes are the id (2), the actor's world id (8), kind, team, three half floats (6),
    // the lifetime (4) and the extra byte. No actor is given, so bytes 2 to 9 stay zero.
    std::vector<uint8_t> ping = header(177, 23);
    ping[10] = 2;
    ping[11] = 255;
    Kiv::Base::writeU16(ping.data() + 12, 0x3e00); // 1.5
    Kiv::Base::writeU16(ping.data() + 14, 0xc000); // -2
    // The largest finite half float is 65504, so 65536 does not fit.
    Kiv::Base::writeU16(ping.data() + 16, 0x7c00); // too large: infinity
    // The lifetime travels as a full 32-bit float, unlike the position, and holds the default
    // already filled in for kind 2.
    Kiv::Base::writeF32(ping.data() + 18, 8.0f);
    ping[22] = 1;
    ASSERT_EQ(sink.count(), 1u);
    EXPECT_EQ(sink.packets()[0].bytes, ping);

    sink.clear();
    gPings.clear();
    ActionRequestPing(4, {1.0f, 0.0f, 0.0f}, ActorRef(mpHero)).execute(false);
    // Here the 17 bytes are the id (2), the world id (8), the kind (1) and three half floats (6).
    // The request carries neither team nor lifetime; the host fills those in.
    std::vector<uint8_t> request = header(178, 17);
    Kiv::Base::writeU64(request.data() + 2, getWorldId(mpHero));
    request[10] = 4;
    Kiv::Base::writeU16(request.data() + 11, 0x3c00);
    std::vector<std::vector<uint8_t>> sent;
    for (const auto& packet : sink.packets())
        sent.push_back(packet.bytes);
    // On the host one call sends two packets, and the order is checked: first the request, then
    // the ping made from it.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], request);
    EXPECT_EQ(Kiv::Base::readU16(sent[1].data()), 177);
    EXPECT_EQ(sent[1][11], 2) << "the actor's team";
    EXPECT_EQ(sent[1][22], 1);
    EXPECT_EQ(Kiv::Base::readF32(sent[1].data() + 18), 2.5f);
    // The ping is also shown locally because its team, 2, is the local player's.
    ASSERT_EQ(gPings.size(), 1u);
    EXPECT_EQ(gPings[0].extra, 1);

    // Not the host, or an actor that does not resolve: no ping.
    gPings.clear();
    // The two refusals are tried separately: first a valid actor without the server role, then the
    // server role with an empty reference.
    setServer(false);
    ActionRequestPing(4, {}, ActorRef(mpHero)).execute(true);
    setServer(true);
    ActionRequestPing(4, {}, ActorRef()).execute(true);
    EXPECT_TRUE(gPings.empty());
}

TEST_F(PingMusicActionsTest, MusicCommandsReachTheSubscriberAndTravelAsHalves)
{
    Kiv::Testing::RecordingPacketSink sink;
    // Longer than the name field of the packet, so the test shows both the full name locally and
    // the cut one on the wire.
    const std::string longName(40, 'm');
    ActionControlMusic(3, longName, -2, 1.0009765f, 0.5f).execute(false);
    ASSERT_EQ(gMusic.size(), 1u);
    EXPECT_EQ(gMusic[0].command, 3);
    EXPECT_EQ(gMusic[0].name, longName);
    EXPECT_EQ(gMusic[0].parameter, -2);
    EXPECT_EQ(gMusic[0].a, 1.0009765f);
    std::vector<uint8_t> music = header(188, 40);
    music[2] = 3;
    // Next to 1.0 a half float moves in steps of 1/1024, so the next value is 1.0009765625. The
    // input lies just below it and comes out as 1.0 (0x3c00); rounding to nearest would have given
    // 0x3c01.
    Kiv::Base::writeU16(music.data() + 3, 0x3c00); // 1.0009765 loses its low bits
    Kiv::Base::writeU16(music.data() + 5, 0x3800);
    // The name takes 32 bytes from offset 7. Only 31 characters are copied, and byte 38 stays zero
    // as the terminator.
    for (uint32_t i = 0; i < 31; ++i)
        music[7 + i] = 'm';
    // The parameter is a signed byte, so -2 is sent as 0xfe.
    music[39] = 0xfe;
    ASSERT_EQ(sink.count(), 1u);
    EXPECT_EQ(sink.packets()[0].bytes, music);
}

CActor* gAccessoryCreated = nullptr;
void onAccessoryCreated(void*, CActor* created) { gAccessoryCreated = created; }

TEST_F(PingMusicActionsTest, AccessoryIsSpawnedMarkedAndAnnouncedOnceItCarriesItsFlag)
{
    Kiv::Testing::RecordingPacketSink sink;
    // This subscription is keyed by its own variable, which TearDown does not cover, so the test
    // removes it itself at the end.
    Kiv::Base::gGameEventBus.subscribe(&gAccessoryCreated, ActionHeroAccessoryCreate::kOnHeroAccessoryCreated,
                                       &onAccessoryCreated);
    const uint64_t givenId = 0x4242;
    ActionHeroAccessoryCreate create(mpHero->mDefinitionId, ActorRef(mpHero), 5, 7, givenId);
    create.execute(false);
    CActor* created = create.mCreated.resolve();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(gAccessoryCreated, created);
    EXPECT_EQ(created->mArchetypeId, Archetype::kHeroAccessory);
    EXPECT_EQ(getSlotTag(created), 7u);
    EXPECT_TRUE(getWorldFlags(created) & ActionHeroAccessoryCreate::kCreatedFlag);
    // Only the low bits of the world id have to match the given id; the mask leaves the upper ones
    // out.
    EXPECT_EQ(getWorldId(created) & 0xffffffffffffull, givenId);
    auto* accessory = findChild<CHeroAccessory>(created);
    ASSERT_NE(accessory, nullptr);
    EXPECT_EQ(accessory->mValue, 5u);

    std::vector<uint8_t> bytes = header(182, ActionHeroAccessoryCreate::kPacketSize);
    // The packet carries the whole world id, upper bits included, so it is read from the created
    // actor instead of taken from givenId.
    Kiv::Base::writeU64(bytes.data() + 2, getWorldId(created));
    Kiv::Base::writeU64(bytes.data() + 10, getWorldId(mpHero));
    Kiv::Base::writeU32(bytes.data() + 18, 5);
    Kiv::Base::writeU32(bytes.data() + 22, mpHero->mDefinitionId);
    Kiv::Base::writeU32(bytes.data() + 26, 7);
    ASSERT_EQ(sink.count(), 1u);
    EXPECT_EQ(sink.packets()[0].bytes, bytes);

    // Without an archetype registry nothing is made and nothing is sent.
    gAccessoryCreated = nullptr;
    // Done last because the spawn above needs the registry.
    destroyArchetypeRegistry();
    ActionHeroAccessoryCreate none(mpHero->mDefinitionId, ActorRef(mpHero), 5, 7, 0);
    none.execute(false);
    EXPECT_EQ(none.mCreated.resolve(), nullptr);
    EXPECT_EQ(gAccessoryCreated, nullptr);
    // The sink was not cleared, so a count that is still 1 means the failed creation sent nothing.
    EXPECT_EQ(sink.count(), 1u);

    Kiv::Base::gGameEventBus.unsubscribeAll(&gAccessoryCreated);
    gAccessoryCreated = nullptr;
}

} // namespace
} // namespace Kiv::Solvane
