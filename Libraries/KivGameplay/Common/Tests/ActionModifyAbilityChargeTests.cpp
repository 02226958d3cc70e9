// The charge action: its modes, rounding, the charge-gained event, the
// missing-charge error, its packet and who receives it.
#include "AbilityTestSupport.h"

#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/HalfFloat.h"
#include "KivGameplay/Common/Actions/ActionModifyAbilityCharge.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilityCharge.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Kiv::Gameplay;
using Kiv::Testing::AbilityWorld;
using Kiv::Testing::TestAbility;

namespace {

using Mode = ActionModifyAbilityCharge::Mode;

// The default duration of -1 stands for no recharge, so adding seconds then has no effect. The
// refill amount of 2 makes one refill worth two charges.
TestAbility boltWith(float maxCharges, float rechargeDuration = -1.0f)
{
    TestAbility ability = Kiv::Testing::abilityWithCharge("Bolt", maxCharges);
    ability.rechargeDuration = rechargeDuration;
    ability.refillAmount = 2.0f;
    return ability;
}

// The event callback is a plain function, so the slots it receives are collected in a file-level
// list that each case clears first.
std::vector<int32_t> gGained;
void recordGained(void*, int32_t slot) { gGained.push_back(slot); }

} // namespace

// Runs each mode as host on a fresh ability and checks both the resulting count and the packet.
// The two can differ, since what is sent is not always the amount that was passed in or the change
// that took place.
TEST(ChargeActionTest, ModesChangeTheCountAndDecideWhatIsSent)
{
    struct Case {
        const char* name;
        float maximum;
        float rechargeDuration;
        float start;
        uint8_t mode;
        uint8_t rounding;
        float amount;
        float expected;
        bool sent;
        // This and sentAmount are compared only when sent is true; the other rows fill them with
        // zeros.
        uint8_t sentMode;
        float sentAmount;
    };
    // Half of a maximum of 3 is 1.5 charges, and 2 seconds at 4 seconds a charge are 0.5. Rounding
    // comes before the test for zero, so a floored 0.7 sends nothing. One refill adds 2, taking 1
    // to 3. Setting to 0 is a real change and is sent, while adding 0 is not. Modes 0 and 7 leave
    // the count alone but are still sent. Adding 5 to 2 stops at the maximum of 3, yet the packet
    // carries the full 5.
    const Case cases[] = {
        {"add 0: nothing", 3.0f, -1.0f, 1.0f, Mode::kAdd, 0, 0.0f, 1.0f, false, 0, 0.0f},
        {"add 1", 3.0f, -1.0f, 1.0f, Mode::kAdd, 0, 1.0f, 2.0f, true, 1, 1.0f},
        {"set 0 is sent", 3.0f, -1.0f, 2.0f, Mode::kSet, 0, 0.0f, 0.0f, true, 4, 0.0f},
        {"half the maximum of 3", 3.0f, -1.0f, 0.0f, Mode::kAddFractionOfMaximum, 0, 0.5f, 1.5f, true, 1, 1.5f},
        {"seconds without recharge", 3.0f, -1.0f, 1.0f, Mode::kAddSeconds, 0, 2.0f, 1.0f, false, 0, 0.0f},
        {"seconds at 4 s a charge", 3.0f, 4.0f, 1.0f, Mode::kAddSeconds, 0, 2.0f, 1.5f, true, 1, 0.5f},
        {"ceiling of 0.2", 3.0f, -1.0f, 1.0f, Mode::kAdd, 1, 0.2f, 2.0f, true, 1, 1.0f},
        {"floor of 0.7", 3.0f, -1.0f, 1.0f, Mode::kAdd, 2, 0.7f, 1.0f, false, 0, 0.0f},
        {"refills of 2", 5.0f, -1.0f, 1.0f, Mode::kAddRefills, 0, 1.0f, 3.0f, true, 5, 1.0f},
        {"refills of 0", 5.0f, -1.0f, 1.0f, Mode::kAddRefills, 0, 0.0f, 1.0f, false, 0, 0.0f},
        {"base recharges", 5.0f, 2.0f, 1.0f, Mode::kAddBaseRecharges, 0, 1.0f, 3.0f, true, 6, 1.0f},
        {"base recharges of 0", 5.0f, 2.0f, 1.0f, Mode::kAddBaseRecharges, 0, 0.0f, 1.0f, false, 0, 0.0f},
        {"mode 0 is accepted", 3.0f, -1.0f, 1.0f, Mode::kNoChange, 0, 1.0f, 1.0f, true, 0, 1.0f},
        {"mode 7 is accepted", 3.0f, -1.0f, 1.0f, 7, 0, 1.0f, 1.0f, true, 7, 1.0f},
        {"past the maximum", 3.0f, -1.0f, 2.0f, Mode::kAdd, 0, 5.0f, 3.0f, true, 1, 5.0f},
    };
    for (const Case& c : cases) {
        AbilityWorld world({boltWith(c.maximum, c.rechargeDuration)});
        ASSERT_TRUE(world.ready());
        AbilityWorld::becomeHost();
        CAbility* bolt = world.ability("Bolt");
        // Brings the count to the case's start value directly on the ability, so the sink holds
        // only the action's packet.
        bolt->modifyCharges(false, true, c.start);
        ActionModifyAbilityCharge action(world.mpActor, c.mode, bolt->getChargeId(), c.rounding, false, c.amount);
        action.execute(false);
        EXPECT_FLOAT_EQ(bolt->getCharges(), c.expected) << c.name;
        const auto packets = world.mSink.packets();
        // Must stay an ASSERT, since packets[0] is read below whenever a packet is expected.
        ASSERT_EQ(packets.size(), c.sent ? 1u : 0u) << c.name;
        if (!c.sent)
            continue;
        ASSERT_EQ(packets[0].bytes.size(), 27u) << c.name;
        EXPECT_EQ(packets[0].name, "PktModifyAbilityCharge");
        // The mode follows the 2 bytes of packet id and 8 of actor. Fractions and seconds arrive
        // here as a plain add (1) with the computed charges, whereas refills and base recharges
        // keep their own modes, 5 and 6, and their original amount.
        EXPECT_EQ(packets[0].bytes[10], c.sentMode) << c.name;
        // The amount sits at byte 16, after 10 bytes of header, the mode, the slot and 4 bytes of
        // charge id, low byte first.
        const uint16_t half = uint16_t(packets[0].bytes[16] | (packets[0].bytes[17] << 8));
        EXPECT_FLOAT_EQ(Kiv::Base::halfToFloat(half), c.sentAmount) << c.name;
    }
}

TEST(ChargeActionTest, ThePacketFollowsTheLayout)
{
    AbilityWorld world({boltWith(3.0f)});
    ASSERT_TRUE(world.ready());
    AbilityWorld::becomeHost();
    CAbility* bolt = world.ability("Bolt");
    const uint64_t guid = getWorldId(world.mpActor);
    // The expected bytes spell the actor's id as one byte and seven zeros, so it has to be below
    // 256.
    ASSERT_LT(guid, 256u);
    const uint32_t chargeId = bolt->getChargeId();
    ActionModifyAbilityCharge action(world.mpActor, Mode::kSet, chargeId, 0, true, 2.5f);
    // A slot of -1 means none and is written as the single byte 0xff.
    action.setChargeGainedSlot(-1);
    action.mSourceActorGuid = 0x0000123456789abcull;
    action.execute(false);
    // The parts add up to 2 + 8 + 1 + 1 + 4 + 2 + 1 + 8 = 27 bytes. Numbers are little-endian, and
    // 2.5 is the half 0x4100.
    const uint8_t expected[27] = {
        41, 0,                                                                       // id
        uint8_t(guid), 0, 0, 0, 0, 0, 0, 0,                                          // actor
        4,                                                                           // mode
        0xff,                                                                        // no slot
        uint8_t(chargeId), uint8_t(chargeId >> 8), uint8_t(chargeId >> 16), uint8_t(chargeId >> 24),
        0x00, 0x41,                                                                  // 2.5 as a half
        1,                                                                           // notify
        0xbc, 0x9a, 0x78, 0x56, 0x34, 0x12, 0, 0,                                    // source actor
    };
    const auto packets = world.mSink.packets();
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].bytes, std::vector<uint8_t>(expected, expected + 27));
    // -1 means that no peer is left out of this broadcast.
    EXPECT_EQ(packets[0].excludedPeer, -1);

    // A change that came from a peer goes to everybody but that peer.
    world.mSink.clear();
    // A negative amount takes a charge away; a loss is passed on just as a gain is.
    ActionModifyAbilityCharge relayed(world.mpActor, Mode::kAdd, chargeId, 0, false, -1.0f);
    relayed.mOriginPeer = 3;
    relayed.execute(false);
    ASSERT_EQ(world.mSink.count(), 1u);
    EXPECT_EQ(world.mSink.packets()[0].mode, PacketSink::kAllButPeer);
    EXPECT_EQ(world.mSink.packets()[0].peer, 3);
}

TEST(ChargeActionTest, AMissingChargeIsLoggedAndNothingIsSent)
{
    AbilityWorld world({boltWith(3.0f)});
    ASSERT_TRUE(world.ready());
    AbilityWorld::becomeHost();
    // Capturing starts once the world is ready, so messages logged while building it do not
    // disturb the count of 1.
    Kiv::Testing::LogCapture log;
    // 0x1234 is meant to match no charge of the actor. The actor itself exists, and that is the
    // case that gets logged.
    ActionModifyAbilityCharge action(world.mpActor, Mode::kSet, 0x1234, 0, false, 1.0f);
    action.execute(false);
    EXPECT_FALSE(action.mbApplied);
    EXPECT_EQ(world.mSink.count(), 0u);
    // Both numbers appear in decimal, the charge id as 4660 and the definition id as a signed
    // 32-bit value.
    const std::string line = "ActionModifyAbilityCharge failed to find ability charge " + std::to_string(0x1234) +
                             " for actor " + std::to_string(int32_t(world.mpActor->mDefinitionId));
    EXPECT_TRUE(log.contains(line)) << line;
    ASSERT_EQ(log.count(), 1u);
    EXPECT_EQ(log.messages()[0].level, Kiv::Base::kLogError);

    // No actor: silent.
    log.clear();
    // A guid that resolves to no actor ends the action before the charge lookup that would log an
    // error.
    ActionModifyAbilityCharge gone(ActorReference::fromGuid(0xabcdef), Mode::kSet, 0x1234, 0, false, 1.0f);
    gone.execute(false);
    EXPECT_EQ(log.count(), 0u);
    EXPECT_EQ(world.mSink.count(), 0u);
}

TEST(ChargeActionTest, AGrowingCountOfTheLocalPlayerRaisesTheChargeGainedEvent)
{
    struct Case {
        const char* name;
        bool localPlayer;
        int32_t slot;
        float start;
        float amount;
        std::vector<int32_t> raised;
    };
    // The event needs a local player, a slot and a count that really grows. At 3 of 3, adding 1
    // leaves the count at 3, so nothing is raised even though the amount is positive.
    const Case cases[] = {
        {"slot 2", true, 2, 1.0f, 1.0f, {2}},
        {"no slot", true, -1, 1.0f, 1.0f, {}},
        {"not a local player", false, 2, 1.0f, 1.0f, {}},
        {"already full", true, 2, 3.0f, 1.0f, {}},
        {"a loss", true, 2, 2.0f, -1.0f, {}},
    };
    for (const Case& c : cases) {
        AbilityWorld world({boltWith(3.0f)});
        ASSERT_TRUE(world.ready());
        AbilityWorld::becomeHost();
        // Local players are global state. They are cleared before each case and again after it, so
        // neither an earlier test nor the previous case decides the result.
        ActorHelpers::clearLocalPlayers();
        if (c.localPlayer)
            ActorHelpers::setLocalPlayerActor(world.mpActor, 0, ActorHelpers::kNoPlayerIndex);
        gGained.clear();
        // Only the address of this variable matters: it identifies the subscription. It has to be
        // unsubscribed before the variable goes out of scope at the end of the case.
        int subscriber = 0;
        Kiv::Base::gGameEventBus.subscribe(&subscriber, ActionModifyAbilityCharge::kEventOnAnimateChargeGained,
                                           &recordGained);
        CAbility* bolt = world.ability("Bolt");
        // The start value is set while already subscribed. The expected lists hold only the
        // action's own slot, so this direct change must not raise the event.
        bolt->modifyCharges(false, true, c.start);
        ActionModifyAbilityCharge action(world.mpActor, Mode::kAdd, bolt->getChargeId(), 0, false, c.amount);
        action.setChargeGainedSlot(c.slot);
        action.execute(false);
        EXPECT_EQ(gGained, c.raised) << c.name;
        Kiv::Base::gGameEventBus.unsubscribeAll(&subscriber);
        ActorHelpers::clearLocalPlayers();
    }
}

namespace {

// A connection of the router that keeps the frames written to it.
struct RecordingConnection {
    // Matches the router's send callback: the context is the connection object that was passed to
    // addConnection. The bytes are copied, so a frame need not outlive the call.
    static void send(void* context, const uint8_t* frame, uint32_t length)
    {
        static_cast<RecordingConnection*>(context)->mFrames.emplace_back(frame, frame + length);
    }
    std::vector<std::vector<uint8_t>> mFrames;
};

} // namespace

// Uses real router connections instead of the sink, because the point is which peer gets the
// frame.
TEST(ChargeActionTest, AServersConsumptionSkipsThePeerThatOwnsTheActor)
{
    AbilityWorld world({boltWith(3.0f)});
    ASSERT_TRUE(world.ready());
    // A server that is not also a client, so the actor belongs to a remote peer and not to this
    // machine.
    setServer(true);
    setClient(false);
    ASSERT_TRUE(networkStart(5, -1));
    PacketRouter& router = PacketRouter::instance();
    RecordingConnection owner;
    RecordingConnection other;
    const int32_t ownerId = router.addConnection(&RecordingConnection::send, &owner);
    const int32_t otherId = router.addConnection(&RecordingConnection::send, &other);
    PeerInfo ownerPeer;
    // Makes this peer the owner of the actor. The other peer keeps its default actor, which is
    // what sets the two apart when the change is sent.
    ownerPeer.mActor = getWorldId(world.mpActor);
    PeerInfo otherPeer;
    ASSERT_TRUE(PeerInfoManager::addPeer(ownerId, ownerPeer));
    ASSERT_TRUE(PeerInfoManager::addPeer(otherId, otherPeer));
    {
        // The router, not a test sink, carries the packet.
        Kiv::Gameplay::PacketSink* previous = getPacketSink();
        // With no sink set, packets go out through the router. The previous sink is put back right
        // after the one call under test.
        setPacketSink(nullptr);
        world.ability("Bolt")->getCharge()->consume();
        setPacketSink(previous);
    }
    // One use is spent from the 3 charges, leaving 2 on the server whoever is told about it.
    EXPECT_FLOAT_EQ(world.ability("Bolt")->getCharges(), 2.0f);
    EXPECT_TRUE(owner.mFrames.empty());
    // Exactly one frame for the peer that does not own the actor; together with the empty list of
    // the owner this shows that the owner was skipped and that sending did work.
    EXPECT_EQ(other.mFrames.size(), 1u);
    // The router holds pointers to the two local connection objects, so they are removed before
    // the test returns, and before the network is stopped.
    router.removeConnection(otherId);
    router.removeConnection(ownerId);
    networkStop();
}

TEST(ChargeActionTest, AClientsConsumptionStaysLocal)
{
    AbilityWorld world({boltWith(3.0f)});
    ASSERT_TRUE(world.ready());
    // Client only. The local count still drops from 3 to 2, but no packet may reach the sink.
    setServer(false);
    setClient(true);
    // The client's own player: it spends the use itself, and tells no one.
    ActorHelpers::setLocalPlayerActor(world.mpActor, 0, 0);
    world.ability("Bolt")->getCharge()->consume();
    EXPECT_FLOAT_EQ(world.ability("Bolt")->getCharges(), 2.0f);
    EXPECT_EQ(world.mSink.count(), 0u);
    // The local player table is global and would otherwise still refer to this world's actor in
    // the next test.
    ActorHelpers::clearLocalPlayers();
}
