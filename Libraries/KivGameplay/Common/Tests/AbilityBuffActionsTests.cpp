// The free-use, alias-swap and buff-signal actions: what they change, what
// they send, what a client makes of it, and the refused built-in events.
#include "AbilityTestSupport.h"

#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ActionSetAbilityCostIsFree.h"
#include "KivGameplay/Common/Actions/ActionSignalBuffEvent.h"
#include "KivGameplay/Common/Actions/ActionSwapAbilityAlias.h"
#include "KivGameplay/Common/Buffs/BuffEvents.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilityCharge.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Networking/PacketsClient.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/RecordingConnection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace Kiv::Gameplay;
using Kiv::Testing::AbilityWorld;
using Kiv::Testing::TestAbility;

namespace {

// Wraps a packet in a frame and hands it to the router as if it had come in on the connection. The
// client packets must be registered first, and the resulting action does not run until the caller
// flushes the ActionQueue. The 96 bytes leave room for the longest packet used here, 43 bytes, and
// its frame.
void receive(const Kiv::Testing::RecordingConnection& connection, const std::vector<uint8_t>& packet)
{
    PacketRouter& router = PacketRouter::instance();
    uint8_t frame[96];
    uint32_t total = 0;
    ASSERT_TRUE(router.codec().encode(packet.data(), uint32_t(packet.size()), frame, total));
    // The router must use up the whole frame; a smaller number would mean that it stopped early or
    // refused it.
    EXPECT_EQ(router.receive(connection.id(), frame, total), total);
}

struct Raised {
    Component* buff;
    uint32_t hash;
    // A copy, because the handler is given only an address and the tests read the record after the
    // raise is over.
    CustomEventRecord record;
};
// The handler is a plain function without state, so it writes here. The list outlives a test and
// its worlds, so clear it before each action that is to be checked.
std::vector<Raised> gRaised;

void recordRaise(LocalEventHandler*, Component* owner, uint32_t* eventHash, void* argument)
{
    // The argument points to a 64-bit word that in turn holds the record's address. Treating the
    // argument as the record itself would read the wrong memory.
    uint64_t word = 0;
    std::memcpy(&word, argument, sizeof word);
    gRaised.push_back({owner, *eventHash, *reinterpret_cast<const CustomEventRecord*>(uintptr_t(word))});
}

constexpr uint32_t kCustom = Kiv::Base::hashFnv1a("onShieldBroken");

CBuff* addBuff(CBuffSet* set, const char* name)
{
    auto* buff = static_cast<CBuff*>(createComponent(set, CBuff::sTypeIndex));
    buff->init(0, name, nullptr, 0, 1, -1.0f);
    set->appendBuff(buff);
    // Every buff gets its own subscription, so one raise that reaches three buffs leaves three
    // entries. Only kCustom is heard; a test of another event must subscribe to it as well.
    buff->mEvents.subscribe(kCustom, LocalEventHandler::make(nullptr, 0, &recordRaise));
    return buff;
}

} // namespace

TEST(AbilityCostFreeTest, CountsAreSetOrMovedByOneAndTravelAs16Bits)
{
    // A count of -1 is not stored but moves the value by one, down or up by the increment flag: 3
    // gives 2 or 4. Other counts replace the value. The host keeps all 32 bits, while the packet
    // carries the low 16: 70000 travels as 4464 and -40001 as 25535.
    struct Case {
        const char* name;
        int32_t start;
        int32_t count;
        bool increment;
        int32_t local;
        int16_t wire;
    };
    const Case cases[] = {
        {"-1 without increment", 3, -1, false, 2, 2},
        {"-1 with increment", 3, -1, true, 4, 4},
        {"set 5", 3, 5, false, 5, 5},
        {"set 70000 is cut", 0, 70000, false, 70000, int16_t(70000 - 65536)},
        {"below the range", -40000, -1, false, -40001, int16_t(-40001 + 65536)},
    };
    for (const Case& c : cases) {
        AbilityWorld world({Kiv::Testing::abilityWithCharge("Bolt", 2.0f)});
        ASSERT_TRUE(world.ready());
        AbilityWorld::becomeHost();
        CAbility* bolt = world.ability("Bolt");
        CAbilityCharge* charge = bolt->getCharge();
        ASSERT_NE(charge, nullptr);
        charge->mFreeUse = c.start;
        // By the ability's id: the packet names the ability.
        ActionSetAbilityCostIsFree action(world.mpActor, int32_t(bolt->getId()), c.count);
        action.mbIncrement = c.increment ? 1 : 0;
        action.execute(false);
        EXPECT_EQ(charge->mFreeUse, c.local) << c.name;
        ASSERT_EQ(world.mSink.count(), 1u) << c.name;
        const auto packet = world.mSink.packets()[0].bytes;
        // Two bytes of packet type, eight for the actor's id, four for the ability at offset 10
        // and two for the count at offset 14.
        ASSERT_EQ(packet.size(), 16u);
        EXPECT_EQ(Kiv::Base::readU32(packet.data() + 10), bolt->getId()) << c.name;
        EXPECT_EQ(int16_t(Kiv::Base::readU16(packet.data() + 14)), c.wire) << c.name;

        // The client gets the wire value.
        charge->mFreeUse = 0;
        // One world plays both sides: it turns from host to client here. The count was set to 0
        // just above, so the expected value can only come from the packet.
        setServer(false);
        setClient(true);
        registerClientPackets();
        world.mSink.clear();
        Kiv::Testing::RecordingConnection connection;
        receive(connection, packet);
        // The packet only queued an action; without the flush the count would still be 0.
        ActionQueue::flush();
        EXPECT_EQ(charge->mFreeUse, int32_t(c.wire)) << c.name;
        // A client applies what it was told and must not send it on.
        EXPECT_EQ(world.mSink.count(), 0u) << c.name;
        // The router is shared by the whole process, so the handlers must go before the next case
        // registers them again.
        PacketRouter::instance().unregisterAll();
    }
}

TEST(AbilityCostFreeTest, AnUnknownIdChangesNothing)
{
    AbilityWorld world({Kiv::Testing::abilityWithCharge("Bolt", 2.0f)});
    ASSERT_TRUE(world.ready());
    AbilityWorld::becomeHost();
    CAbilityCharge* charge = world.ability("Bolt")->getCharge();
    charge->mFreeUse = 3;
    // No ability has this id, so the count must stay at 3 and not become 9.
    ActionSetAbilityCostIsFree action(world.mpActor, 0x1234567, 9);
    action.execute(false);
    EXPECT_EQ(charge->mFreeUse, 3);
    // By the charge's own slot tag.
    ActionSetAbilityCostIsFree byCharge(world.mpActor, int32_t(getSlotTag(charge)), 7);
    // The action also accepts the slot tag of the charge component in place of the ability's id.
    byCharge.execute(false);
    EXPECT_EQ(charge->mFreeUse, 7);
}

TEST(AbilityAliasTest, KeysAreSwappedHereAndOnTheClient)
{
    AbilityWorld world({TestAbility("Bolt", "Primary"), TestAbility("Nova", "Secondary")});
    ASSERT_TRUE(world.ready());
    AbilityWorld::becomeHost();
    const uint32_t primary = Kiv::Base::hashFnv1a("Primary");
    const uint32_t secondary = Kiv::Base::hashFnv1a("Secondary");
    const uint32_t boltId = world.ability("Bolt")->getId();
    // Checked before the swap, since the later checks mean nothing unless Bolt starts on Primary.
    ASSERT_EQ(world.mpSet->getKeyOfAbility(boltId), primary);
    ActionSwapAbilityAlias action(world.mpActor, int32_t(primary), int32_t(secondary));
    action.execute(false);
    EXPECT_EQ(world.mpSet->getKeyOfAbility(boltId), secondary);
    ASSERT_EQ(world.mSink.count(), 1u);
    const auto packet = world.mSink.packets()[0].bytes;
    const uint64_t guid = getWorldId(world.mpActor);
    // The type and the numbers are written low byte first: 2 + 8 + 4 + 4 = 18 bytes. Only the
    // lowest byte of the actor's id is filled in, so this holds for ids below 256.
    const uint8_t expected[18] = {64, 0, uint8_t(guid), 0, 0, 0, 0, 0, 0, 0,
                                  uint8_t(primary), uint8_t(primary >> 8), uint8_t(primary >> 16),
                                  uint8_t(primary >> 24), uint8_t(secondary), uint8_t(secondary >> 8),
                                  uint8_t(secondary >> 16), uint8_t(secondary >> 24)};
    EXPECT_EQ(packet, std::vector<uint8_t>(expected, expected + 18));

    // The client side uses the same set, in which the keys are already swapped. Applying the
    // packet is thus a second swap, and Bolt returns to Primary.
    setServer(false);
    setClient(true);
    registerClientPackets();
    world.mSink.clear();
    Kiv::Testing::RecordingConnection connection;
    receive(connection, packet);
    ActionQueue::flush();
    EXPECT_EQ(world.mpSet->getKeyOfAbility(boltId), primary); // swapped back
    EXPECT_EQ(world.mSink.count(), 0u);
    PacketRouter::instance().unregisterAll();
}

TEST(BuffSignalTest, EventsReachTheAddressedBuffs)
{
    struct Case {
        const char* name;
        int target; // -1: every buff (id 0); 0..2: that buff; 3: an unknown id
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"every buff in list order, ended skipped", -1, {0, 2}},
        {"one buff", 2, {2}},
        {"an ended buff", 1, {}},
        {"an absent buff", 3, {}},
    };
    for (const Case& c : cases) {
        AbilityWorld world({TestAbility("Bolt")});
        ASSERT_TRUE(world.ready());
        AbilityWorld::becomeHost();
        auto* set = static_cast<CBuffSet*>(createComponent(world.mpActor, CBuffSet::sTypeIndex));
        ASSERT_NE(set, nullptr);
        CBuff* buffs[3] = {addBuff(set, "Shield"), addBuff(set, "Burn"), addBuff(set, "Haste")};
        // The ended buff is still in the array of the test but must not be reached, neither
        // through id 0 nor by its own id.
        buffs[1]->end();
        gRaised.clear();
        const uint64_t id = c.target < 0 ? 0 : c.target < 3 ? getWorldId(buffs[c.target]) : 0xabcdefull;
        float f1 = 1.5f;
        float f2 = -2.0f;
        uint32_t b1;
        uint32_t b2;
        // The floats travel as their raw bits, packed in pairs into 64-bit words, so they are
        // copied and not converted.
        std::memcpy(&b1, &f1, 4);
        std::memcpy(&b2, &f2, 4);
        // In each pair the low half comes first: 0x0000000200000001 arrives as mWord1 = 1 and
        // mWord2 = 2, and the bits of 1.5 and -2.0 as mFloat1 and mFloat2.
        ActionSignalBuffEvent action(world.mpActor, id, kCustom, 1, 0x0000000200000001ull,
                                     uint64_t(b1) | uint64_t(b2) << 32, 7);
        action.execute(false);
        std::vector<int> reached;
        for (const Raised& raised : gRaised) {
            // Turns the pointer into its place in the array. A buff that isn't there would give 3,
            // which no case expects.
            reached.push_back(int(std::find(buffs, buffs + 3, raised.buff) - buffs));
            EXPECT_EQ(raised.hash, kCustom);
            EXPECT_EQ(raised.record.mAuthorityActorId, 0u);
            EXPECT_EQ(raised.record.mbCarriesValues, 1);
            EXPECT_EQ(raised.record.mWord1, 1u);
            EXPECT_EQ(raised.record.mWord2, 2u);
            EXPECT_FLOAT_EQ(raised.record.mFloat1, 1.5f);
            EXPECT_FLOAT_EQ(raised.record.mFloat2, -2.0f);
            EXPECT_EQ(raised.record.mWord3, 7u);
        }
        EXPECT_EQ(reached, c.expected) << c.name;
        // Sent whether or not a buff was reached.
        ASSERT_EQ(world.mSink.count(), 1u) << c.name;
        const auto packet = world.mSink.packets()[0].bytes;
        // 2 + 8 + 8 + 4 + 1 + 8 + 8 + 4 = 43: type, actor, buff id, event hash, the flag for
        // values, the two pairs and the last word.
        ASSERT_EQ(packet.size(), 43u);
        EXPECT_EQ(Kiv::Base::readU64(packet.data() + 10), id);
        EXPECT_EQ(Kiv::Base::readU32(packet.data() + 18), kCustom);
        EXPECT_EQ(packet[22], 1);
        EXPECT_EQ(Kiv::Base::readU64(packet.data() + 23), 0x0000000200000001ull);
        EXPECT_EQ(Kiv::Base::readU64(packet.data() + 31), uint64_t(b1) | uint64_t(b2) << 32);
        EXPECT_EQ(Kiv::Base::readU32(packet.data() + 39), 7u);

        // The client raises the same on its copy.
        if (c.target == -1) {
            // Emptied so that the two entries counted below come from the client's raise and not
            // from the host's.
            gRaised.clear();
            setServer(false);
            setClient(true);
            registerClientPackets();
            world.mSink.clear();
            Kiv::Testing::RecordingConnection connection;
            receive(connection, packet);
            ActionQueue::flush();
            // Shield and Haste again; the ended Burn is skipped on the client too.
            ASSERT_EQ(gRaised.size(), 2u);
            EXPECT_EQ(gRaised[0].buff, buffs[0]);
            EXPECT_EQ(gRaised[0].record.mWord3, 7u);
            EXPECT_EQ(world.mSink.count(), 0u);
            PacketRouter::instance().unregisterAll();
        }
    }
}

TEST(BuffSignalTest, TheEnginesOwnEventsAreRefusedFromAnySide)
{
    const uint32_t builtIn[] = {BuffEvents::kOnReceiveDamage, BuffEvents::kOnApply, BuffEvents::kOnStacksChanged,
                                0x661c253e /* onPostReceiveDamage */, BuffEvents::kOnVolumeEnter};
    for (uint32_t hash : builtIn) {
        AbilityWorld world({TestAbility("Bolt")});
        ASSERT_TRUE(world.ready());
        AbilityWorld::becomeHost();
        auto* set = static_cast<CBuffSet*>(createComponent(world.mpActor, CBuffSet::sTypeIndex));
        CBuff* buff = addBuff(set, "Shield");
        // addBuff listens to kCustom alone. Without this second subscription the list would stay
        // empty even if the event got through, and the test would prove nothing.
        buff->mEvents.subscribe(hash, LocalEventHandler::make(nullptr, 0, &recordRaise));
        gRaised.clear();
        Kiv::Testing::LogCapture log;
        ActionSignalBuffEvent action(world.mpActor, hash, 0, 0x1000, 0, 0);
        action.execute(false);
        EXPECT_TRUE(gRaised.empty());
        // The refusal comes before the send, so no packet leaves the host.
        EXPECT_EQ(world.mSink.count(), 0u);
        char text[16];
        std::snprintf(text, sizeof text, "0x%08x", hash);
        // Exactly one error, and it must name the refused event by its hash in eight hex digits.
        ASSERT_EQ(log.count(), 1u);
        EXPECT_EQ(log.messages()[0].level, Kiv::Base::kLogError);
        EXPECT_TRUE(log.contains(text));

        // The same from a peer's packet.
        uint8_t packet[43] = {52, 0};
        // The action won't send such an event, so the packet is put together by hand. The buff id
        // at offset 10 stays 0, which addresses every buff, so Shield would hear the event if the
        // client let it through.
        const uint64_t guid = getWorldId(world.mpActor);
        std::memcpy(packet + 2, &guid, 8);
        std::memcpy(packet + 18, &hash, 4);
        setServer(false);
        setClient(true);
        registerClientPackets();
        Kiv::Testing::RecordingConnection connection;
        receive(connection, std::vector<uint8_t>(packet, packet + 43));
        // Must come before the check: an event still waiting in the queue would leave the list
        // empty as well.
        ActionQueue::flush();
        EXPECT_TRUE(gRaised.empty());
        PacketRouter::instance().unregisterAll();
    }
}
