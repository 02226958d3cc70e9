// The movement, aim and jump actions: which message each sends, when it
// refuses, and its packet byte for byte (halves truncated), routed as the
// action says.
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/HalfFloat.h"
#include "KivGameplay/Common/Actions/ActionAimAt.h"
#include "KivGameplay/Common/Actions/ActionAimCancel.h"
#include "KivGameplay/Common/Actions/ActionAutoMoveTo.h"
#include "KivGameplay/Common/Actions/ActionJump.h"
#include "KivGameplay/Common/Actions/ActionMoveTo.h"
#include "KivGameplay/Common/Actions/ActionMoveToRequest.h"
#include "KivGameplay/Common/Actions/ActionStopAt.h"
#include "KivGameplay/Common/Actions/ActionStopAtRequest.h"
#include "KivGameplay/Common/Actions/ActionTeleport.h"
#include "KivGameplay/Common/Actions/ActorPacketReceivers.h"
#include "KivGameplay/Common/Actions/MovementPacketReceivers.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAimHandler.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/MoveRequests.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/RecordingPacketSink.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <limits>
#include <vector>

using namespace Kiv::Gameplay;
using Kiv::Math::Vector3;
using Bytes = std::vector<uint8_t>;

namespace {

// A probe child that records the movement and aim messages it receives.
class CMoveProbe : public Component {
public:
    static uint32_t sTypeIndex;
};
// Holds no valid index until the class is registered. SetUp creates the probe through it, so the
// scene has to have run registerProbeScene first.
uint32_t CMoveProbe::sTypeIndex = kNoTypeIndex;

// One received message. The sequence is -2 where the recorder reads none; -1 would not do as a
// marker because actions in these tests are given -1 as a sequence.
struct Seen {
    uint32_t hash;
    void* first;
    int32_t sequence;
};
// Global because the handler is a plain function. SetUp clears it, and tests clear it again
// between steps that are to be counted apart.
std::vector<Seen> gSeen;

// One handler serves all the registered messages, so the hash decides how the variable arguments
// are read. They have to be fetched in the order and with the types the sender used, as nothing
// checks them.
void recordMessage(Component*, uint32_t hash, ...)
{
    va_list arguments;
    va_start(arguments, hash);
    void* first = va_arg(arguments, void*);
    int32_t sequence = -2;
    if (hash == kMsgMoveTo || hash == kMsgMoveToRequest) {
        // A move order carries two pointers before its sequence, a move request only one. Without
        // skipping the second pointer the integer would be read from the wrong argument.
        if (hash == kMsgMoveTo)
            (void)va_arg(arguments, void*);
        sequence = va_arg(arguments, int32_t);
    }
    va_end(arguments);
    gSeen.push_back({hash, first, sequence});
}

// Runs as the scene is built. The normal gameplay classes come first, then the probe, then the
// recorder for each message a test here looks at; a new action's message has to be added to the
// list before it can show up in gSeen.
void registerProbeScene(ComponentRegistry& registry)
{
    registerGameplayComponents(registry);
    registerComponentClass<CMoveProbe>(registry, "CMoveProbe", 4);
    for (uint32_t hash : {kMsgMoveTo, kMsgMoveToRequest, kMsgStopAt, kMsgStopAtRequest, kMsgJump, kMsgAutoMoveTo,
                          CAimHandler::kMsgAbilityAimAt, CAimHandler::kMsgAimCancel})
        registry.addMessageHandler(hash, &recordMessage);
}

// Little-endian packet bytes written field by field.
struct Packet {
    // Each writer returns the packet itself, so a chain reads in wire order. The expected bytes
    // are put together here independently of the actions' own encoding.
    Bytes bytes;
    Packet& u8(uint8_t v)
    {
        bytes.push_back(v);
        return *this;
    }
    // Low byte first: 0x3C00 becomes 00 3C. The wider writers split into two halves and end up
    // here, so the byte order is decided in this one place.
    Packet& u16(uint16_t v) { return u8(uint8_t(v)).u8(uint8_t(v >> 8)); }
    Packet& u32(uint32_t v) { return u16(uint16_t(v)).u16(uint16_t(v >> 16)); }
    Packet& u64(uint64_t v) { return u32(uint32_t(v)).u32(uint32_t(v >> 32)); }
    Packet& half3(uint16_t x, uint16_t y, uint16_t z) { return u16(x).u16(y).u16(z); }
};

// Halves used below.
constexpr uint16_t kH0 = 0x0000, kH1 = 0x3C00, kH2 = 0x4000, kH3 = 0x4200, kHm3 = 0xC200, kHHalf = 0x3800,
                   kH4 = 0x4400, kHInf = 0x7C00;

// Tests start as a server that isn't also a client, with a hero at (1, 0, 2). That position comes
// back as the start in packets that report where the actor stands.
class MovementActionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        gSeen.clear();
        setServer(true);
        setClient(false);
        mpHero = mScene.spawnStandard("Mover", {1.0f, 0.0f, 2.0f});
        ASSERT_NE(mpHero, nullptr);
        // The probe is made a child of the hero because the actions' messages go to the actor's
        // direct children. Without it nothing would reach gSeen.
        ASSERT_NE(createComponent(mpHero, CMoveProbe::sTypeIndex), nullptr);
        mGuid = getWorldId(mpHero);
        ASSERT_NE(mGuid, 0u);
    }
    // The roles and the local player table belong to the process and not to the fixture, so they
    // are put back for the next test.
    void TearDown() override
    {
        setServer(false);
        setClient(false);
        ActorHelpers::clearLocalPlayers();
    }
    // This process only a client, the hero its local player's.
    void becomeTheHerosClient()
    {
        setServer(false);
        setClient(true);
        ActorHelpers::setLocalPlayerActor(mpHero, 0, ActorHelpers::kNoPlayerIndex);
    }
    // Expects exactly one packet and keeps a copy in mLast, so its mode and peer can still be
    // checked after the sink is cleared. With an empty sink it returns a blank packet, since
    // taking the last element of an empty list is undefined. The returned reference changes with
    // the next call.
    const Kiv::Testing::SentPacket& only()
    {
        static const Kiv::Testing::SentPacket none{};
        EXPECT_EQ(mSink.count(), 1u);
        mLast = mSink.count() ? mSink.packets().back() : none;
        return mLast;
    }

    // The actor kind owns an ability named Strike, which the aim tests refer to by its hash. The
    // scene is given the registration function above so that the probe class is known in it.
    Kiv::Testing::ActorScene mScene{{{"Mover", 0.5f, {}, {{"Strike", ""}}, ""}}, &registerProbeScene};
    Kiv::Testing::RecordingPacketSink mSink;
    Kiv::Testing::SentPacket mLast;
    CActor* mpHero = nullptr;
    uint64_t mGuid = 0;
};

} // namespace

TEST(HalfFloats, TruncateTowardZero)
{
    struct Case {
        float value;
        uint16_t half;
    };
    // 1.00146484375 is 1 + 1.5/1024: cutting off gives 0x3C01 where rounding to nearest even would
    // give 0x3C02. 70000 is beyond the largest half, 65504, and becomes infinity, while -1e-10
    // keeps only its sign. The smallest half is 2^-24, so 2^-25 falls to zero.
    const Case cases[] = {
        {1.00146484375f, 0x3C01}, {70000.0f, 0x7C00}, {-1e-10f, 0x8000},
        {5.9604644775390625e-8f, 0x0001}, {2.98023223876953125e-8f, 0x0000}, {1.0f, 0x3C00},
        {-3.0f, 0xC200}, {0.5f, 0x3800},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Kiv::Base::halfFromFloat(c.value), c.half) << c.value;
    // A NaN has all exponent bits set and a mantissa other than zero. The two parts are checked
    // apart because the exact mantissa isn't fixed; a zero one would turn the value into infinity.
    EXPECT_EQ(Kiv::Base::halfFromFloat(std::numeric_limits<float>::quiet_NaN()) & 0x7C00, 0x7C00);
    EXPECT_NE(Kiv::Base::halfFromFloat(std::numeric_limits<float>::quiet_NaN()) & 0x03FF, 0);
}

TEST_F(MovementActionsTest, PacketsByteForByte)
{
    // Both members are plain function pointers, so the lambdas can't capture anything. The actor
    // and its id are known only at run time and are passed in.
    struct Case {
        const char* name;
        void (*run)(CActor* actor);
        Bytes (*expected)(uint64_t guid);
    };
    // The cases share one hero and run in this order. A case that moves the actor changes the
    // position that a later packet may report, so reordering them changes expected bytes.
    const Case cases[] = {
        {"PktMoveTo",
         [](CActor* a) { ActionMoveTo(a, {1.0f, 0.0f, 2.0f}, {-3.0f, 0.5f, 70000.0f}, 7).execute(false); },
         [](uint64_t g) {
             // 26 bytes: 2 for the packet number, 8 for the actor, 6 each for start and
             // destination and 4 for the sequence. The 70000 in the destination arrives as
             // infinity.
             return Packet{}.u16(18).u64(g).half3(kH1, kH0, kH2).half3(kHm3, kHHalf, kHInf).u32(7).bytes;
         }},
        {"PktStopAt",
         [](CActor* a) { ActionStopAt(a, {3.0f, 0.0f, 4.0f}, {0.0f, 0.0f, 1.0f}, -1).execute(false); },
         [](uint64_t g) {
             // The sequence of -1 travels as four 0xFF bytes.
             return Packet{}.u16(19).u64(g).half3(kH3, kH0, kH4).half3(kH0, kH0, kH1).u32(0xFFFFFFFFu).bytes;
         }},
        {"PktTeleport",
         [](CActor* a) { ActionTeleport(a, {2.0f, 0.0f, -3.0f}, {1.0f, 0.0f, 0.0f}, 12, 0.5f).execute(false); },
         [](uint64_t g) {
             // The 12 handed to the action appears nowhere in the packet. The last field is the
             // full 32-bit float 0.5, not a half.
             return Packet{}.u16(22).u64(g).half3(kH2, kH0, kHm3).half3(kH1, kH0, kH0).u32(0x3F000000u).bytes;
         }},
        {"PktJump",
         [](CActor* a) { ActionJump(a, {1.0f, 0.0f, 2.0f}, {4.0f, 0.0f, 2.0f}, 2.0f).execute(false); },
         [](uint64_t g) {
             return Packet{}.u16(23).u64(g).half3(kH1, kH0, kH2).half3(kH4, kH0, kH2).u32(0x40000000u).bytes;
         }},
        {"PktAutoMoveTo (no target)",
         [](CActor* a) {
             // 0x101 is wider than the one byte the packet has for it, so only the low 0x01 goes
             // out. An empty reference is written as a target of 0.
             ActionAutoMoveTo(a, {3.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 0x101, kAutoMoveSteer, ActorReference(), 0.5f)
                 .execute(false);
         },
         [](uint64_t g) {
             // The actor's position when sent: where the teleport above put it.
             return Packet{}.u16(21).u64(g).half3(kH2, kH0, kHm3).half3(kH3, kH0, kH0).half3(kH0, kH0, kH1)
                 .u16(kHHalf).u8(0x01).u8(6).u64(0).bytes;
         }},
    };
    for (const Case& c : cases) {
        mSink.clear();
        c.run(mpHero);
        ASSERT_EQ(mSink.count(), 1u) << c.name;
        EXPECT_EQ(mSink.packets()[0].bytes, c.expected(mGuid)) << c.name;
        EXPECT_EQ(mSink.packets()[0].peer, -1) << c.name;
    }
}

TEST_F(MovementActionsTest, MessagesGoToTheDirectChildren)
{
    struct Case {
        void (*run)(CActor* actor);
        uint32_t hash;
        int32_t sequence;
    };
    // The stop actions are given a sequence of 1, yet -2 is expected for them because the recorder
    // reads a sequence only from the two move messages.
    const Case cases[] = {
        {[](CActor* a) { ActionMoveTo(a, {}, {1.0f, 0.0f, 0.0f}, 4).execute(true); }, kMsgMoveTo, 4},
        {[](CActor* a) { ActionMoveToRequest(a, {1.0f, 0.0f, 0.0f}, 5).execute(true); }, kMsgMoveToRequest, 5},
        {[](CActor* a) { ActionStopAt(a, {}, {1.0f, 0.0f, 0.0f}, 1).execute(true); }, kMsgStopAt, -2},
        {[](CActor* a) { ActionStopAtRequest(a, {}, {1.0f, 0.0f, 0.0f}, 1).execute(true); }, kMsgStopAtRequest, -2},
        {[](CActor* a) { ActionJump(a, {}, {1.0f, 0.0f, 0.0f}, 1.0f).execute(true); }, kMsgJump, -2},
        {[](CActor* a) { ActionAimCancel(a).execute(true); }, CAimHandler::kMsgAimCancel, -2},
    };
    for (const Case& c : cases) {
        gSeen.clear();
        c.run(mpHero);
        // Exactly one message per action. The list is cleared before each run, so the first entry
        // belongs to the action just executed.
        ASSERT_EQ(gSeen.size(), 1u) << std::hex << c.hash;
        EXPECT_EQ(gSeen[0].hash, c.hash);
        EXPECT_EQ(gSeen[0].sequence, c.sequence) << std::hex << c.hash;
    }
}

TEST_F(MovementActionsTest, ADeadOrDisabledActorGetsNoMoveAndSendsNothing)
{
    // Either flag alone is enough to refuse the order. It is taken away again at the end of each
    // pass, so the second pass depends on the second flag only.
    for (uint64_t flag : {0x800ull, 0x400000ull}) {
        changeWorldFlags(mpHero, flag, true);
        ActionMoveTo order(mpHero, {}, {1.0f, 0.0f, 0.0f}, 1);
        order.execute(false);
        // The refusal shows in three places: the action's own result, no message to the children
        // and no packet.
        EXPECT_EQ(order.mbAccepted, 0);
        EXPECT_TRUE(gSeen.empty());
        EXPECT_EQ(mSink.count(), 0u);
        changeWorldFlags(mpHero, flag, false);
    }
}

TEST_F(MovementActionsTest, RequestsTravelFromClientsOnly)
{
    // On the server the requests act at once on the actor's children, and there is nobody to ask,
    // so no packet leaves.
    ActionMoveToRequest(mpHero, {5.0f, 0.0f, 0.0f}, 3).execute(false);
    ActionStopAtRequest(mpHero, {5.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 3).execute(false);
    EXPECT_EQ(gSeen.size(), 2u); // applied here
    EXPECT_EQ(mSink.count(), 0u);
    becomeTheHerosClient();
    // On the client the same request does travel. It goes out under number 18, the number
    // ActionMoveTo also uses, with 0x4500 being 5.0 as a half.
    ActionMoveToRequest request(mpHero, {5.0f, 0.0f, 0.0f}, 3);
    request.execute(false);
    // The start is where the actor stands.
    EXPECT_EQ(only().bytes, Packet{}.u16(18).u64(mGuid).half3(kH1, kH0, kH2).half3(0x4500, kH0, kH0).u32(3).bytes);
}

TEST_F(MovementActionsTest, AimsAreRoutedByWhoControlsTheActor)
{
    // Has to be the hash of the ability the scene gives the actor; with another hash no aim
    // message is delivered.
    const uint32_t strike = Kiv::Base::hashFnv1a("Strike");
    const Bytes aim = Packet{}.u16(24).u64(mGuid).half3(kH1, kH0, kH3).u32(strike).u8(1).bytes;
    // A cancel is just the packet number and the actor's id, 10 bytes.
    const Bytes cancel = Packet{}.u16(25).u64(mGuid).bytes;

    // On the server, an actor no peer controls: applied, sent nowhere.
    ActionAimAt(mpHero, {1.0f, 0.0f, 3.0f}, strike, 1).execute(false);
    ASSERT_EQ(gSeen.size(), 1u);
    EXPECT_EQ(gSeen[0].hash, CAimHandler::kMsgAbilityAimAt);
    EXPECT_EQ(mSink.count(), 0u);

    // Controlled by peer 1: every connection but 1.
    PeerInfo controller;
    controller.mUuid = "peer-one";
    // The peer's record names the hero's world id, and this is what makes peer 1 its controller in
    // the routing that follows.
    controller.mActor = mGuid;
    ASSERT_TRUE(PeerInfoManager::addPeer(1, controller));
    ActionAimAt(mpHero, {1.0f, 0.0f, 3.0f}, strike, 1).execute(false);
    EXPECT_EQ(only().bytes, aim);
    // The controller is the one peer left out, so the mode and the peer number have to be read
    // together: here 1 means everyone except 1.
    EXPECT_EQ(mLast.mode, PacketSink::kAllButPeer);
    EXPECT_EQ(mLast.peer, 1);
    mSink.clear();
    ActionAimCancel(mpHero).execute(false);
    EXPECT_EQ(only().bytes, cancel);
    EXPECT_EQ(mLast.peer, 1);
    // Peer records outlive the test and TearDown doesn't remove them, so the peer is taken out
    // here.
    PeerInfoManager::removePeer(1);

    // On a client: to its one connection.
    setServer(false);
    setClient(true);
    mSink.clear();
    ActionAimAt(mpHero, {1.0f, 0.0f, 3.0f}, strike, 1).execute(false);
    EXPECT_EQ(only().bytes, aim);
    EXPECT_EQ(mLast.mode, PacketSink::kToPeer);
    // Here -1 does not name a particular peer; a client has a single connection to send on.
    EXPECT_EQ(mLast.peer, -1);

    // An ability the actor does not have: no message, still replicated.
    gSeen.clear();
    mSink.clear();
    ActionAimAt(mpHero, {1.0f, 0.0f, 3.0f}, 0x1234, 0).execute(false);
    EXPECT_TRUE(gSeen.empty());
    EXPECT_EQ(mSink.count(), 1u);
}

TEST_F(MovementActionsTest, AutoMoveHandsOnTheTargetOrNull)
{
    CActor* target = mScene.spawnStandard("Mover", {4.0f, 0.0f, 0.0f});
    ASSERT_NE(target, nullptr);
    ActionAutoMoveTo(mpHero, {}, {}, 0, kAutoMoveChase, ActorReference(target), 3.0f).execute(false);
    ASSERT_EQ(gSeen.size(), 1u);
    // The handler gets a pointer to the target actor itself, while the packet can carry only its
    // world id.
    EXPECT_EQ(gSeen[0].first, target);
    const Bytes& bytes = only().bytes;
    // 2 + 8 for the number and the actor, three times 6 for the vectors, 2 for the half, 1 + 1 for
    // the two bytes and 8 for the target make 40. The target's id is therefore the last 8 bytes,
    // from offset 32.
    ASSERT_EQ(bytes.size(), 40u);
    EXPECT_EQ(Kiv::Base::readU64(bytes.data() + 32), getWorldId(target));
    gSeen.clear();
    ActionAutoMoveTo(mpHero, {}, {}, 0, kAutoMoveHold, ActorReference(), 1.0f).execute(true);
    ASSERT_EQ(gSeen.size(), 1u);
    // Without a target the message is still sent, so a handler has to cope with a null pointer.
    EXPECT_EQ(gSeen[0].first, nullptr);
}

TEST_F(MovementActionsTest, AReceivedTeleportKeepsTheControllersSequence)
{
    auto* controller = static_cast<MovementController*>(
        createComponent(mpHero, CMovementControllerAuthoritative::sTypeIndex));
    ASSERT_NE(controller, nullptr);
    // The teleport below comes with a sequence of -1. The controller must still hold 8 afterwards,
    // so -1 leaves the count alone and isn't stored.
    controller->mMoveSequence = 8;
    // The actor is named by its world id, as it would be when read from a packet, and not by a
    // pointer. Posting has to find the actor, move it and send nothing.
    ActionTeleport received(ActorReference::fromGuid(mGuid), {3.0f, 0.0f, 3.0f}, {1.0f, 0.0f, 0.0f}, -1, 0.0f);
    received.post(true, true);
    EXPECT_EQ(controller->mMoveSequence, 8);
    EXPECT_EQ(mpHero->getPosition().x, 3.0f);
    EXPECT_EQ(mSink.count(), 0u);
}

TEST_F(MovementActionsTest, ReceivedPacketsApplyHereAndAreNotSentOn)
{
    const uint32_t strike = Kiv::Base::hashFnv1a("Strike");
    // Each case pairs an action with the receiver for its packet. The bytes come from the action
    // itself, so both sides have to agree on the layout.
    struct Case {
        void (*send)(CActor* actor, uint32_t ability);
        PacketHandler receive;
        uint32_t hash; // 0: no message expected
    };
    const Case cases[] = {
        {[](CActor* a, uint32_t) { ActionMoveTo(a, {}, {2.0f, 0.0f, 0.0f}, 3).execute(false); }, &receiveMoveTo,
         kMsgMoveTo},
        {[](CActor* a, uint32_t) { ActionStopAt(a, {}, {1.0f, 0.0f, 0.0f}, 3).execute(false); }, &receiveStopAt,
         kMsgStopAt},
        {[](CActor* a, uint32_t) { ActionJump(a, {}, {2.0f, 0.0f, 0.0f}, 1.0f).execute(false); }, &receiveJump,
         kMsgJump},
        {[](CActor* a, uint32_t) {
             ActionAutoMoveTo(a, {}, {}, 0, kAutoMoveHold, ActorReference(), 1.0f).execute(false);
         },
         &receiveAutoMoveTo, kMsgAutoMoveTo},
        {[](CActor* a, uint32_t) { ActionTeleport(a, {1.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}, 4, 0.0f).execute(false); },
         &receiveTeleport, 0},
        {[](CActor* a, uint32_t ability) { ActionAimAt(a, {1.0f, 0.0f, 1.0f}, ability, 0).execute(false); },
         &receiveAimAt, CAimHandler::kMsgAbilityAimAt},
        {[](CActor* a, uint32_t) { ActionAimCancel(a).execute(false); }, &receiveAimCancel, CAimHandler::kMsgAimCancel},
    };
    becomeTheHerosClient();
    for (const Case& c : cases) {
        mSink.clear();
        c.send(mpHero, strike);
        ASSERT_EQ(mSink.count(), 1u);
        // A copy, because the sink is emptied on the next line while the bytes are still needed
        // for the receiver.
        const Bytes bytes = mSink.packets()[0].bytes;
        mSink.clear();
        // Sending has already applied the action on this side and may have left a message, so the
        // list is emptied to count only what the receiver causes.
        gSeen.clear();
        c.receive(1, bytes.data(), uint32_t(bytes.size()));
        // The text after the check is put together only when the check fails, and then the sink
        // holds at least one name, so front() isn't called on an empty list.
        EXPECT_EQ(mSink.count(), 0u) << mSink.names().front();
        if (c.hash) {
            ASSERT_EQ(gSeen.size(), 1u) << std::hex << c.hash;
            EXPECT_EQ(gSeen[0].hash, c.hash);
        }
    }
    // A correction is handed to the movement components directly.
    auto* controller = componentAs<CMovementControllerAuthoritative>(
        createComponent(mpHero, CMovementControllerAuthoritative::sTypeIndex));
    ASSERT_NE(controller, nullptr);
    // Two places and no sequence: 2 + 8 + 6 + 6 = 22 bytes.
    const Bytes correction = Packet{}.u16(20).u64(mGuid).half3(kH2, kH0, kH2).half3(kH1, kH0, kH0).bytes;
    receiveMoveToCorrection(1, correction.data(), uint32_t(correction.size()));
    // An order in the controller's state is the sign that the correction arrived; it had none to
    // show through gSeen, as that message isn't recorded.
    EXPECT_NE(controller->mState.order(), nullptr);
    EXPECT_EQ(mSink.count(), 0u);
    // An actor nobody knows: nothing happens.
    const Bytes stranger = Packet{}.u16(18).u64(0x7777).half3(kH0, kH0, kH0).half3(kH1, kH0, kH0).u32(1).bytes;
    gSeen.clear();
    // The id 0x7777 belongs to no actor in the scene. The packet is otherwise well formed, so the
    // unknown id alone makes the receiver drop it.
    receiveMoveTo(1, stranger.data(), uint32_t(stranger.size()));
    EXPECT_TRUE(gSeen.empty());
}

TEST_F(MovementActionsTest, ReceivedPlacesThatAreNotNumbersLeaveTheActorWhereItWas)
{
    // All exponent bits set plus a mantissa bit: a NaN. With the mantissa at zero, as in kHInf, it
    // is infinity.
    constexpr uint16_t kHNaN = 0x7E00;
    struct Case {
        const char* name;
        Bytes bytes;
        PacketHandler receive;
    };
    // The bad number sits in a different place from case to case (x, y, z and x again), so looking
    // at a single component wouldn't be enough. The spawn packets name the hero's own id, an actor
    // that already exists.
    const Case cases[] = {
        {"teleport to NaN", Packet{}.u16(22).u64(mGuid).half3(kHNaN, kH0, kH1).half3(kH1, kH0, kH0).u32(0).bytes,
         &receiveTeleport},
        {"teleport to infinity", Packet{}.u16(22).u64(mGuid).half3(kH1, kHInf, kH1).half3(kH1, kH0, kH0).u32(0).bytes,
         &receiveTeleport},
        {"spawn at NaN", Packet{}.u16(10).u64(mGuid).half3(kH1, kH0, kHNaN).half3(kH1, kH0, kH0).u8(0).bytes,
         &receiveActorSpawn},
        {"spawn at infinity", Packet{}.u16(10).u64(mGuid).half3(kHInf, kH0, kH0).half3(kH1, kH0, kH0).u8(0).bytes,
         &receiveActorSpawn},
    };
    becomeTheHerosClient();
    // Compared exactly, since a refused packet must not write the position at all. A NaN that got
    // through would fail the comparison too, as it equals nothing.
    const Vector3 before = mpHero->getPosition();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.receive(1, c.bytes.data(), uint32_t(c.bytes.size()));
        const Vector3 at = mpHero->getPosition();
        EXPECT_EQ(at.x, before.x);
        EXPECT_EQ(at.y, before.y);
        EXPECT_EQ(at.z, before.z);
    }
}
