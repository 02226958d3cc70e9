// The client's receivers of the buff and attribute packets: each rebuilds
// its action from the packet's fields (16-bit values and the slot key
// sign-extended, the user word 0) and applies it once without sending.
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionModifyAttribute.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Networking/PacketsClient.h"
#include "KivGameplay/Common/Tests/BuffWorld.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/RecordingConnection.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace Kiv::Gameplay;
using namespace BuffWorld;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes packet(uint16_t id, size_t size)
{
    Bytes bytes(size, 0);
    bytes[0] = uint8_t(id);
    bytes[1] = uint8_t(id >> 8);
    return bytes;
}

void put(Bytes& bytes, size_t offset, uint64_t value, size_t width)
{
    for (size_t i = 0; i < width; ++i)
        bytes[offset + i] = uint8_t(value >> (8 * i));
}

// The attribute actions the handlers apply.
struct AppliedAttributes : ActionDispatchObserver {
    AppliedAttributes() { ActionQueue::setDispatchObserver(this); }
    ~AppliedAttributes() override { ActionQueue::setDispatchObserver(nullptr); }
    void onApplied(const GameplayAction& action) override
    {
        if (const auto* attribute = dynamic_cast<const ActionModifyAttribute*>(&action))
            keys.push_back(attribute->mModifierKey);
    }
    std::vector<int32_t> keys;
};

class BuffPacketsClientTest : public BuffWorldTest {
protected:
    BuffPacketsClientTest()
    {
        becomeClient();
        registerClientPackets();
    }
    ~BuffPacketsClientTest() override { PacketRouter::instance().unregisterAll(); }

    void receive(const Bytes& bytes)
    {
        PacketRouter& router = PacketRouter::instance();
        uint8_t frame[128];
        uint32_t total = 0;
        ASSERT_TRUE(router.codec().encode(bytes.data(), uint32_t(bytes.size()), frame, total));
        router.receive(mConnection.id(), frame, total);
    }

    Kiv::Testing::RecordingConnection mConnection;
};

} // namespace

TEST_F(BuffPacketsClientTest, ApplyPacketsMakeTheServersBuffWithItsValues)
{
    const uint64_t hero = getWorldId(mpHero);
    const uint64_t foe = getWorldId(mpFoe);
    Bytes full = packet(47, 64);
    put(full, 2, 0x123456, 8);
    put(full, 10, foe, 8);
    put(full, 18, hero, 8);
    put(full, 26, tagOf(kEach), 4);
    put(full, 30, 9, 4);      // A: the design key
    put(full, 34, 7, 4);      // I
    put(full, 38, 8, 4);      // J
    put(full, 42, 0x3E00, 2); // F: 1.5
    put(full, 48, 0xFFFE, 2); // D: -2
    put(full, 50, 0x8000, 2); // E: -32768
    put(full, 52, 0x4400, 2); // B: 4 s
    put(full, 54, 3, 2);      // C
    put(full, 56, 0x99, 8);
    receive(full);

    Bytes basic = packet(46, 46);
    put(basic, 2, 0x654321, 8);
    put(basic, 18, hero, 8);
    put(basic, 26, tagOf(kKeep), 4);
    put(basic, 34, 0xBC00, 2); // -1: infinite
    put(basic, 36, 0xFFFF, 2); // -1 stacks: nothing made
    receive(basic);
    put(basic, 36, 2, 2);
    receive(basic);

    CBuffSet* set = buffsOf(mpHero);
    CBuff* each = set->findByNetId(0x123456);
    ASSERT_NE(each, nullptr);
    EXPECT_EQ(each->getInstigatorId(), foe);
    EXPECT_EQ(each->getId(), 9u);
    EXPECT_EQ(each->getStackCount(), 3u);
    EXPECT_EQ(each->getRemaining(), 4.0f);
    EXPECT_EQ(each->getFloatParam1(), 1.5f);
    EXPECT_EQ(each->getIntParam1(), -2);
    EXPECT_EQ(each->getIntParam2(), -32768);
    EXPECT_EQ(each->getIntParam3(), 7);
    EXPECT_EQ(each->getIntParam4(), 8);
    EXPECT_EQ(each->getUserValue(), 0u);
    EXPECT_EQ(each->mUserValue2, 0x99u);

    CBuff* keep = set->findByNetId(0x654321);
    ASSERT_NE(keep, nullptr);
    EXPECT_EQ(keep->getInstigatorId(), 0u);
    EXPECT_EQ(keep->getStackCount(), 2u);
    EXPECT_EQ(keep->getIntParam4(), 0);
    EXPECT_EQ(set->getCount(), 2u);
    ActionQueue::flush();
    EXPECT_EQ(mConnection.count(), 0u); // never echoed
}

TEST_F(BuffPacketsClientTest, StackDurationCancelAndTimeOutPacketsFindTheBuff)
{
    const uint64_t hero = getWorldId(mpHero);
    CBuff* buff = apply(mpHero, kKeep, 3, 10.0f);
    ASSERT_NE(buff, nullptr);
    const uint64_t id = getWorldId(buff);

    Bytes stacks = packet(51, 30);
    put(stacks, 2, id, 8);
    put(stacks, 10, hero, 8);
    put(stacks, 18, uint32_t(-2), 4);
    receive(stacks);
    EXPECT_EQ(buff->getStackCount(), 1u);
    put(stacks, 18, 3, 4);
    receive(stacks);
    EXPECT_EQ(buff->getStackCount(), 4u);

    Bytes duration = packet(50, 28);
    put(duration, 2, id, 8);
    put(duration, 18, 0x4A00, 2); // 12 s
    receive(duration);
    EXPECT_EQ(buff->getRemaining(), 12.0f);
    EXPECT_EQ(buff->getDuration(), 12.0f);

    Bytes timeOut = packet(53, 18);
    put(timeOut, 2, id, 8);
    put(timeOut, 10, hero, 8);
    receive(timeOut);
    EXPECT_FALSE(buff->isActive());

    CBuff* other = apply(mpHero, kEach, 1);
    Bytes byName = packet(49, 22);
    put(byName, 2, tagOf(kEach), 4);
    put(byName, 6, hero, 8);
    receive(byName);
    EXPECT_FALSE(other->isActive());

    CBuff* third = apply(mpHero, kMine, 1);
    Bytes cancel = packet(48, 26);
    put(cancel, 2, getWorldId(third), 8);
    receive(Bytes(cancel.begin(), cancel.begin() + 25)); // short: dropped
    EXPECT_TRUE(third->isActive());
    receive(cancel);
    EXPECT_FALSE(third->isActive());
    EXPECT_EQ(mConnection.count(), 0u);
}

namespace {

std::vector<Component*> gSignalled;

void recordSignal(LocalEventHandler*, Component* owner, uint32_t*, void*) { gSignalled.push_back(owner); }

} // namespace

TEST_F(BuffPacketsClientTest, SignalReachesOneBuffOrEveryBuffOfTheActor)
{
    constexpr uint32_t kSignal = Kiv::Base::hashFnv1a("onFuseLit");
    CBuff* first = apply(mpHero, kKeep, 1, 10.0f);
    CBuff* second = apply(mpHero, kEach, 1, 10.0f);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    for (CBuff* buff : {first, second})
        buff->mEvents.subscribe(kSignal, LocalEventHandler::make(nullptr, 0, &recordSignal));
    struct Case {
        const char* name;
        uint64_t buffId;
        std::vector<Component*> reached;
    };
    const Case cases[] = {
        {"buff id 0: every buff", 0, {first, second}},
        {"one buff", getWorldId(second), {second}},
        {"a buff the actor lacks", 0xfffffull, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gSignalled.clear();
        Bytes signal = packet(52, 43);
        put(signal, 2, getWorldId(mpHero), 8);
        put(signal, 10, c.buffId, 8);
        put(signal, 18, kSignal, 4);
        receive(signal);
        EXPECT_EQ(gSignalled, c.reached);
    }
    EXPECT_EQ(mConnection.count(), 0u);
}

TEST_F(BuffPacketsClientTest, TheAttributeSlotKeyIsSignExtended)
{
    AppliedAttributes applied;
    Bytes bytes = packet(13, 25);
    put(bytes, 2, getWorldId(mpHero), 8);
    put(bytes, 11, 0, 1);
    for (uint8_t key : {uint8_t(3), uint8_t(200), uint8_t(0x80)}) {
        put(bytes, 12, key, 1);
        receive(bytes);
    }
    EXPECT_EQ(applied.keys, (std::vector<int32_t>{3, -56, -128}));
}

TEST_F(BuffPacketsClientTest, AttributeAmountsThatAreNotNumbersAreDropped)
{
    AppliedAttributes applied;
    Bytes bytes = packet(13, 25);
    put(bytes, 2, getWorldId(mpHero), 8);
    put(bytes, 12, 5, 1);
    // NaN, infinity, minus infinity, then 2.5, which is applied.
    for (uint32_t bits : {0x7FC00000u, 0x7F800000u, 0xFF800000u, 0x40200000u}) {
        put(bytes, 13, bits, 4);
        receive(bytes);
    }
    EXPECT_EQ(applied.keys, (std::vector<int32_t>{5}));
}
