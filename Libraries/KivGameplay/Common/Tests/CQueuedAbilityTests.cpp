// Queued abilities: the order in which an actor's requests fire, what a
// request waiting on its ability holds back, the dropped request, the
// forced death and the queued-or-running question.
#include "AbilityTestSupport.h"

#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CQueuedAbility.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"

#include <gtest/gtest.h>

using namespace Kiv::Gameplay;
using Kiv::Testing::AbilityWorld;
using Kiv::Testing::TestAbility;

namespace {

TestAbility waitingAbility(const char* name)
{
    // Starts empty; its refill cooldown brings the charge back after 0.6 s.
    TestAbility ability = Kiv::Testing::abilityWithCharge(name, 1.0f);
    // Starting empty is what makes canActivate false in a fresh world; the first test asserts that
    // before it queues anything.
    ability.startsEmpty = true;
    // 0.6 s lies past both the 0.2 s delay of the Slow request and the 0.5 s delay of those behind
    // it, so there is a stretch in which all three are due and none may fire.
    ability.refillCooldown = 0.6f;
    return ability;
}

// Queues a request through the component itself, with a fixed target and no source. A request with
// no delay can fire or be dropped inside this call, so use the returned pointer only while the
// request is still waiting.
CQueuedAbility* queueRequest(AbilityWorld& world, const char* name, float delay, bool requireExisting = false,
                             bool force = false)
{
    // The cast is valid because the component is created from CQueuedAbility's own type index. A
    // null result passes through it and is caught below.
    auto* request = static_cast<CQueuedAbility*>(createComponent(world.mpActor, CQueuedAbility::sTypeIndex));
    if (!request)
        return nullptr;
    CAbility* ability = world.ability(name);
    // A name the actor has no ability for still gets an id, the FNV-1a hash of the name. That is
    // how a test asks for an absent ability.
    const int32_t id = ability ? int32_t(ability->getId()) : int32_t(Kiv::Base::hashFnv1a(name));
    request->queue(id, requireExisting, nullptr, 3, false, force, 0, Kiv::Math::Vector3::kZero, delay);
    return request;
}

// The ability ids of the "PktPlayAbility" packets sent so far, in order.
std::vector<uint32_t> playedIds(AbilityWorld& world)
{
    std::vector<uint32_t> ids;
    // The sink also records packets of other kinds; the name check keeps them out, since byte 24
    // is the ability id in the play packet's layout.
    for (const auto& packet : world.mSink.packets()) {
        if (packet.name == "PktPlayAbility")
            ids.push_back(Kiv::Base::readU32(packet.bytes.data() + 24));
    }
    return ids;
}

// The lookup is dereferenced directly, so the name must be one the world was built with.
// queueRequest is the helper that copes with an unknown name.
uint32_t idOf(AbilityWorld& world, const char* name) { return world.ability(name)->getId(); }

uint32_t liveRequests(AbilityWorld& world)
{
    uint32_t count = 0;
    // A request that has fired or been cancelled can still be linked under the actor, marked for
    // destruction, so the walk skips marked children instead of counting all.
    for (Component* child = world.mpActor->firstChild(); child; child = child->nextSibling())
        count += (componentAs<CQueuedAbility>(child) && !child->isPendingDestroy()) ? 1 : 0;
    return count;
}

} // namespace

TEST(QueuedAbilityTest, RequestsFireInDelayThenCreationOrderAndAWaitingOneHoldsTheRestBack)
{
    AbilityWorld world({TestAbility("First"), TestAbility("Second"), TestAbility("Now"), waitingAbility("Slow")});
    ASSERT_TRUE(world.ready());
    AbilityWorld::becomeHost();
    // The rest of the test depends on this: if Slow could activate, it would fire at 0.2 s and
    // hold nothing back.
    ASSERT_FALSE(world.mpSet->canActivate(idOf(world, "Slow"), 0));

    queueRequest(world, "First", 0.5f);
    queueRequest(world, "Second", 0.5f);
    EXPECT_TRUE(playedIds(world).empty()) << "a request that is not due waits, even at the front";
    // With a delay of 0 this request sorts ahead of the two at 0.5 s although it was created last,
    // so it is the front and due at once.
    queueRequest(world, "Now", 0.0f);
    EXPECT_EQ(playedIds(world), std::vector<uint32_t>{idOf(world, "Now")}) << "a due front request fires at once";
    // Slow becomes the new front, since 0.2 s comes before 0.5 s, but it is not yet due and
    // nothing more is played.
    queueRequest(world, "Slow", 0.2f);
    EXPECT_EQ(playedIds(world).size(), 1u);
    EXPECT_TRUE(CQueuedAbility::isQueuedOrRunning(world.mpActor, int32_t(idOf(world, "First"))));

    // Slow is due at 0.2 s but has no charge until 0.6 s: First and Second
    // (due at 0.5 s) wait behind it.
    for (int i = 0; i < 5; ++i)
        world.frame(0.1f);
    EXPECT_EQ(playedIds(world).size(), 1u);
    // About 0.5 s have passed. The three left are Slow, First and Second; only Now has gone.
    EXPECT_EQ(liveRequests(world), 3u);
    // Three more frames bring the time to about 0.8 s, past the 0.6 s refill, so Slow fires and
    // frees the two behind it.
    for (int i = 0; i < 3; ++i)
        world.frame(0.1f);
    // First precedes Second because their delays are equal and it was created earlier.
    const std::vector<uint32_t> expected = {idOf(world, "Now"), idOf(world, "Slow"), idOf(world, "First"),
                                            idOf(world, "Second")};
    EXPECT_EQ(playedIds(world), expected);
    EXPECT_EQ(liveRequests(world), 0u);
}

// A locked actor's unforced front waits for the unlock; a forced request
// behind it plays at once (forced plays ignore the lock), and the unforced
// ones behind keep their order.
TEST(QueuedAbilityTest, AHeldFrontDoesNotHoldBackAForcedRequest)
{
    AbilityWorld world({TestAbility("Greeting"), TestAbility("Teleport"), TestAbility("Later")});
    ASSERT_TRUE(world.ready());
    AbilityWorld::becomeHost();
    // The block has to be in place before anything is queued: Greeting has no delay and would
    // otherwise play inside its queue call.
    world.mpSet->addBlock();

    queueRequest(world, "Greeting", 0.0f);
    queueRequest(world, "Teleport", 0.0f, false, true);
    queueRequest(world, "Later", 0.0f);
    world.frame(0.1f);
    EXPECT_EQ(playedIds(world), std::vector<uint32_t>{idOf(world, "Teleport")});
    EXPECT_EQ(liveRequests(world), 2u);
    // A second frame shows that the lock still holds and that Teleport is not played again.
    world.frame(0.1f);
    EXPECT_EQ(playedIds(world).size(), 1u) << "the unforced requests wait while the actor is locked";

    world.mpSet->removeBlock();
    // One frame is enough for both remaining requests, as each is long due and the front no longer
    // blocks.
    world.frame(0.1f);
    const std::vector<uint32_t> expected = {idOf(world, "Teleport"), idOf(world, "Greeting"), idOf(world, "Later")};
    EXPECT_EQ(playedIds(world), expected);
    EXPECT_EQ(liveRequests(world), 0u);
}

TEST(QueuedAbilityTest, EqualDelaysFireInCreationOrder)
{
    AbilityWorld world({TestAbility("A"), TestAbility("B"), TestAbility("C")});
    ASSERT_TRUE(world.ready());
    AbilityWorld::becomeHost();
    // The queueing order C, A, B differs from the order A, B, C in which the abilities were
    // defined, so firing by definition order would fail the check.
    queueRequest(world, "C", 0.1f);
    queueRequest(world, "A", 0.1f);
    queueRequest(world, "B", 0.1f);
    // A single 0.2 s step makes all three due in the same pass, which leaves their order to the
    // queue alone.
    world.frame(0.2f);
    const std::vector<uint32_t> expected = {idOf(world, "C"), idOf(world, "A"), idOf(world, "B")};
    EXPECT_EQ(playedIds(world), expected);
}

TEST(QueuedAbilityTest, ARequestForAnAbsentAbilityIsDroppedWhenDue)
{
    struct Case {
        const char* name;
        bool requireExisting;
        float delay;
    };
    const Case cases[] = {
        {"required, due later", true, 0.2f},
        {"required, due now", true, 0.0f},
        {"not required, due now", false, 0.0f},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh world, so no request or packet is carried over from the case
        // before.
        AbilityWorld world({TestAbility("Known")});
        ASSERT_TRUE(world.ready());
        AbilityWorld::becomeHost();
        CQueuedAbility* request = queueRequest(world, "Missing", c.delay, c.requireExisting);
        ASSERT_NE(request, nullptr);
        // Required: queue does not try it, so it stays until the pass.
        EXPECT_EQ(liveRequests(world), c.requireExisting ? 1u : 0u) << c.name;
        // 0.3 s is past the longest delay in the table, 0.2 s, so one pass has to settle whatever
        // is left.
        world.frame(0.3f);
        EXPECT_EQ(liveRequests(world), 0u) << c.name;
        EXPECT_TRUE(playedIds(world).empty()) << c.name;
    }
}

TEST(QueuedAbilityTest, ForcedDeathAndCancelDestroyThePendingRequests)
{
    AbilityWorld world({TestAbility("A"), TestAbility("B")});
    ASSERT_TRUE(world.ready());
    AbilityWorld::becomeHost();
    queueRequest(world, "A", 1.0f);
    CQueuedAbility* b = queueRequest(world, "B", 2.0f);
    EXPECT_TRUE(CQueuedAbility::isQueuedOrRunning(world.mpActor, int32_t(idOf(world, "B"))));
    // Cancelling touches this request alone; the one for A stays live, which leaves something for
    // the forced death to destroy.
    b->cancel();
    EXPECT_EQ(liveRequests(world), 1u);
    sendToChildren(world.mpActor, CQueuedAbility::kMsgForceDeath);
    EXPECT_EQ(liveRequests(world), 0u);
    // 3 s runs past both delays, 1 s and 2 s, so a request that had survived would have played by
    // now.
    world.frame(3.0f);
    EXPECT_TRUE(playedIds(world).empty());
    EXPECT_FALSE(CQueuedAbility::isQueuedOrRunning(world.mpActor, int32_t(idOf(world, "A"))));
}

TEST(QueuedAbilityTest, TheSequenceGrowsWithEveryConstruction)
{
    AbilityWorld world({TestAbility("A")});
    ASSERT_TRUE(world.ready());
    // Two requests for the same ability are both kept as separate components, and the 5 s delay
    // keeps them waiting while they are compared.
    CQueuedAbility* a = queueRequest(world, "A", 5.0f);
    CQueuedAbility* b = queueRequest(world, "A", 5.0f);
    ASSERT_TRUE(a && b);
    EXPECT_LT(a->mSequence, b->mSequence);
    // With equal delays the smaller sequence decides the front.
    EXPECT_EQ(CQueuedAbility::findFront(world.mpActor), a);
}

TEST(QueuedAbilityTest, TheFiredPlayCarriesTheRequestsTargetFlagsAndSource)
{
    AbilityWorld world({TestAbility("A")});
    ASSERT_TRUE(world.ready());
    AbilityWorld::becomeHost();
    auto* request = static_cast<CQueuedAbility*>(createComponent(world.mpActor, CQueuedAbility::sTypeIndex));
    ASSERT_NE(request, nullptr);
    // Called directly because queueRequest fixes the target type, position flag, source and
    // position that this test varies.
    request->queue(int32_t(idOf(world, "A")), true, nullptr, 1, true, true, 0x4321, {2.0f, 0.0f, -1.0f}, 0.0f);
    const auto packets = world.mSink.packets();
    ASSERT_EQ(packets.size(), 1u);
    const std::vector<uint8_t>& bytes = packets[0].bytes;
    ASSERT_EQ(bytes.size(), 40u);
    EXPECT_EQ(bytes[28], 1); // at a position
    EXPECT_EQ(bytes[29], 1); // the position flag
    // As half floats, 0x4000 has exponent 16 with a bias of 15, giving 2, and 0xbc00 has the sign
    // bit and exponent 15, giving -1.
    EXPECT_EQ(Kiv::Base::readU16(bytes.data() + 18), 0x4000); // x = 2 as a half
    EXPECT_EQ(Kiv::Base::readU16(bytes.data() + 22), 0xbc00); // z = -1
    // The mask compares the low 48 bits, so the last two of the 40 bytes do not matter here.
    EXPECT_EQ(Kiv::Base::readU64(bytes.data() + 32) & 0xffffffffffffull, 0x4321u);
    // The ability runs now (its timeline never ends): queued or running.
    world.frame(0.1f);
    // With no live request left, a true answer below can come only from the running ability.
    EXPECT_EQ(liveRequests(world), 0u);
    EXPECT_TRUE(CQueuedAbility::isQueuedOrRunning(world.mpActor, int32_t(idOf(world, "A"))));
}
