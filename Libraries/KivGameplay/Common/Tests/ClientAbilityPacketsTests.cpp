// The client's handlers of "PktPlayAbility" and "PktModifyAbilityCharge":
// what the server sends, the client rebuilds and applies once, sending
// nothing back.
#include "AbilityTestSupport.h"

#include "KivGameplay/Common/Actions/ActionModifyAbilityCharge.h"
#include "KivGameplay/Common/Actions/ActionPlayAbility.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Networking/PacketsClient.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/RecordingConnection.h"

#include <gtest/gtest.h>

using namespace Kiv::Gameplay;
using Kiv::Testing::AbilityWorld;

namespace {

// What the client's handlers posted.
struct Posted : ActionDispatchObserver {
    // There is one observer slot and the destructor clears it without restoring an earlier one, so
    // keep a single Posted alive at a time.
    Posted() { ActionQueue::setDispatchObserver(this); }
    ~Posted() override { ActionQueue::setDispatchObserver(nullptr); }
    void onApplied(const GameplayAction& action) override
    {
        // Actions are told apart by their dynamic type and stored as copies, so a test can read
        // their fields after they have been applied. Other kinds are ignored.
        if (const auto* play = dynamic_cast<const ActionPlayAbility*>(&action))
            plays.push_back(*play);
        if (const auto* charge = dynamic_cast<const ActionModifyAbilityCharge*>(&action))
            charges.push_back(*charge);
    }
    std::vector<ActionPlayAbility> plays;
    std::vector<ActionModifyAbilityCharge> charges;
};

// Frames the packet as the server's router does and hands it to this
// process's router.
void receive(const Kiv::Testing::RecordingConnection& connection, const std::vector<uint8_t>& packet)
{
    PacketRouter& router = PacketRouter::instance();
    // The buffer has to hold the packet plus what the codec adds around it; raise it if a test
    // sends larger packets.
    uint8_t frame[96];
    uint32_t total = 0;
    // A fatal assertion here leaves this helper only; the calling test carries on.
    ASSERT_TRUE(router.codec().encode(packet.data(), uint32_t(packet.size()), frame, total));
    // The router must consume the whole frame. That holds even for a packet it then drops as too
    // short, as the last test shows.
    EXPECT_EQ(router.receive(connection.id(), frame, total), total);
}

} // namespace

// One process plays both sides in turn: as host it executes the actions and keeps the bytes, then
// it becomes a client and receives them on the same world.
TEST(ClientAbilityPacketsTest, TheClientFollowsTheServersPlaysAndCharges)
{
    AbilityWorld world({Kiv::Testing::abilityWithCharge("Skill", 3.0f)});
    ASSERT_TRUE(world.ready());
    CAbility* skill = world.ability("Skill");
    // What a server sends: the play (with the sender's own fields set) and a
    // charge change of half the maximum with a charge-gained slot.
    std::vector<std::vector<uint8_t>> sent;
    AbilityWorld::becomeHost();
    {
        ActionPlayAbility play(world.mpActor, ActorReference::fromGuid(0), {1.0f, 2.0f, 3.0f},
                               int32_t(skill->getId()), ActionPlayAbility::kAtPosition);
        // Of the fields set here, the position flag and the extra flag reach the client, while the
        // source guid of 77 arrives as 0.
        play.mbPositionFlag = 1;
        play.mExtraFlag = 9;
        play.mSourceActorGuid = 77;
        play.execute(false);
        // Half of the maximum of 3 is taken away. The server works this out, so the client gets a
        // plain kAdd of -1.5 and needs no fraction mode.
        ActionModifyAbilityCharge charge(world.mpActor, ActionModifyAbilityCharge::kAddFractionOfMaximum,
                                         skill->getChargeId(), 0, true, -0.5f);
        charge.execute(false);
        for (const auto& packet : world.mSink.packets())
            sent.push_back(packet.bytes);
    }
    ASSERT_EQ(sent.size(), 2u);
    // Back to a fresh client copy of the ability.
    skill->resetToReady();
    // The same skill has already been through the server's change, so its count is set back to 3.
    // The client's result is then 3 - 1.5 = 1.5.
    skill->modifyCharges(false, true, 3.0f);
    // The roles change before any packet is received, so that the handlers run as a client's and
    // do not send the actions on.
    setServer(false);
    setClient(true);
    registerClientPackets();
    Kiv::Testing::RecordingConnection connection;
    // Created after the host's part, so the actions executed there are not recorded and the counts
    // below cover the client alone.
    Posted posted;
    for (const auto& packet : sent)
        receive(connection, packet);
    // Runs whatever is still queued before the results are read.
    ActionQueue::flush();

    ASSERT_EQ(posted.plays.size(), 1u);
    const ActionPlayAbility& play = posted.plays[0];
    EXPECT_EQ(play.mTargetType, ActionPlayAbility::kAtPosition);
    EXPECT_EQ(play.mbPositionFlag, 1);
    EXPECT_EQ(play.mExtraFlag, 9);
    EXPECT_EQ(play.mbIssuedLocally, 0); // the sender's byte is not read
    EXPECT_EQ(play.mSourceActorGuid, 0u);
    EXPECT_TRUE(play.mbPlayed); // forced: the client does not simulate the caster
    EXPECT_FLOAT_EQ(skill->getTargetPosition().z, 3.0f);

    ASSERT_EQ(posted.charges.size(), 1u);
    EXPECT_EQ(posted.charges[0].mMode, ActionModifyAbilityCharge::kAdd);
    EXPECT_FLOAT_EQ(posted.charges[0].mAmount, -1.5f);
    EXPECT_EQ(posted.charges[0].mChargeGainedSlot, -1);
    EXPECT_EQ(posted.charges[0].mbNotify, 1);
    EXPECT_FLOAT_EQ(skill->getCharges(), 1.5f);
    EXPECT_EQ(connection.count(), 0u); // nothing goes back
    // The router is shared by the whole process, so handlers left registered would reach into
    // later tests.
    PacketRouter::instance().unregisterAll();
}

// Steps of a charge that a half does not hold (0.05 is not one): the
// client, adding what the packets carry, ends with the server's count, and
// steps of 1/N still make a whole charge on both.
TEST(ClientAbilityPacketsTest, TheClientsCountStaysTheServersOverFractionalSteps)
{
    struct Case {
        const char* name;
        float start;
        uint8_t mode;
        float rechargeDuration;
        float amount;
        int steps;
        float atLeast;
        float atMost;
    };
    // By hand: 20 x 0.05 = 1; three steps of 1 s against a 3 s recharge are 3 x 1/3 = 1; 3 - 10 x
    // 0.1 = 2. The bounds are one-sided: gains may end slightly above a whole charge but not below
    // it, and drains slightly below 2 but not above.
    const Case cases[] = {
        {"twenty twentieths", 0.0f, ActionModifyAbilityCharge::kAdd, -1.0f, 0.05f, 20, 1.0f, 1.01f},
        {"three thirds in seconds", 0.0f, ActionModifyAbilityCharge::kAddSeconds, 3.0f, 1.0f, 3, 1.0f, 1.01f},
        {"ten drains of a tenth", 3.0f, ActionModifyAbilityCharge::kAdd, -1.0f, -0.1f, 10, 1.99f, 2.0f},
    };
    for (const Case& c : cases) {
        Kiv::Testing::TestAbility definition = Kiv::Testing::abilityWithCharge("Skill", 3.0f);
        definition.rechargeDuration = c.rechargeDuration;
        AbilityWorld world({definition});
        ASSERT_TRUE(world.ready());
        CAbility* skill = world.ability("Skill");
        AbilityWorld::becomeHost();
        // Sets the count instead of adding to it, which is why the same call can restore the start
        // for the client's run.
        skill->modifyCharges(false, true, c.start);
        for (int step = 0; step < c.steps; ++step) {
            ActionModifyAbilityCharge charge(world.mpActor, c.mode, skill->getChargeId(), 0, false, c.amount);
            charge.execute(false);
        }
        // Saved now because the client's run reuses this skill and overwrites its count.
        const float server = skill->getCharges();
        EXPECT_GE(server, c.atLeast) << c.name;
        EXPECT_LE(server, c.atMost) << c.name;
        std::vector<std::vector<uint8_t>> sent;
        for (const auto& packet : world.mSink.packets())
            sent.push_back(packet.bytes);
        // One packet per step also means that setting the start count sent nothing of its own.
        ASSERT_EQ(sent.size(), size_t(c.steps)) << c.name;

        skill->modifyCharges(false, true, c.start);
        setServer(false);
        setClient(true);
        registerClientPackets();
        Kiv::Testing::RecordingConnection connection;
        for (const auto& packet : sent)
            receive(connection, packet);
        ActionQueue::flush();
        // The comparison is exact, without a float tolerance. If the server added the unrounded
        // step but sent a rounded one, the small differences would add up over the steps and show
        // here.
        EXPECT_EQ(skill->getCharges(), server) << c.name;
        EXPECT_EQ(connection.count(), 0u) << c.name;
        // Done on each turn, because the next case registers the handlers again.
        PacketRouter::instance().unregisterAll();
    }
}

TEST(ClientAbilityPacketsTest, ASlotByteIsSignExtendedAndShortPacketsAreDropped)
{
    AbilityWorld world({Kiv::Testing::abilityWithCharge("Skill", 3.0f)});
    ASSERT_TRUE(world.ready());
    setClient(true);
    registerClientPackets();
    Kiv::Testing::RecordingConnection connection;
    Posted posted;
    ActionModifyAbilityCharge action(world.mpActor, ActionModifyAbilityCharge::kSet,
                                     world.ability("Skill")->getChargeId(), 0, false, 2.0f);
    // The low byte of 0x1fe is 0xfe, which read as a signed byte is -2, the value the client must
    // end up with.
    action.setChargeGainedSlot(0x1fe); // travels as its low byte
    uint8_t packet[ActionModifyAbilityCharge::kPacketSize];
    action.writePacket(packet);
    receive(connection, std::vector<uint8_t>(packet, packet + sizeof packet));
    ASSERT_EQ(posted.charges.size(), 1u);
    EXPECT_EQ(posted.charges[0].mChargeGainedSlot, -2);
    EXPECT_FLOAT_EQ(world.ability("Skill")->getCharges(), 2.0f);

    // The same packet cut to its first 26 bytes. The frame is well formed, so only the packet's
    // own length can cause the drop.
    receive(connection, std::vector<uint8_t>(packet, packet + 26));
    EXPECT_EQ(posted.charges.size(), 1u);
    // Short packets are counted by packet id, here 41, so a drop leaves a trace although no action
    // is applied.
    EXPECT_EQ(PacketRouter::instance().shortPacketCount(41), 1u);
    PacketRouter::instance().unregisterAll();
}
