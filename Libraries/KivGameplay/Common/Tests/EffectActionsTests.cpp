// The presentation actions: the flyout text (raised locally, owner-only
// flyouts only where the owner plays and only to the owner's peer), the
// level mesh shader parameter in its two forms, the sound response, and
// their receivers, each with the bytes sent.
#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Actions/ActionPlaySoundResponse.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ActionSetLevelMeshShaderParam.h"
#include "KivGameplay/Common/Actions/ActionShowFlyoutText.h"
#include "KivGameplay/Common/Actions/EffectPacketReceivers.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/Tests/BuffWorld.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;
using namespace BuffWorld;

namespace {

using Bytes = std::vector<uint8_t>;

// Starts an expected packet: zero-filled, with the 16-bit id in the first two bytes, low byte
// first. Id 105 becomes 69 00 in hex. Because the rest is zero, comparing whole packets also
// checks that unused fields are sent as zeros. The size must be at least 2.
Bytes layout(uint16_t id, size_t size)
{
    Bytes bytes(size, 0);
    bytes[0] = uint8_t(id);
    bytes[1] = uint8_t(id >> 8);
    return bytes;
}

// Writes the lowest width bytes of value, low byte first, whatever the byte order of the machine.
// For example, uint32_t(-42) with width 4 becomes d6 ff ff ff. Nothing checks the bounds here, so
// offset + width must stay within the packet, and width must not exceed 8.
void put(Bytes& bytes, size_t offset, uint64_t value, size_t width)
{
    for (size_t i = 0; i < width; ++i)
        bytes[offset + i] = uint8_t(value >> (8 * i));
}

// Floats are compared in packets by their bit pattern, so the test needs the bits and not a
// converted number.
uint32_t bitsOf(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

struct FlyoutSeen {
    CActor* actor;
    int32_t kind;
    int32_t value;
};
// Global because the event handlers are plain functions; SetUp empties it before each test.
std::vector<FlyoutSeen> gFlyouts;
void onFlyout(void*, CActor* actor, int32_t kind, int32_t value) { gFlyouts.push_back({actor, kind, value}); }

// Keeps its own copy of the text, so the checks do not depend on how long the event's pointer
// stays valid.
struct ResponseSeen {
    std::string text;
    uint32_t context;
    double arg0;
    double arg1;
};
std::vector<ResponseSeen> gResponses;
void onResponse(void*, const char* text, uint32_t context, double arg0, double arg1)
{
    gResponses.push_back({text, context, arg0, arg1});
}

// Runs each test as host with both presentation events recorded, so one action can be checked
// twice: by what it raises locally and by what the sink received. Tests of the receivers switch to
// client themselves.
class EffectActionTest : public BuffWorldTest {
protected:
    void SetUp() override
    {
        BuffWorldTest::SetUp();
        becomeHost();
        gFlyouts.clear();
        gResponses.clear();
        Kiv::Base::gGameEventBus.subscribe(&mSubscriber, kEventOnShowFlyoutText, &onFlyout);
        Kiv::Base::gGameEventBus.subscribe(&mSubscriber, kEventOnPlaySoundResponse, &onResponse);
    }
    void TearDown() override
    {
        // The bus outlives the fixture, so the subscription must go before mSubscriber does. The
        // local players are also kept outside the fixture and would otherwise carry over.
        Kiv::Base::gGameEventBus.unsubscribeAll(&mSubscriber);
        ActorHelpers::clearLocalPlayers();
    }

    // Returns an empty vector when nothing was sent, so a missing packet shows up as a failed
    // comparison and not as a read from an empty list.
    Bytes lastBytes() const
    {
        const auto packets = mSink.packets();
        return packets.empty() ? Bytes() : packets.back().bytes;
    }

    // Serves as a subscriber key through its address; the value is not used.
    int mSubscriber = 0;
};

} // namespace

TEST_F(EffectActionTest, AFlyoutIsRaisedAndSentToEveryPeer)
{
    // The constructor takes the value before the kind, while the event reports the kind before the
    // value, so the two are easy to swap.
    ActionShowFlyoutText action(mpHero, -42, 3, false);
    action.mSourceActorGuid = 0x1234;
    action.execute(false);
    ASSERT_EQ(gFlyouts.size(), 1u);
    EXPECT_EQ(gFlyouts[0].actor, mpHero);
    EXPECT_EQ(gFlyouts[0].kind, 3);
    EXPECT_EQ(gFlyouts[0].value, -42);
    // The 23 bytes are the id (2), the actor's world id (8), the source guid (8), the value (4)
    // and the kind (1).
    Bytes expected = layout(105, 23);
    put(expected, 2, getWorldId(mpHero), 8);
    put(expected, 10, 0x1234, 8);
    put(expected, 18, uint32_t(-42), 4);
    expected[22] = 3;
    ASSERT_EQ(mSink.count(), 1u);
    // A peer of -1 means that the packet is not addressed to a single peer.
    EXPECT_EQ(mSink.packets()[0].peer, -1);
    EXPECT_EQ(lastBytes(), expected);
}

// The reference resolves to no actor, and that stops both halves of the action: the local event
// and the packet.
TEST_F(EffectActionTest, AFlyoutWithoutItsActorDoesNothing)
{
    ActionShowFlyoutText(ActorReference::fromGuid(0x7777), 5, 1, false).execute(false);
    EXPECT_TRUE(gFlyouts.empty());
    EXPECT_EQ(mSink.count(), 0u);
}

TEST_F(EffectActionTest, AnOwnerOnlyFlyoutReachesOnlyTheOwner)
{
    ASSERT_TRUE(networkStart(5, -1));
    PeerInfo owner;
    // A peer is tied to its actor through the world id. This entry makes peer 7 the owner of the
    // foe.
    owner.mActor = getWorldId(mpFoe);
    PeerInfo other;
    ASSERT_TRUE(PeerInfoManager::addPeer(7, owner));
    // Peer 8 has no actor. It is there to show that the packet goes to the owner and not to
    // everyone connected.
    ASSERT_TRUE(PeerInfoManager::addPeer(8, other));

    // The foe is a remote player's: not shown here, sent to peer 7 alone.
    ActionShowFlyoutText(mpFoe, 10, 2, true).execute(false);
    EXPECT_TRUE(gFlyouts.empty());
    ASSERT_EQ(mSink.count(), 1u);
    EXPECT_EQ(mSink.packets()[0].peer, 7);
    EXPECT_EQ(mSink.packets()[0].mode, PacketSink::kToPeer);

    // The hero is nobody's peer: shown only where it is a local player.
    mSink.clear();
    ActionShowFlyoutText(mpHero, 11, 2, true).execute(false);
    EXPECT_TRUE(gFlyouts.empty());
    EXPECT_EQ(mSink.count(), 0u);
    // Once the hero is registered as a local player, the same kind of action is shown here. There
    // is still no packet, because no peer owns the hero.
    ActorHelpers::setLocalPlayerActor(mpHero, 0, ActorHelpers::kNoPlayerIndex);
    ActionShowFlyoutText(mpHero, 12, 2, true).execute(false);
    ASSERT_EQ(gFlyouts.size(), 1u);
    // The value 12 identifies the third action, so the flyout cannot be a late result of the one
    // with 11.
    EXPECT_EQ(gFlyouts[0].value, 12);
    EXPECT_EQ(mSink.count(), 0u);
    networkStop();
}

// The two forms share one 28-byte packet: id at 0, mesh at 2, parameter at 6, four value slots
// from 10, count at 26 and index at 27. The value form writes 255 as its index; the index form
// sends a count of 0.
TEST_F(EffectActionTest, ShaderParameterForms)
{
    const uint32_t values[7] = {1, 2, 3, 4, 5, 6, 7};
    struct Case {
        const char* name;
        bool valueForm;
        uint32_t count;
        uint8_t index;
        uint32_t keptCount; // of the action
    };
    // Seven values are cut to the four slots, so bytes 10 to 25 hold 1, 2, 3 and 4 and the count
    // byte says 4.
    const Case cases[] = {
        {"two values", true, 2, 0, 2},
        {"seven values keep four", true, 7, 0, 4},
        {"no values", true, 0, 0, 0},
        {"index 0", false, 0, 0, 0},
        {"index 9", false, 0, 9, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mSink.clear();
        ActionSetLevelMeshShaderParam action = c.valueForm ? ActionSetLevelMeshShaderParam(0xa1, -2, c.count, values)
                                                           : ActionSetLevelMeshShaderParam(0xa1, -2, c.index);
        EXPECT_EQ(action.mValueCount, c.keptCount);
        EXPECT_EQ(action.mValueIndex, c.valueForm ? 255 : c.index);
        action.execute(false);
        Bytes expected = layout(28, 28);
        put(expected, 2, 0xa1, 4);
        put(expected, 6, uint32_t(-2), 4);
        // Fills in the kept values alone. With two values, bytes 18 to 25 stay zero in the
        // expected packet, so the action must not send leftovers there.
        for (uint32_t i = 0; i < c.keptCount; ++i)
            put(expected, 10 + 4 * i, values[i], 4);
        expected[26] = uint8_t(c.keptCount);
        expected[27] = c.valueForm ? 255 : c.index;
        EXPECT_EQ(lastBytes(), expected);
    }
}

// The packet has 128 bytes for the text, from 2 to 129, followed by the context and two floats: 2
// + 128 + 4 + 4 + 4 = 142. The local event still gets all 300 characters of the long text; the cut
// to 127 applies to the packet.
TEST_F(EffectActionTest, ASoundResponseIsCopiedAsTextAndCutForPeers)
{
    const std::string longText(300, 'x');
    struct Case {
        const char* name;
        std::string text;
        const char* context;
        std::string sent; // what the peers get
    };
    // The second row would change, or worse, if the text were ever used as a format string; it has
    // to arrive unchanged both locally and in the packet.
    const Case cases[] = {
        {"plain", "Well done", "Victory", "Well done"},
        {"format characters stay text", "%s %n %x", nullptr, "%s %n %x"},
        {"long text cut for peers", longText, "Victory", longText.substr(0, 127)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mSink.clear();
        gResponses.clear();
        ActionPlaySoundResponse(c.text.c_str(), c.context, 1.5f, -2.0f).execute(false);
        ASSERT_EQ(gResponses.size(), 1u);
        EXPECT_EQ(gResponses[0].text, c.text);
        // The context travels as a hash of its name, and a null name is sent as 0.
        const uint32_t context = c.context ? Kiv::Base::hashFnv1a(c.context) : 0;
        EXPECT_EQ(gResponses[0].context, context);
        EXPECT_EQ(gResponses[0].arg0, 1.5);
        EXPECT_EQ(gResponses[0].arg1, -2.0);
        Bytes expected = layout(37, 142);
        // Copies the characters without a terminator. The zero-filled packet supplies it: with 127
        // characters, byte 129 is still 0.
        std::memcpy(expected.data() + 2, c.sent.data(), c.sent.size());
        put(expected, 130, context, 4);
        put(expected, 134, bitsOf(1.5f), 4);
        put(expected, 138, bitsOf(-2.0f), 4);
        EXPECT_EQ(lastBytes(), expected);
    }
    // The local event holds up to 4,095 characters.
    const std::string huge(5000, 'y');
    gResponses.clear();
    ActionPlaySoundResponse(huge.c_str(), nullptr, 0.0f, 0.0f).execute(true);
    ASSERT_EQ(gResponses.size(), 1u);
    EXPECT_EQ(gResponses[0].text.size(), 4095u);
}

TEST_F(EffectActionTest, ReceiversRebuildTheActionsAndSendNothing)
{
    becomeClient();
    // Flyout: the sender's header is skipped, the flyout is never owner-only.
    Bytes flyout = layout(105, 23);
    put(flyout, 2, getWorldId(mpFoe), 8);
    // A source guid of all ones shows that the flyout does not depend on this field.
    put(flyout, 10, 0xffffffffffffffffull, 8);
    put(flyout, 18, 77, 4);
    flyout[22] = 4;
    receiveShowFlyoutText(0, flyout.data(), uint32_t(flyout.size()));
    ASSERT_EQ(gFlyouts.size(), 1u);
    EXPECT_EQ(gFlyouts[0].actor, mpFoe);
    EXPECT_EQ(gFlyouts[0].kind, 4);
    EXPECT_EQ(gFlyouts[0].value, 77);

    Bytes sound = layout(37, 142);
    // The 13 characters go in without a terminator; the zero that follows them in the packet ends
    // the text.
    std::memcpy(sound.data() + 2, "Hold the line", 13);
    put(sound, 130, 0xabcdef01u, 4);
    put(sound, 134, bitsOf(0.25f), 4);
    receivePlaySoundResponse(0, sound.data(), uint32_t(sound.size()));
    ASSERT_EQ(gResponses.size(), 1u);
    EXPECT_EQ(gResponses[0].text, "Hold the line");
    EXPECT_EQ(gResponses[0].context, 0xabcdef01u);
    EXPECT_EQ(gResponses[0].arg0, 0.25);

    // A text field without a terminator is read within its 128 bytes.
    Bytes unterminated = layout(37, 142);
    // Fills bytes 2 to 129 completely, so the text field has no room left for a terminator.
    std::memset(unterminated.data() + 2, 'z', 128);
    receivePlaySoundResponse(0, unterminated.data(), uint32_t(unterminated.size()));
    ASSERT_EQ(gResponses.size(), 2u);
    EXPECT_LE(gResponses[1].text.size(), 128u);
    // Applying a received action must not send it on again, or peers would echo each other's
    // packets.
    EXPECT_EQ(mSink.count(), 0u);
}

namespace {

// countOrIndex holds the count in the value form and the index otherwise; the values flag tells
// which.
struct ShaderSeen {
    bool values;
    uint32_t mesh;
    int32_t parameter;
    uint32_t countOrIndex;
    std::vector<uint32_t> list;
};
std::vector<ShaderSeen> gShader;

// Reads the rebuilt action back as the queue applies it.
class ShaderCapture : public ActionDispatchObserver {
public:
    void onApplied(const GameplayAction& action) override
    {
        // The observer is told of whatever the queue applies, so actions of other types are passed
        // over.
        const auto* shader = dynamic_cast<const ActionSetLevelMeshShaderParam*>(&action);
        if (!shader)
            return;
        // Copies the values out while the action is at hand. The copy trusts mValueCount as its
        // length, so it relies on the receiver having limited the count already.
        gShader.push_back({shader->mValueIndex == 255, shader->mMeshId, shader->mParamId,
                           shader->mValueIndex == 255 ? shader->mValueCount : shader->mValueIndex,
                           std::vector<uint32_t>(shader->mValues, shader->mValues + shader->mValueCount)});
    }
};

} // namespace

// The count byte is read as signed and limited to 0 to 4: 9 becomes 4, and 0xfe is -2 and becomes
// 0. With an index other than 255 the packet is taken as the index form, and its count of 3 does
// not matter.
TEST_F(EffectActionTest, TheShaderReceiverClampsTheCount)
{
    becomeClient();
    struct Case {
        const char* name;
        uint8_t count;
        uint8_t index;
        bool values;
        std::vector<uint32_t> list;
    };
    const Case cases[] = {
        {"two values", 2, 255, true, {11, 12}},
        {"count 9 reads four", 9, 255, true, {11, 12, 13, 14}},
        {"negative count reads none", 0xfe, 255, true, {}},
        {"index 7", 3, 7, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gShader.clear();
        ShaderCapture capture;
        ActionQueue::setDispatchObserver(&capture);
        Bytes packet = layout(28, 28);
        put(packet, 2, 0x55, 4);
        put(packet, 6, 0x66, 4);
        // All four slots are filled in every case, so the count byte alone decides how many values
        // come through.
        for (uint32_t i = 0; i < 4; ++i)
            put(packet, 10 + 4 * i, 11 + i, 4);
        packet[26] = c.count;
        packet[27] = c.index;
        receiveSetLevelMeshShaderParam(0, packet.data(), uint32_t(packet.size()));
        // The capture sees an action when the queue applies it, so the queue is flushed before the
        // checks.
        ActionQueue::flush();
        // Removed before the first assertion, because a failing ASSERT leaves the function and the
        // observer would then point at a destroyed local.
        ActionQueue::setDispatchObserver(nullptr);
        ASSERT_EQ(gShader.size(), 1u);
        EXPECT_EQ(gShader[0].values, c.values);
        EXPECT_EQ(gShader[0].mesh, 0x55u);
        EXPECT_EQ(gShader[0].parameter, 0x66);
        if (c.values)
            EXPECT_EQ(gShader[0].list, c.list);
        else
            EXPECT_EQ(gShader[0].countOrIndex, c.index);
    }
    EXPECT_EQ(mSink.count(), 0u);
}
