// The ability modifier actions (maximum charges, cooldowns, range): kinds,
// rounding, kAllAbilities, what is sent, the packets' bytes, and what a
// client makes of them.
#include "AbilityTestSupport.h"

#include "KivBase/Math/HalfFloat.h"
#include "KivGameplay/Common/Actions/ActionModifyAbilityMaxCharges.h"
#include "KivGameplay/Common/Actions/ActionModifyAbilityMaxCooldowns.h"
#include "KivGameplay/Common/Actions/ActionModifyAbilityRange.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Networking/PacketsClient.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/RecordingConnection.h"

#include <gtest/gtest.h>

using namespace Kiv::Gameplay;
using Kiv::Testing::AbilityWorld;
using Kiv::Testing::TestAbility;

namespace {

// Shared ability entry: 2 maximum charges, a 1 s use cooldown and a base range of 4. The expected
// values below are worked out from these three numbers, so changing one here means redoing the
// case tables and the values asserted after an override is cleared.
TestAbility bolt()
{
    TestAbility ability = Kiv::Testing::abilityWithCharge("Bolt", 2.0f);
    ability.useCooldown = 1.0f;
    ability.baseRange = 4.0f;
    return ability;
}

// Wraps the packet in a frame with the router's own codec, then hands it over as bytes arriving on
// the connection. receive() returning the full length shows that the whole frame was consumed. The
// packet handlers must be registered before this is called.
void receive(const Kiv::Testing::RecordingConnection& connection, const std::vector<uint8_t>& packet)
{
    PacketRouter& router = PacketRouter::instance();
    // Room for the framing around the packets used here, of which the cooldown one has 26 bytes; a
    // much longer packet needs a larger buffer.
    uint8_t frame[96];
    uint32_t total = 0;
    ASSERT_TRUE(router.codec().encode(packet.data(), uint32_t(packet.size()), frame, total));
    EXPECT_EQ(router.receive(connection.id(), frame, total), total);
}

// Reads a little-endian 16-bit half float: bytes 0x00, 0x3c give 0x3c00, which is 1.0.
float halfAt(const std::vector<uint8_t>& bytes, size_t at)
{
    return Kiv::Base::halfToFloat(uint16_t(bytes[at] | (bytes[at + 1] << 8)));
}

} // namespace

// Each case gets a fresh world, so no modifier carries over and the maximum starts at 2 again.
TEST(AbilityModifierTest, MaxChargesKindsDecideWhatChangesAndWhatIsSent)
{
    struct Case {
        const char* name;
        uint8_t kind;
        uint8_t rounding;
        float amount;
        bool allAbilities;
        float expectedMax;
        bool sent;
    };
    // Kind 2 adds its amount to a factor of 1, so +1 gives 2 * (1 + 1) = 4 and 0 changes nothing.
    // Rounding comes before the test for zero: the ceiling of 0.2 is 1 and gives 3, while the
    // floor of 0.7 is 0 and is dropped like "add 0". An override of 0 is a real value and is sent.
    // Clearing ignores its amount of 9, and is sent even though no override was set.
    const Case cases[] = {
        {"kind 0 does nothing", 0, 0, 3.0f, false, 2.0f, false},
        {"add 1", 1, 0, 1.0f, false, 3.0f, true},
        {"add 0 is nothing", 1, 0, 0.0f, false, 2.0f, false},
        {"multiplier 0 is nothing", 2, 0, 0.0f, false, 2.0f, false},
        {"multiplier +1", 2, 0, 1.0f, false, 4.0f, true},
        {"override 0 is applied", 3, 0, 0.0f, false, 0.0f, true},
        {"override 5 for all", 3, 0, 5.0f, true, 5.0f, true},
        {"ceiling of 0.2 adds 1", 1, 1, 0.2f, false, 3.0f, true},
        {"floor of 0.7 adds nothing", 1, 2, 0.7f, false, 2.0f, false},
        {"clear override", 4, 0, 9.0f, false, 2.0f, true},
    };
    for (const Case& c : cases) {
        AbilityWorld world({bolt()});
        ASSERT_TRUE(world.ready());
        AbilityWorld::becomeHost();
        CAbility* ability = world.ability("Bolt");
        if (c.allAbilities) {
            // The constructor without an ability id selects kAllAbilities, which the check after
            // execute confirms.
            ActionModifyAbilityMaxCharges action(world.mpActor, c.kind, c.rounding, c.amount);
            action.execute(false);
            EXPECT_EQ(action.mAbilityId, kAllAbilities);
        } else {
            ActionModifyAbilityMaxCharges action(world.mpActor, c.kind, ability->getId(), c.rounding, c.amount);
            action.execute(false);
        }
        EXPECT_FLOAT_EQ(ability->getMaxCharges(), c.expectedMax) << c.name;
        // Must stay an ASSERT: the packet name below is read from index 0, which exists only when
        // the count is 1.
        ASSERT_EQ(world.mSink.count(), c.sent ? 1u : 0u) << c.name;
        if (c.sent) {
            EXPECT_EQ(world.mSink.packets()[0].name, "PktModifyAbilityMaxCharges");
        }
    }
}

// An action for all abilities counts as applied and is sent as long as the actor exists, while one
// for a specific id needs an ability set to look it up in.
TEST(AbilityModifierTest, AllAbilitiesReachesAnActorWithoutAnAbilitySetButASpecificIdDoesNot)
{
    AbilityWorld world({bolt()});
    ASSERT_TRUE(world.ready());
    AbilityWorld::becomeHost();
    // Taken while the set still exists: AbilityWorld::ability goes through the cached mpSet, which
    // is not reset when the component is swept.
    const uint32_t boltId = world.ability("Bolt")->getId();
    static_cast<Component*>(findChild<CAbilitySet>(world.mpActor))->destroy(0);
    world.frame(0.01f); // swept
    ASSERT_EQ(findChild<CAbilitySet>(world.mpActor), nullptr);
    ActionModifyAbilityRange all(world.mpActor, 3, 0, 2.0f);
    all.execute(false);
    EXPECT_EQ(all.mbApplied, 1);
    EXPECT_EQ(world.mSink.count(), 1u);
    ActionModifyAbilityRange one(world.mpActor, 3, boltId, 0, 2.0f);
    one.execute(false);
    EXPECT_EQ(one.mbApplied, 0);
    // Still 1, the packet of the first action: the one that was not applied sent nothing.
    EXPECT_EQ(world.mSink.count(), 1u);
}

TEST(AbilityModifierTest, PacketsFollowTheirLayouts)
{
    AbilityWorld world({bolt()});
    ASSERT_TRUE(world.ready());
    AbilityWorld::becomeHost();
    const uint64_t guid = getWorldId(world.mpActor);
    // The expected bytes write the actor's id as one byte followed by seven zeros, which only
    // holds for ids below 256.
    ASSERT_LT(guid, 256u);
    const uint32_t id = world.ability("Bolt")->getId();
    ActionModifyAbilityMaxCooldowns cooldowns(world.mpActor, 1, id, true, false, true, 2.5f);
    // Every byte of this id differs, so a wrong byte order in the packet would show.
    cooldowns.mSourceActorGuid = 0x0000123456789abcull;
    cooldowns.execute(false);
    ActionModifyAbilityRange range(world.mpActor, 3, 2, 1.9f); // every ability, floor
    range.execute(false);
    const auto packets = world.mSink.packets();
    ASSERT_EQ(packets.size(), 2u);
    // Two bytes of packet id, eight of actor, one of kind, four of ability id, two of amount,
    // eight of source actor and one of flags make 26. The amount is the half 0x4100, 2 * 1.25 =
    // 2.5. The constructor's true, false, true become bits 0 and 2 of the last byte, 0x05.
    const uint8_t expectedCooldowns[26] = {
        43, 0, uint8_t(guid), 0, 0, 0, 0, 0, 0, 0, 1,
        uint8_t(id), uint8_t(id >> 8), uint8_t(id >> 16), uint8_t(id >> 24),
        0x00, 0x41, // 2.5
        0xbc, 0x9a, 0x78, 0x56, 0x34, 0x12, 0, 0,
        0x05, // recharge duration and refill cooldown
    };
    EXPECT_EQ(packets[0].bytes, std::vector<uint8_t>(expectedCooldowns, expectedCooldowns + 26));
    EXPECT_EQ(packets[0].name, "PktModifyAbilityMaxCooldowns");
    // The same layout without the flags byte, hence 25. No source actor was set, so its eight
    // bytes stay zero.
    const uint8_t expectedRange[25] = {
        45, 0, uint8_t(guid), 0, 0, 0, 0, 0, 0, 0, 3,
        0x2e, 0x56, 0xe2, 0xc9, // kAllAbilities
        0x00, 0x3c,             // 1.0 after the floor
        0, 0, 0, 0, 0, 0, 0, 0,
    };
    EXPECT_EQ(packets[1].bytes, std::vector<uint8_t>(expectedRange, expectedRange + 25));
    // The action keeps the rounded amount: 1.9 floored to 1.0 is what is stored, sent and applied.
    EXPECT_FLOAT_EQ(range.mAmount, 1.0f);
    EXPECT_FLOAT_EQ(world.ability("Bolt")->getRange(), 1.0f);

    // From a peer: to every connection but that one.
    world.mSink.clear();
    ActionModifyAbilityMaxCharges relayed(world.mpActor, 1, id, 0, 1.0f);
    relayed.mOriginPeer = 3;
    relayed.execute(false);
    ASSERT_EQ(world.mSink.count(), 1u);
    EXPECT_EQ(world.mSink.packets()[0].mode, PacketSink::kAllButPeer);
    EXPECT_EQ(world.mSink.packets()[0].peer, 3);
}

// One world plays both sides in turn: it records packets as host, is put back to its base values,
// then receives the same bytes as a client.
TEST(AbilityModifierTest, AClientAppliesWhatTheHostSentOnceAndSendsNothing)
{
    AbilityWorld world({bolt()});
    ASSERT_TRUE(world.ready());
    AbilityWorld::becomeHost();
    CAbility* ability = world.ability("Bolt");
    const uint32_t id = ability->getId();
    std::vector<std::vector<uint8_t>> sent;
    {
        ActionModifyAbilityRange range(world.mpActor, 3, id, 2, 1.9f);
        range.execute(false);
        ActionModifyAbilityMaxCharges charges(world.mpActor, 3, 0, 6.0f); // every ability
        charges.execute(false);
        ActionModifyAbilityMaxCooldowns cooldowns(world.mpActor, 3, id, false, true, false, 0.5f);
        cooldowns.execute(false);
        for (const auto& packet : world.mSink.packets())
            sent.push_back(packet.bytes);
    }
    ASSERT_EQ(sent.size(), 3u);
    // The amount starts at byte 15, after 2 + 8 + 1 + 4 bytes. It holds 1.0 and not 1.9, so the
    // rounding is already done when a client reads it.
    EXPECT_FLOAT_EQ(halfAt(sent[0], 15), 1.0f);
    // A fresh client copy.
    ActionModifyAbilityRange(world.mpActor, 4, id, 0, 0.0f).execute(true);
    // Kind 4 drops the host's overrides. The asserts below confirm the base values 4, 2 and 1, so
    // later changes can only come from the received packets.
    ActionModifyAbilityMaxCharges(world.mpActor, 4, id, 0, 0.0f).execute(true);
    ActionModifyAbilityMaxCooldowns(world.mpActor, 4, id, false, true, false, 0.0f).execute(true);
    ASSERT_FLOAT_EQ(ability->getRange(), 4.0f);
    ASSERT_FLOAT_EQ(ability->getMaxCharges(), 2.0f);
    ASSERT_FLOAT_EQ(ability->getUseCooldown(), 1.0f);
    // Empties the sink so that the final count covers only what the client itself sends.
    world.mSink.clear();
    setServer(false);
    setClient(true);
    registerClientPackets();
    Kiv::Testing::RecordingConnection connection;
    for (const auto& packet : sent)
        receive(connection, packet);
    // The queue is flushed before the values are read, so that actions waiting in it have been
    // applied.
    ActionQueue::flush();
    EXPECT_FLOAT_EQ(ability->getRange(), 1.0f);
    EXPECT_FLOAT_EQ(ability->getMaxCharges(), 6.0f);
    EXPECT_FLOAT_EQ(ability->getUseCooldown(), 0.5f);
    EXPECT_EQ(world.mSink.count(), 0u);
    EXPECT_EQ(connection.count(), 0u);
    // The router is a singleton that outlives this test, so its handlers are removed here.
    PacketRouter::instance().unregisterAll();
}
