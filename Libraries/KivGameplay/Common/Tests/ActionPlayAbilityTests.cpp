// The play-ability action by role: who plays, who forwards, what is sent and
// the bytes of its packet.
#include "AbilityTestSupport.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionPlayAbility.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <gtest/gtest.h>

using namespace Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;
using Kiv::Testing::AbilityWorld;

namespace {

// The ability's id is the FNV-1a hash of the same name the tests hand to abilityWithCharge(), so
// the two strings must stay equal or the action finds no ability. The cast keeps the 32 bits; the
// packet test casts back to read them.
int32_t skillId() { return int32_t(hashFnv1a("Skill")); }

// Expects a built AbilityWorld and then overrides the role flags. They belong to the process and
// not to the world object, so a test calls this after constructing its world and before the action
// that depends on them.
void becomeNetworkedClient()
{
    setNetworkedSession(true);
    setClient(true);
    setServer(false);
}

} // namespace

TEST(PlayAbilityTest, WhoPlaysAndWhatIsSent)
{
    // One row is a role setup plus what execute(false) must leave behind: the action's mbPlayed
    // and the number of play packets. The two are independent, as a request can be sent without
    // being played here and a play can go unsent.
    struct Case {
        const char* name;
        bool server;
        bool client;
        bool networked;
        bool issuedLocally;
        bool force;
        bool startRunning; // the ability refuses an unforced play
        int8_t type;
        bool localPlayer;  // the caster is this process's local player
        bool played;
        size_t packets;
    };
    // Read the host rows in pairs. A refused play sends 0 packets, yet the same refusal with
    // issuedLocally sends 1 although nothing was played; type 7 behaves alike. On the dedicated
    // server, issuedLocally turns the packet count from 1 to 0 instead.
    const Case cases[] = {
        {"host plays", true, true, false, false, false, false, 3, false, true, 1},
        {"host, refused", true, true, false, false, false, true, 3, false, false, 0},
        {"host, refused, issued here", true, true, false, true, false, true, 3, false, false, 1},
        {"host, type 7", true, true, false, false, false, false, 7, false, false, 0},
        {"host, type 7, issued here", true, true, false, true, false, false, 7, false, false, 1},
        {"client, issued here", false, true, true, true, false, false, 3, true, false, 1},
        // Played here, and not sent: the caster is not this client's.
        {"client, not simulating the caster", false, true, true, false, false, false, 3, false, true, 0},
        {"client, type 7", false, true, true, false, false, false, 7, false, false, 0},
        // A dedicated server is the authority of its world: it plays what it
        // starts and what its clients send, and tells the peers.
        {"dedicated server plays", true, false, false, false, false, false, 3, false, true, 1},
        {"dedicated server, refused", true, false, false, false, false, true, 3, false, false, 0},
        {"dedicated server, forced", true, false, false, false, true, true, 3, false, true, 1},
        // Issued here: handed to the caster's authoritative controller, not played.
        {"dedicated server, issued here", true, false, false, true, false, false, 3, false, false, 0},
        {"no role plays nothing", false, false, false, false, false, false, 3, false, false, 0},
    };
    for (const Case& c : cases) {
        // Each row gets a world of its own, so an ability left running or a packet recorded by one
        // row cannot reach the next.
        AbilityWorld world({Kiv::Testing::abilityWithCharge("Skill", 3.0f)});
        ASSERT_TRUE(world.ready());
        setServer(c.server);
        setClient(c.client);
        setNetworkedSession(c.networked);
        // Local players are held outside the world object. They are cleared before each row and
        // again after it, so that just the rows with localPlayer set have one.
        ActorHelpers::clearLocalPlayers();
        if (c.localPlayer)
            ActorHelpers::setLocalPlayerActor(world.mpActor, 0, ActorHelpers::kNoPlayerIndex);
        CAbility* skill = world.ability("Skill");
        // An ability that is already active refuses a second play, which gives the "refused" rows
        // their refusal; the forced row shows mbForce getting past it.
        if (c.startRunning)
            skill->activate(0);
        ActionPlayAbility action(ActorReference(world.mpActor), ActorReference::fromGuid(0), Vector3{1, 0, 1},
                                 skillId(), c.type);
        action.mbIssuedLocally = c.issuedLocally ? 1 : 0;
        action.mbForce = c.force ? 1 : 0;
        action.execute(false);
        EXPECT_EQ(action.mbPlayed != 0, c.played) << c.name;
        const auto packets = world.mSink.packets();
        // Counts by name instead of taking the sink's total, so a packet of another kind sent
        // during the play would not disturb the expected number.
        size_t plays = 0;
        for (const auto& packet : packets)
            plays += packet.name == "PktPlayAbility" ? 1 : 0;
        EXPECT_EQ(plays, c.packets) << c.name;
        ActorHelpers::clearLocalPlayers();
    }
}

// mbForce is not set in this test. The first play starts a blocked ability because the action
// itself forces what this client does not simulate; the second has a local player as caster and is
// refused in the same state.
TEST(PlayAbilityTest, AClientPlaysWhatItDoesNotSimulateWithForce)
{
    AbilityWorld world({Kiv::Testing::abilityWithCharge("Skill", 3.0f)});
    ASSERT_TRUE(world.ready());
    becomeNetworkedClient();
    CAbility* skill = world.ability("Skill");
    skill->changeState(CAbility::kStateBlocked); // refused unless forced
    // The server's play of a caster this client does not control.
    ActionPlayAbility action(ActorReference::fromGuid(getWorldId(world.mpActor)), ActorReference::fromGuid(0),
                             Vector3{0, 0, 0}, skillId(), ActionPlayAbility::kNoTarget);
    // Local-only, the way a received play is applied, hence the empty sink below.
    action.execute(true);
    EXPECT_TRUE(action.mbPlayed);
    EXPECT_TRUE(skill->isRunning());
    EXPECT_EQ(world.mSink.count(), 0u);

    // The local player's own caster is simulated here: its checks decide.
    skill->resetToReady();
    // The first play left the ability running. It is reset and then blocked again so that the
    // second play meets the same refusal as the first.
    skill->changeState(CAbility::kStateBlocked);
    ActorHelpers::setLocalPlayerActor(world.mpActor, 0, ActorHelpers::kNoPlayerIndex);
    ActionPlayAbility own(ActorReference(world.mpActor), skillId());
    own.mSourceActorGuid = getWorldId(world.mpActor);
    own.execute(false);
    EXPECT_FALSE(own.mbPlayed);
    ActorHelpers::clearLocalPlayers();
}

// Offsets in the 40 bytes: id 0, caster 2, target 10, position 18, ability 24, type 28, position
// flag 29, extra flag 30, issued here 31, source actor 32. Numbers are little-endian.
TEST(PlayAbilityTest, ThePacketFollowsTheLayout)
{
    AbilityWorld world({Kiv::Testing::abilityWithCharge("Skill", 3.0f)});
    ASSERT_TRUE(world.ready());
    CActor* target = world.mScene.spawnStandard("AbilityTestsActor", {4.0f, 0.0f, 0.0f});
    ASSERT_NE(target, nullptr);
    becomeNetworkedClient();
    // The local player's play: sent.
    ActorHelpers::setLocalPlayerActor(world.mpActor, 0, ActorHelpers::kNoPlayerIndex);
    const uint64_t caster = getWorldId(world.mpActor);
    const uint64_t aimed = getWorldId(target);
    // The OR is below 256 just when both GUIDs are. The expected bytes write one byte per GUID and
    // zeros after it, so a larger GUID would make the table wrong, not the packet.
    ASSERT_LT(caster | aimed, 256u);
    // The position travels as three half floats: 1.5 is 0x3e00 and -2 is 0xc000. 65536 lies above
    // 65504, the largest finite half, so it becomes infinity, 0x7c00.
    ActionPlayAbility action(ActorReference(world.mpActor), ActorReference(target), Vector3{1.5f, -2.0f, 65536.0f},
                             skillId(), ActionPlayAbility::kAtActorAndPosition);
    action.mbIssuedLocally = 1;
    action.mbPositionFlag = 1;
    // Differs from the 1s on both sides of it in the packet, so swapping this byte with a
    // neighbour fails the comparison.
    action.mExtraFlag = 0x5a;
    action.mSourceActorGuid = 0x0000abcdef012345ull;
    action.execute(false);
    const uint32_t id = uint32_t(skillId());
    const uint8_t expected[40] = {
        40, 0,                                                    // id
        uint8_t(caster), 0, 0, 0, 0, 0, 0, 0,                     // caster
        uint8_t(aimed), 0, 0, 0, 0, 0, 0, 0,                      // target
        0x00, 0x3e, 0x00, 0xc0, 0x00, 0x7c,                       // 1.5, -2, infinity
        uint8_t(id), uint8_t(id >> 8), uint8_t(id >> 16), uint8_t(id >> 24),
        2,                                                        // type
        1,                                                        // position flag
        0x5a,                                                     // extra flag
        1,                                                        // issued here
        0x45, 0x23, 0x01, 0xef, 0xcd, 0xab, 0, 0,                 // source actor
    };
    ActorHelpers::clearLocalPlayers();
    const auto packets = world.mSink.packets();
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].name, "PktPlayAbility");
    EXPECT_EQ(packets[0].bytes, std::vector<uint8_t>(expected, expected + 40));
    // Sent but not played, as in the "client, issued here" row of the table above.
    EXPECT_FALSE(action.mbPlayed);
}

TEST(PlayAbilityTest, AGoneTargetMakesAPositionalPlayAndAGuidThatNamesNoActorPlaysNothing)
{
    AbilityWorld world({Kiv::Testing::abilityWithCharge("Skill", 3.0f)});
    ASSERT_TRUE(world.ready());
    AbilityWorld::becomeHost();
    // No actor has this GUID. The constructor without a type then picks kAtPosition, whose value 1
    // is checked at byte 28, while the target field at bytes 10 to 17 still carries f0 ff and six
    // zeros.
    ActorReference gone = ActorReference::fromGuid(0xfff0);
    ActionPlayAbility action(ActorReference(world.mpActor), gone, Vector3{3.0f, 0.0f, 1.0f}, skillId());
    EXPECT_EQ(action.mTargetType, ActionPlayAbility::kAtPosition);
    action.execute(false);
    EXPECT_TRUE(action.mbPlayed);
    const auto packets = world.mSink.packets();
    ASSERT_FALSE(packets.empty());
    EXPECT_EQ(packets[0].bytes[28], 1);
    // The action kept the GUID its reference held.
    EXPECT_EQ(packets[0].bytes[10], 0xf0);
    EXPECT_EQ(packets[0].bytes[11], 0xff);
    for (int i = 12; i < 18; ++i)
        EXPECT_EQ(packets[0].bytes[i], 0) << i;

    // Drops the packets of the first play, so the zero count below speaks for the second action
    // alone.
    world.mSink.clear();
    ActionPlayAbility nobody(ActorReference::fromGuid(0xfff1), skillId());
    nobody.execute(false);
    EXPECT_FALSE(nobody.mbPlayed);
    EXPECT_EQ(world.mSink.count(), 0u);
}
