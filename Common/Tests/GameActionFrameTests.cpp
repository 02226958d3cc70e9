// What every game action shares: references by world id and by handle, the
// recipient's apply gate and addressing, deferred replication of nested
// actions, the message walk's depth and the wire forms of halves and bytes.
#include "Common/Actions/GameActions.h"
#include "Common/Components/GameComponentHooks.h"
#include "Common/Tests/SolvaneWorld.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/Math/HalfFloat.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivBase/Components/Component.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "Testing/RecordingPacketSink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <limits>
#include <vector>

namespace {

using namespace Kiv::Solvane;
using Kiv::Gameplay::CActor;
using Kiv::Gameplay::Component;

// The next number up, kProbeMessage + 1, is used as a message without a handler, so it must not be
// registered.
constexpr uint32_t kProbeMessage = 0x7e570001u;

// A component that records the messages it is sent.
class CWalkProbe : public Component {
public:
    static uint32_t sTypeIndex;
};
uint32_t CWalkProbe::sTypeIndex = 0;

// Calls in the order they arrive, which is how the tests see the order of a walk. TearDown empties
// it, since it outlives the fixture.
std::vector<std::pair<Component*, uint64_t>> gProbeCalls;

// Reads exactly one 64-bit value from the variable arguments. A sender has to pass a uint64_t,
// because a plain int literal would be read with the wrong size; hence the casts in the tests.
void onProbe(Component* component, uint32_t messageHash, ...)
{
    va_list arguments;
    va_start(arguments, messageHash);
    const uint64_t payload = va_arg(arguments, uint64_t);
    va_end(arguments);
    gProbeCalls.emplace_back(component, payload);
}

// The probe type, after the game's.
void registerProbe(Kiv::Gameplay::ComponentRegistry& registry)
{
    registerGameComponent<CWalkProbe>(registry, "CWalkProbe", 64);
    registry.addMessageHandler(kProbeMessage, &onProbe);
    // The flag change uses the same handler, so what setFlags sends lands in gProbeCalls too, with
    // the changed mask as its payload.
    registry.addMessageHandler(Kiv::Gameplay::Component::kMsgWorldFlagsChanged, &onProbe);
}

struct EventCounter {
    int calls = 0;
    std::vector<CActor*> actors;
};

// The bus hands back the pointer given at subscription, here the fixture's EventCounter.
void onAnnouncement(void* subscriber, uint32_t, CActor* a, CActor*, int8_t, uint32_t, uint32_t, uint32_t, uint8_t)
{
    auto* counter = static_cast<EventCounter*>(subscriber);
    ++counter->calls;
    counter->actors.push_back(a);
}

// Executes an inner action while it applies.
class NestingAction : public Kiv::Gameplay::GameplayAction {
public:
    GameplayAction* clone(Kiv::Gameplay::ActionQueue& queue) const override { return cloneAs(queue, *this); }
    // The inner action runs to its end before the outer one has replicated, so a direct send would
    // put its packet first.
    void apply() override { ActionCancelAnnouncement().execute(false); }
    void replicate() override
    {
        const uint8_t packet[2] = {0xfe, 0};
        sendBroadcast(packet, sizeof(packet), "Outer");
    }
};

class GameActionFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        // The bus keeps the address of mCounter. Tests may assign a fresh value to it, but the
        // object itself must stay where it is until TearDown.
        Kiv::Base::gGameEventBus.subscribe(&mCounter, kOnAnnouncement, &onAnnouncement);
    }
    void TearDown() override
    {
        // The bus is global and the counter is a member, so it has to be unsubscribed before the
        // fixture is destroyed.
        Kiv::Base::gGameEventBus.unsubscribeAll(&mCounter);
        Kiv::Gameplay::PeerInfoManager::removeAll();
        gProbeCalls.clear();
    }
    CActor* spawnActor()
    {
        return Kiv::Gameplay::componentAs<CActor>(Kiv::Gameplay::spawnComponent(CActor::sTypeIndex, nullptr));
    }
    // Ties a peer to an actor by world id. The assertion only leaves this helper, though the test
    // is still marked as failed.
    void addPeer(int32_t peerId, CActor* actor)
    {
        Kiv::Gameplay::PeerInfo peer;
        peer.mActor = Kiv::Gameplay::getWorldId(actor);
        ASSERT_TRUE(Kiv::Gameplay::PeerInfoManager::addPeer(peerId, peer));
    }

    // The probe type is registered through the world's set-up, so CWalkProbe components can be
    // created in every test here.
    Testing::SolvaneWorld mWorld{&Testing::setTestCapacities, GameRole::kHost, &registerProbe};
    Kiv::Testing::RecordingPacketSink mSink;
    EventCounter mCounter;
};

TEST_F(GameActionFrameTest, ReferencesResolveOnceAndWriteZeroWhenStale)
{
    ActorRef none = ActorRef::fromGuid(0);
    EXPECT_FALSE(isSet(none));
    EXPECT_EQ(none.resolve(), nullptr);
    EXPECT_EQ(wireActorId(none), 0u);

    CActor* actor = spawnActor();
    ASSERT_NE(actor, nullptr);
    const uint64_t guid = Kiv::Gameplay::getWorldId(actor);
    // A reference made from an id stays an id until the first resolve(). The checks below depend
    // on that order: the wire value is read before the lookup, the change to a handle after it.
    ActorRef byId = ActorRef::fromGuid(guid);
    EXPECT_TRUE(isSet(byId));
    EXPECT_EQ(wireActorId(byId), guid) << "an id not looked up yet travels as it is";
    EXPECT_EQ(byId.resolve(), actor);
    EXPECT_FALSE(byId.isGuid()) << "a handle from then on";

    ActorRef byHandle(actor);
    EXPECT_EQ(wireActorId(byHandle), guid);
    Kiv::Gameplay::freeComponentNow(actor);
    // The reference notices that its actor is gone and gives null. The raw pointer is not used
    // again after the free.
    EXPECT_EQ(byHandle.resolve(), nullptr);
    EXPECT_EQ(wireActorId(byHandle), 0u) << "a destroyed actor writes 0";
}

TEST_F(GameActionFrameTest, ARebuiltActionAppliesWithoutSending)
{
    ActionAnnounce announce(1, ActorRef(), ActorRef(), 0, 0, 0, 0, 0);
    // Executing with true stands for an action rebuilt from a packet: it applies once here, and
    // the empty sink shows it is not sent on.
    announce.execute(true);
    EXPECT_EQ(mCounter.calls, 1);
    EXPECT_EQ(mSink.count(), 0u);
}

TEST_F(GameActionFrameTest, AnActionExecutedWhileAnotherAppliesIsSentAfterIt)
{
    NestingAction().execute(false);
    // The outer packet comes first although the inner action was executed before the outer
    // replicated, so nested sends wait for the outer one.
    EXPECT_EQ(mSink.names(), (std::vector<std::string>{"Outer", "PktCancelAnnouncement"}));
}

TEST_F(GameActionFrameTest, TheRecipientDecidesWhereAnAnnouncementIsShownAndSent)
{
    CActor* remote = spawnActor();
    CActor* local = spawnActor();
    ASSERT_TRUE(remote && local);
    // Only this actor carries the local player flag and only the other one gets a peer, so the two
    // recipients differ in both respects.
    Kiv::Gameplay::changeWorldFlags(local, Kiv::Gameplay::kActorFlagLocalPlayer, true);
    addPeer(5, remote);

    struct Case {
        const char* name;
        CActor* recipient;
        int raised;
        std::vector<int32_t> peers; // the targets of the sends
    };
    // A send to peer -1 is the broadcast. Without a recipient there is one such send and no
    // further one to peer 5.
    const Case cases[] = {
        {"remote player: shown on its machine only", remote, 0, {5}},
        {"local player without a peer: shown here, sent nowhere", local, 1, {}},
        {"no recipient: shown and sent everywhere", nullptr, 1, {-1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both records are reset for each case, so the counts are not sums over the cases.
        mCounter = {};
        mSink.clear();
        ActionAnnounce announce(2, ActorRef(), ActorRef(), 0, 0, 0, 0, 0);
        if (c.recipient)
            announce.mRecipient = ActorRef(c.recipient);
        announce.execute(false);
        EXPECT_EQ(mCounter.calls, c.raised);
        std::vector<int32_t> peers;
        for (const auto& packet : mSink.packets())
            peers.push_back(packet.peer);
        EXPECT_EQ(peers, c.peers);
    }
}

TEST_F(GameActionFrameTest, SetFlagsChangesTheWordAndTellsTheDirectChildren)
{
    CActor* actor = spawnActor();
    ASSERT_NE(actor, nullptr);
    Component* child = Kiv::Gameplay::createComponent(actor, CWalkProbe::sTypeIndex);
    Component* grandchild = Kiv::Gameplay::createComponent(child, CWalkProbe::sTypeIndex);
    ASSERT_TRUE(child && grandchild);
    // One bit from each half of the word, 22 and 32. A payload or flag word cut to 32 bits would
    // lose the upper one.
    constexpr uint64_t kMask = 0x400000ull | (1ull << 32);
    Kiv::Gameplay::Component::setFlags(actor, kMask, true);
    EXPECT_EQ(Kiv::Gameplay::getWorldFlags(actor) & kMask, kMask);
    ASSERT_EQ(gProbeCalls.size(), 1u) << "the direct child only";
    EXPECT_EQ(gProbeCalls[0].first, child);
    EXPECT_EQ(gProbeCalls[0].second, kMask);
    // Clears one of the two bits; bit 32 has to survive, so the mask selects what changes and does
    // not replace the word.
    Kiv::Gameplay::Component::setFlags(actor, 0x400000ull, false);
    EXPECT_EQ(Kiv::Gameplay::getWorldFlags(actor) & kMask, 1ull << 32);
}

TEST_F(GameActionFrameTest, TheMessageWalkStopsAtItsDepth)
{
    CActor* actor = spawnActor();
    ASSERT_NE(actor, nullptr);
    Component* child = Kiv::Gameplay::createComponent(actor, CWalkProbe::sTypeIndex);
    Component* grandchild = Kiv::Gameplay::createComponent(child, CWalkProbe::sTypeIndex);
    // Created after the grandchild but still visited first, since the walk follows the sibling
    // order and not the age of the components.
    Component* second = Kiv::Gameplay::createComponent(actor, CWalkProbe::sTypeIndex);
    ASSERT_TRUE(child && grandchild && second);

    struct Case {
        const char* name;
        uint32_t depth;
        std::vector<Component*> visited;
    };
    // Each level of depth adds one generation: 1 reaches the two children, 2 also the grandchild,
    // and 0 reaches nobody. The grandchild follows its own parent directly.
    const Case cases[] = {
        // A new child goes first among its siblings.
        {"direct children", 1, {second, child}},
        {"two levels", 2, {second, child, grandchild}},
        {"the whole subtree, depth first", kWholeSubtree, {second, child, grandchild}},
        {"depth 0", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gProbeCalls.clear();
        // The payload needs more than 32 bits, so a truncated argument would fail the comparison
        // in the loop.
        sendActorMessage(actor, c.depth, kProbeMessage, uint64_t(0x1234567890ull));
        std::vector<Component*> visited;
        for (const auto& [component, payload] : gProbeCalls) {
            visited.push_back(component);
            EXPECT_EQ(payload, 0x1234567890ull);
        }
        EXPECT_EQ(visited, c.visited);
    }
    gProbeCalls.clear();
    sendActorMessage(actor, 1, kProbeMessage + 1, uint64_t(0));
    EXPECT_TRUE(gProbeCalls.empty()) << "a message no type handles";
}

// Without a local player (a dedicated server) a close request goes to the
// actor's own peer only.
TEST_F(GameActionFrameTest, CloseRequestsGoToTheActorsPeerWithTheElementsLowByte)
{
    CActor* actor = spawnActor();
    ASSERT_NE(actor, nullptr);
    ActionCloseHUDElement(300, ActorRef(actor)).execute(false);
    EXPECT_EQ(mSink.count(), 0u) << "an actor without a peer";
    addPeer(7, actor);
    ActionCloseHUDElement(300, ActorRef(actor)).execute(false);
    // The first request sent nothing, so this single packet belongs to the second.
    ASSERT_EQ(mSink.count(), 1u);
    EXPECT_EQ(mSink.packets()[0].peer, 7);
    const std::vector<uint8_t> bytes = mSink.packets()[0].bytes;
    ASSERT_EQ(bytes.size(), ActionCloseHUDElement::kPacketSize);
    // The element goes into one byte: 300 is 0x12c, so 0x2c, or 44, is written.
    EXPECT_EQ(bytes[2], 300 & 0xff);
}

TEST(GameActionFrameWire, HalvesTruncateAndWidenExactly)
{
    struct Case {
        float sent;
        float received;
    };
    const float maxHalf = 65504.0f;
    // Between 1 and 2 a half has steps of 2^-10. Thus 1 + 2^-11 is half a step and falls to 1, and
    // 1 + 3 x 2^-11 is one and a half steps and falls to one. 2^-24 is the smallest half above 0,
    // so 2^-26 becomes 0.
    const Case cases[] = {
        {1.0f, 1.0f},
        {1.0f + std::ldexp(1.0f, -11), 1.0f},                     // halfway: not rounded up
        {1.0f + 3 * std::ldexp(1.0f, -11), 1.0f + std::ldexp(1.0f, -10)}, // above halfway: still truncated
        {-65519.0f, -maxHalf},
        {70000.0f, std::numeric_limits<float>::infinity()},
        {-1e10f, -std::numeric_limits<float>::infinity()},
        {std::ldexp(1.0f, -24), std::ldexp(1.0f, -24)},
        {std::ldexp(1.0f, -26), 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent);
        uint8_t field[2];
        writeHalfField(field, c.sent);
        const float back = readHalfField(field);
        EXPECT_EQ(back, c.received);
        // Infinity is left out, because an overflowing value such as 70000 does come back larger
        // than it was sent.
        if (std::isfinite(back)) {
            EXPECT_LE(std::fabs(back), std::fabs(c.sent)) << "never larger in magnitude";
        }
    }
}

TEST(GameActionFrameWire, TextFieldsAreCutAndTerminated)
{
    struct Case {
        std::string text;
        std::string received;
    };
    // A field of 8 bytes holds 7 characters and the closing zero: 7 fit exactly, and 20 are cut to
    // 7.
    const Case cases[] = {{"", ""}, {"abc", "abc"}, {std::string(7, 'x'), std::string(7, 'x')}, {std::string(20, 'y'), std::string(7, 'y')}};
    for (const Case& c : cases) {
        uint8_t field[8];
        // Filled with a nonzero byte first, so the zero at the end must have been written and
        // cannot be left over from the buffer.
        std::fill(std::begin(field), std::end(field), uint8_t(0xee));
        writeTextField(field, sizeof(field), c.text);
        EXPECT_EQ(field[7], 0) << "always terminated";
        EXPECT_EQ(readTextField(field, sizeof(field)), c.received);
    }
}

} // namespace
