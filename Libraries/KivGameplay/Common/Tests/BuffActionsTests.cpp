// The replicated actions on buffs and attributes: apply (by stacking mode,
// with its two packet forms), cancel, duration, stacks, the server's buff
// time-out and the attribute operations, each with the bytes it sends.
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Actions/ActionModifyAttribute.h"
#include "KivGameplay/Common/Actions/ActionModifyBuffDuration.h"
#include "KivGameplay/Common/Actions/ActionModifyBuffStacks.h"
#include "KivGameplay/Common/Actions/ActionTimeoutBuff.h"
#include "KivGameplay/Common/Buffs/BuffEvents.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Tests/BuffWorld.h"
#include "KivGameplay/Common/World/AttributeAggregator.h"
#include "KivGameplay/Common/World/AttributeDefinition.h"
#include "KivGameplay/Common/World/AttributeSchema.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;
using namespace BuffWorld;
using Kiv::Testing::BuffRecorder;

namespace {

using Names = std::vector<std::string>;
using Bytes = std::vector<uint8_t>;

// An expected packet, written field by field at the layout's offsets.
class Packet {
public:
    // The bytes start at zero and the packet id takes the first two, so a byte that no put()
    // covers is checked to be zero. The size counts the id too: Packet(53, 18) leaves sixteen
    // bytes for fields.
    Packet(uint16_t id, size_t size) : mBytes(size, 0) { put(0, id, 2); }
    // Writes the low bytes of the value, lowest first: put(30, 0x1234, 4) leaves 34 12 00 00 at
    // offset 30. Bits above the width are dropped. The bytes are written by plain index, so offset
    // + width must stay within the size given to the constructor.
    Packet& put(size_t offset, uint64_t value, size_t width)
    {
        for (size_t i = 0; i < width; ++i)
            mBytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
        return *this;
    }
    // Copies the bit pattern instead of converting the number: 2.5 goes in as 0x40200000. It
    // serves the fields that travel as full floats; half floats are passed to put() as ready-made
    // 16-bit patterns.
    Packet& f32(size_t offset, float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        return put(offset, bits, 4);
    }
    const Bytes& bytes() const { return mBytes; }

private:
    Bytes mBytes;
};

// Being constexpr lets this 32-bit zero stand in the uint8_t braces below and in the cases'
// uint8_t index without a narrowing error.
constexpr uint32_t kHealth = 0;

// Adds a one-attribute schema to the buff world and starts each test as the host. Tests that need
// the client's view switch roles themselves.
class BuffActionTest : public BuffWorldTest {
protected:
    void SetUp() override
    {
        BuffWorldTest::SetUp();
        becomeHost();
        AttributeSchema* schema = AttributeSchema::create();
        // The definition refers to its aggregator by the number returned here, so the aggregator
        // has to be registered before the definition is filled in.
        const uint32_t formula = schema->addAggregator(new FormulaAggregator());
        AttributeDefinition definition;
        AttributeDefinition::init(definition, kHealth, formula, 0, "Health", 100.0f, 0.0f, 400.0f);
        schema->addDefinitions(&definition, 1);
        const uint8_t ids[] = {kHealth};
        schema->defineLayout("Unit", ids, 1);
        // initFromSchema() below is given nothing but the layout's name, so by then the layout
        // must be defined and this schema must be the default.
        CAttributeSet::setDefaultSchema(schema);
        mpAttributes = findChild<CAttributeSet>(mpHero);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with a
        // null attribute set.
        ASSERT_NE(mpAttributes, nullptr);
        mpAttributes->initFromSchema("Unit");
    }
    void TearDown() override
    {
        // The default pointer is dropped before the schema is destroyed; the other order would
        // leave it dangling for a moment.
        CAttributeSet::setDefaultSchema(nullptr);
        AttributeSchema::destroy();
    }

    // Leaves the integer and float parameters and the user word at zero, so these applications go
    // out in the basic form. A duration of -1 asks for the buff's own, and a null instigator is
    // written as id 0.
    static ActionApplyBuff applyOf(CActor* target, const char* buff, int32_t stacks = 1, float duration = -1.0f,
                                   CActor* instigator = nullptr)
    {
        return ActionApplyBuff(instigator, target, tagOf(buff), 0, 0, 0, 0, duration, stacks, 0.0f, 0.0f, 0.0f, 0,
                               0);
    }

    // With nothing sent this answers an empty vector, so a comparison with an expected packet
    // fails by size instead of reading the back of an empty list.
    Bytes lastBytes() const
    {
        const auto packets = mSink.packets();
        return packets.empty() ? Bytes() : packets.back().bytes;
    }

    // World ids are what the packets carry for actors, and what ActorReference::fromGuid() takes
    // when a test plays the receiver.
    uint64_t hero() const { return getWorldId(mpHero); }
    uint64_t foe() const { return getWorldId(mpFoe); }

    CAttributeSet* mpAttributes = nullptr;
};

} // namespace

// ------------------------------------------------------------ apply

TEST_F(BuffActionTest, ApplyGoesOutInTheBasicOrTheFullForm)
{
    // The basic form: the optional parameters are all zero.
    ActionApplyBuff basic(mpFoe, mpHero, tagOf(kKeep), 0x1234, 0, 0, 0xAB, 2.0f, 3, 0.0f, -0.0f, 0.0f, 0, 0);
    // The source GUID is not a constructor argument. It is set before execute(), which puts it in
    // the packet's last eight bytes.
    basic.mSourceActorGuid = 0x0102030405ull;
    basic.execute(false);
    // The id is read after execute() because the call settles it: a reapply reports the buff it
    // reached. The expected packet is therefore built afterwards.
    ASSERT_NE(basic.mBuffGuid, 0u);
    // The fields fill the 46 bytes exactly: 2 for the id, three 8-byte ids, two 4-byte words, two
    // 2-byte values. The user word 0xAB has no place among them and is not sent, and the -0.0
    // parameter does not force the full form.
    const Packet expectedBasic = Packet(46, 46)
                                     .put(2, basic.mBuffGuid, 8)
                                     .put(10, foe(), 8)
                                     .put(18, hero(), 8)
                                     .put(26, tagOf(kKeep), 4)
                                     .put(30, 0x1234, 4)
                                     .put(34, 0x4000, 2) // 2.0 as a half
                                     .put(36, 3, 2)
                                     .put(38, 0x0102030405ull, 8);
    EXPECT_EQ(mSink.names(), Names{"PktApplyBuffBasic"});
    EXPECT_EQ(lastBytes(), expectedBasic.bytes());

    // The full form: every value in its place.
    mSink.clear();
    ActionApplyBuff full(nullptr, mpFoe, tagOf(kEach), 7, -3, 9, 0, -1.0f, 2, 1.5f, -2.0f, 0.5f, 11, -12);
    full.mSourceActorGuid = 0x77;
    full.execute(false);
    // The full form inserts the optional parameters before the duration, which moves from offset
    // 34 to 52, the stacks from 36 to 54 and the source from 38 to 56. Halves follow the IEEE
    // layout: 1.5 is 0x3C00 for the exponent plus 0x200 for the fraction, 0x3E00.
    const Packet expectedFull = Packet(47, 64)
                                    .put(2, full.mBuffGuid, 8)
                                    .put(10, 0, 8)
                                    .put(18, foe(), 8)
                                    .put(26, tagOf(kEach), 4)
                                    .put(30, 7, 4)
                                    .put(34, uint32_t(-3), 4)
                                    .put(38, 9, 4)
                                    .put(42, 0x3E00, 2) // 1.5
                                    .put(44, 0xC000, 2) // -2
                                    .put(46, 0x3800, 2) // 0.5
                                    .put(48, 11, 2)
                                    .put(50, uint16_t(-12), 2)
                                    .put(52, 0xBC00, 2) // -1
                                    .put(54, 2, 2)
                                    .put(56, 0x77, 8);
    EXPECT_EQ(mSink.names(), Names{"PktApplyBuff"});
    EXPECT_EQ(lastBytes(), expectedFull.bytes());
}

TEST_F(BuffActionTest, ApplyChoosesTheFormByEachOptionalParameter)
{
    struct Case {
        const char* name;
        float f1, f2, f3;
        int32_t i1, i2, i3, i4;
        const char* packet;
    };
    // A NaN compares unequal to zero, so it must count as a parameter in use, while -0.0 compares
    // equal and does not.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"all zero", 0, 0, 0, 0, 0, 0, 0, "PktApplyBuffBasic"},
        {"negative zero", -0.0f, -0.0f, -0.0f, 0, 0, 0, 0, "PktApplyBuffBasic"},
        {"a NaN", 0, nan, 0, 0, 0, 0, 0, "PktApplyBuff"},
        {"intParam3 only", 0, 0, 0, 0, 0, 1, 0, "PktApplyBuff"},
        {"intParam1 only", 0, 0, 0, 1, 0, 0, 0, "PktApplyBuff"},
        {"floatParam3 only", 0, 0, 0.25f, 0, 0, 0, 0, "PktApplyBuff"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mSink.clear();
        // The constructor takes the third and fourth integers before the user word and the first
        // two at its end, so the case's fields are passed out of their numbered order.
        ActionApplyBuff action(nullptr, mpHero, tagOf(kEach), 0, c.i3, c.i4, 0, 1.0f, 1, c.f1, c.f2, c.f3, c.i1,
                               c.i2);
        action.mOriginPeer = 3;
        action.execute(false);
        // Fatal on purpose: the next lines index the first packet, which exists only if this
        // holds. The clear at the top of the loop makes that packet this case's own.
        ASSERT_EQ(mSink.count(), 1u);
        EXPECT_EQ(mSink.packets()[0].name, c.packet);
        EXPECT_EQ(mSink.packets()[0].excludedPeer, 3); // every peer but the one that applied it
    }
}

TEST_F(BuffActionTest, StacksAndTheFirstTwoIntegersTravelInSixteenBits)
{
    ActionApplyBuff action(nullptr, mpHero, tagOf(kEach), 0, 0, 0, 0, 1.0f, 40000, 0.0f, 0.0f, 0.0f, 70000, -40000);
    action.execute(false);
    const Bytes bytes = lastBytes();
    ASSERT_EQ(bytes.size(), 64u);
    // Joins the two bytes low first, then reads them as signed. The 16-bit fields wrap: 40000
    // arrives as -25536, 70000 as 4464 and -40000 as 25536.
    auto i16At = [&](size_t at) { return int16_t(uint16_t(bytes[at] | (bytes[at + 1] << 8))); };
    EXPECT_EQ(i16At(54), int16_t(40000 - 65536)); // stacks
    EXPECT_EQ(i16At(48), int16_t(70000 - 65536)); // intParam1
    EXPECT_EQ(i16At(50), int16_t(-40000 + 65536)); // intParam2
}

TEST_F(BuffActionTest, ApplyByStackingModeReportsTheBuffItReached)
{
    ActionApplyBuff first = applyOf(mpHero, kKeep, 2, -1.0f, mpHero);
    first.execute(false);
    ActionApplyBuff second = applyOf(mpHero, kKeep, 1, -1.0f, mpFoe);
    second.execute(false);
    EXPECT_EQ(second.mBuffGuid, first.mBuffGuid); // a reapply reports that buff
    CBuff* buff = buffsOf(mpHero)->findByNetId(first.mBuffGuid);
    ASSERT_NE(buff, nullptr);
    // The two stacks of the first application and the one of the second add up on the same buff.
    // The hero stays the instigator although the foe made the second application.
    EXPECT_EQ(buff->getStackCount(), 3u);
    EXPECT_EQ(buff->getInstigatorId(), hero());
    EXPECT_EQ(mSink.names(), (Names{"PktApplyBuffBasic", "PktApplyBuffBasic"}));

    // A reapply that ends the buff: applied, no buff to report, and the end
    // goes out as the cancel of that buff by its id (the peers hold it).
    mSink.clear();
    ActionApplyBuff removal = applyOf(mpHero, kPlain, 2);
    removal.execute(false);
    // Two stacks less five ends the buff, so no apply packet goes out for this action. The single
    // PktApplyBuffBasic expected below belongs to the application before it.
    ActionApplyBuff drain = applyOf(mpHero, kPlain, -5);
    drain.mSourceActorGuid = 0x44;
    drain.execute(false);
    EXPECT_EQ(drain.mbApplied, 1);
    EXPECT_EQ(drain.mBuffGuid, 0u);
    EXPECT_EQ(drain.mEndedBuffGuid, removal.mBuffGuid);
    EXPECT_EQ(mSink.names(), (Names{"PktApplyBuffBasic", "PktCancelBuff"}));
    // The cancel carries the drain's own source GUID, 0x44, next to the id of the buff that ended.
    EXPECT_EQ(lastBytes(),
              Packet(48, 26).put(2, removal.mBuffGuid, 8).put(10, hero(), 8).put(18, 0x44, 8).bytes());
    // A reapply the buff survives reports it and sends no cancel.
    mSink.clear();
    // The buff holds three stacks from the start of the test, so taking one away leaves two and it
    // stays active.
    ActionApplyBuff again = applyOf(mpHero, kKeep, -1);
    again.execute(false);
    EXPECT_EQ(again.mEndedBuffGuid, 0u);
    EXPECT_EQ(again.mBuffGuid, first.mBuffGuid);
    EXPECT_EQ(mSink.names(), (Names{"PktApplyBuffBasic"}));
}

TEST_F(BuffActionTest, ApplyToTheDeadNeedsAPersistentBuff)
{
    // The flag is set before the applications because the check is made when an action executes.
    // kKeep is accepted by the living hero in other tests, so its refusal here comes from this
    // flag.
    changeWorldFlags(mpHero, CAbility::kActorDead, true);
    ActionApplyBuff plain = applyOf(mpHero, kKeep);
    plain.execute(false);
    ActionApplyBuff persistent = applyOf(mpHero, kPersist);
    persistent.execute(false);
    // A tag with no record behind it cannot show that it is persistent, so the dead target refuses
    // it as well. Neither refused action sends a packet.
    ActionApplyBuff unknown = applyOf(mpHero, "Test_Undescribed");
    unknown.execute(false);
    EXPECT_FALSE(plain.mbApplied);
    EXPECT_TRUE(persistent.mbApplied);
    EXPECT_FALSE(unknown.mbApplied);
    EXPECT_EQ(mSink.names(), (Names{"PktApplyBuffBasic"}));
}

// An application asking for the buff's own duration (a negative one) takes
// the record's default where it has one; the packet carries the resolved
// time, and a client building the buff from it runs the same countdown.
TEST_F(BuffActionTest, ANegativeDurationTakesTheRecordsDefault)
{
    struct Case {
        const char* name;
        const char* buff;
        float asked;
        float duration; // the buff's; negative: unlimited
        uint16_t half; // the duration in the packet
    };
    // The halves hold the resolved time, not the one asked for. Asking -1 of kTimed sends 7.0: 7
    // is 1.75 times 4, so 0x4400 plus 0x300, 0x4700. kKeep has no default and sends -1 itself,
    // 0xBC00.
    const Case cases[] = {
        {"no default: unlimited", kKeep, -1.0f, -1.0f, 0xBC00},
        {"no default, explicit time", kKeep, 3.0f, 3.0f, 0x4200},
        {"the default", kTimed, -1.0f, 7.0f, 0x4700},
        {"any negative time", kTimed, -2.0f, 7.0f, 0x4700},
        {"an explicit time wins", kTimed, 2.5f, 2.5f, 0x4100},
        {"an explicit zero stays zero", kTimed, 0.0f, 0.0f, 0x0000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mSink.clear();
        ActionApplyBuff action = applyOf(mpFoe, c.buff, 1, c.asked);
        action.execute(false);
        CBuff* buff = buffsOf(mpFoe)->findByNetId(action.mBuffGuid);
        // The zero-duration buff is still found here, since no frame has run since it was applied.
        ASSERT_NE(buff, nullptr);
        EXPECT_FLOAT_EQ(buff->getDuration(), c.duration);
        EXPECT_FLOAT_EQ(buff->getRemaining(), c.duration);
        // Zero is a finite time; the infinite flag goes with negative durations alone.
        EXPECT_EQ((getWorldFlags(buff) & CBuff::kFlagInfinite) != 0, c.duration < 0.0f);
        ASSERT_EQ(mSink.names(), Names{"PktApplyBuffBasic"});
        const Bytes sent = lastBytes();
        // Offset 34 is the duration's place in the basic form only, which is why the packet's name
        // is asserted first.
        EXPECT_EQ(uint16_t(sent[34] | sent[35] << 8), c.half);

        // The client's copy, from the packet's time.
        becomeClient();
        // The copy goes to the hero, so it does not meet the buff the host part of the case put on
        // the foe.
        ActionApplyBuff received(ActorReference::fromGuid(foe()), ActorReference::fromGuid(hero()), tagOf(c.buff), 0,
                                 0, 0, 0, c.duration, 1, 0.0f, 0.0f, 0.0f, 0, 0);
        received.setBuffGuid(0x00AB0000CDEFull);
        received.post(true, true);
        CBuff* copy = buffsOf(mpHero)->findByNetId(0x00AB0000CDEFull);
        ASSERT_NE(copy, nullptr);
        EXPECT_FLOAT_EQ(copy->getDuration(), c.duration);
        // Both buffs are ended and a frame is run before the next case, which uses the same fixed
        // id for its copy. A kKeep buff still active would also be reapplied instead of created.
        copy->cancel();
        buff->cancel();
        frame(0.0f);
        becomeHost();
    }
}

TEST_F(BuffActionTest, AReceivedApplyMakesTheServersBuffWithNoUserWord)
{
    // As a packet receiver builds it: references from GUIDs, the server's
    // buff id and source, the user word 0, local only.
    ActionApplyBuff received(ActorReference::fromGuid(foe()), ActorReference::fromGuid(hero()), tagOf(kKeep), 5, 0,
                             0, 0, 3.0f, 2, 0.0f, 0.0f, 0.0f, 0, 0);
    // Set before post() so that the buff takes the server's id. Later packets name the buff by
    // that id, as the cancel at the end of this test does.
    received.setBuffGuid(0x00AB0000CDEFull);
    received.mSourceActorGuid = 0x99;
    received.post(true, true);
    CBuff* buff = buffsOf(mpHero)->findByNetId(0x00AB0000CDEFull);
    ASSERT_NE(buff, nullptr);
    // The 5 passed above is a different parameter from the user word and does not show up here.
    // The source GUID lands in mUserValue2.
    EXPECT_EQ(buff->getUserValue(), 0u);
    EXPECT_EQ(buff->mUserValue2, 0x99u);
    EXPECT_EQ(buff->getInstigatorId(), foe());
    EXPECT_EQ(mSink.count(), 0u);

    // A later cancel by that id finds it.
    ActionCancelBuff(ActorReference::fromGuid(hero()), uint64_t(0x00AB0000CDEFull)).post(true, true);
    // The pointer can still be read after the cancel because no frame has run in between.
    EXPECT_FALSE(buff->isActive());
}

// ------------------------------------------------------------ cancel and duration

TEST_F(BuffActionTest, CancelPacketsNameTheBuffOrTheTag)
{
    CBuff* buff = apply(mpHero, kKeep, 1);
    ASSERT_NE(buff, nullptr);
    // A 64-bit world id selects the constructor that cancels one buff; the 32-bit tag further down
    // selects the one that cancels by tag. The argument's type decides, so literals need a cast.
    ActionCancelBuff byId(mpHero, getWorldId(buff));
    byId.mSourceActorGuid = 0x55;
    byId.execute(false);
    EXPECT_EQ(lastBytes(),
              Packet(48, 26).put(2, getWorldId(buff), 8).put(10, hero(), 8).put(18, 0x55, 8).bytes());
    // The recorder was not reset after apply(), so the application's two events come before the
    // cancel's two.
    EXPECT_EQ(BuffRecorder::names(buff), (Names{"onApply", "onReceiveBuff", "onCancel", "onEnd"}));

    ActionCancelBuff byTag(mpFoe, tagOf(kEach));
    byTag.execute(false); // nothing there: sent all the same
    // The last eight of the 22 bytes are not put, so they must be zero; this action's source GUID
    // was left unset.
    EXPECT_EQ(lastBytes(), Packet(49, 22).put(2, tagOf(kEach), 4).put(6, foe(), 8).bytes());
}

TEST_F(BuffActionTest, DurationChangesAndTheirPackets)
{
    struct Case {
        const char* name;
        float duration;
        float seconds;
        float expectedDuration;
        bool infinite;
        uint16_t half;
    };
    // A finite time given to an infinite buff changes what remains but not its duration, which
    // stays -1. On the finite buff, going from 10 to 12 raises both, and -1 makes both -1 and sets
    // the infinite flag.
    const Case cases[] = {
        {"finite to infinite", 10.0f, -1.0f, -1.0f, true, 0xBC00},
        {"infinite to finite", -1.0f, 5.0f, -1.0f, false, 0x4500},
        {"longer", 10.0f, 12.0f, 12.0f, false, 0x4A00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // kEach gives every case a buff of its own, although the buffs of earlier cases are still
        // on the hero.
        CBuff* buff = apply(mpHero, kEach, 1, c.duration);
        ASSERT_NE(buff, nullptr);
        ActionModifyBuffDuration action(mpHero, getWorldId(buff), c.seconds);
        action.execute(false);
        EXPECT_EQ(buff->getRemaining(), c.seconds);
        EXPECT_EQ(buff->getDuration(), c.expectedDuration);
        EXPECT_EQ((getWorldFlags(buff) & CBuff::kFlagInfinite) != 0, c.infinite);
        EXPECT_EQ(lastBytes(), Packet(50, 28).put(2, getWorldId(buff), 8).put(10, hero(), 8).put(18, c.half, 2).bytes());
    }
    // An infinite buff made finite counts down.
    CBuff* buff = apply(mpFoe, kKeep, 1, -1.0f);
    ActionModifyBuffDuration(mpFoe, getWorldId(buff), 1.0f).execute(false);
    // The id is taken before the frames run, because the buff is gone after them and its pointer
    // must not be read then.
    const uint64_t id = getWorldId(buff);
    frame(0.5f);
    frame(0.5f);
    EXPECT_EQ(buffsOf(mpFoe)->findByNetId(id), nullptr);
}

// A client's hero carries a buff the server applied (the received apply:
// the server's id, its instigator) and one the hero applied itself. A
// change the client makes to the server's buff (its buff script re-running
// on a re-application) is applied once and not sent back; a change to its
// own buff, and any change on the host, is sent.
TEST_F(BuffActionTest, AClientSendsBuffChangesOnlyForTheBuffsItsPlayersApplied)
{
    namespace AH = ActorHelpers;
    struct Case {
        const char* name;
        bool client;
        bool ownBuff;
        bool sent;
    };
    const Case cases[] = {
        {"client, the server's buff", true, false, false},
        {"client, its hero's buff", true, true, true},
        {"host, the server's buff", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.client ? becomeClient() : becomeHost();
        // Marks the hero as the actor of a local player. A client sends a change when the buff's
        // instigator is such an actor, so this call makes the second case differ from the first.
        AH::setLocalPlayerActor(mpHero, 0, 0);
        CBuff* buff = nullptr;
        if (c.ownBuff) {
            buff = apply(mpHero, kEach, 1, 2.0f, mpHero);
        } else {
            // Static and raised before each use, so every received application gets an id no
            // earlier case has used.
            static uint64_t sServerId = 0x00AB0000CD00ull;
            ActionApplyBuff received(ActorReference::fromGuid(foe()), ActorReference::fromGuid(hero()),
                                     tagOf(kEach), 0, 0, 0, 0, 2.0f, 1, 0.0f, 0.0f, 0.0f, 0, 0);
            received.setBuffGuid(++sServerId);
            received.post(true, true);
            buff = buffsOf(mpHero)->findByNetId(sServerId);
        }
        ASSERT_NE(buff, nullptr);
        mSink.clear();
        ActionModifyBuffDuration(mpHero, getWorldId(buff), 6.0f).execute(false);
        ActionModifyBuffStacks(mpHero, getWorldId(buff), 2).execute(false);
        // The change takes effect in all three cases: 1 stack plus 2 is 3 and 6 seconds remain.
        // The cases differ only in whether the two packets go out.
        EXPECT_EQ(buff->getRemaining(), 6.0f);
        EXPECT_EQ(buff->getStackCount(), 3u);
        EXPECT_EQ(mSink.count(), c.sent ? 2u : 0u);
        // The registration lives outside the fixture's members, so it is removed before the next
        // case sets its own.
        AH::clearLocalPlayers();
    }
}

// ------------------------------------------------------------ stacks

TEST_F(BuffActionTest, StackChangesByGuidOrByDefinition)
{
    struct Case {
        const char* name;
        const char* buff;
        int32_t initial;
        int32_t delta;
        bool byDefinition;
        uint32_t stacks;
        // The arguments of the stack events, which tell the change made and not the one asked for:
        // taking 10 from 4 stacks reports -4, and adding at the maximum reports no event.
        std::vector<int64_t> changes;
        bool active;
        bool sent;
    };
    // By GUID the packet goes out even if the buff ended or did not change. By definition the id
    // comes from the buff that was found, and once the change has ended that buff nothing is sent.
    const Case cases[] = {
        {"remove past zero by guid", kPlain, 4, -10, false, 0, {-4}, false, true},
        {"remove past zero by definition", kPlain, 4, -10, true, 0, {-4}, false, false},
        {"add at the maximum", kKeep, 5, 3, false, 5, {}, true, true},
        {"add by definition", kKeep, 2, 1, true, 3, {1}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CBuff* buff = apply(mpFoe, c.buff, c.initial);
        ASSERT_NE(buff, nullptr);
        const uint64_t id = getWorldId(buff);
        // Reset after apply(), so the log holds only the events of the stack change.
        BuffRecorder::reset();
        mSink.clear();
        if (c.byDefinition)
            ActionModifyBuffStacks(mpFoe, tagOf(c.buff), c.delta).execute(false);
        else
            ActionModifyBuffStacks(mpFoe, id, c.delta).execute(false);
        EXPECT_EQ(buff->getStackCount(), c.stacks);
        std::vector<int64_t> changes;
        for (const auto& seen : BuffRecorder::log()) {
            if (seen.mHash == BuffEvents::kOnStacksChanged)
                changes.push_back(static_cast<int64_t>(seen.mArgument));
        }
        EXPECT_EQ(changes, c.changes);
        EXPECT_EQ(buff->isActive(), c.active);
        if (c.sent) {
            // The packet carries the requested delta, not the effective one: -10 travels as F6 FF
            // FF FF though four stacks went.
            EXPECT_EQ(lastBytes(), Packet(51, 30).put(2, id, 8).put(10, foe(), 8).put(18, uint32_t(c.delta), 4).bytes());
        } else {
            EXPECT_EQ(mSink.count(), 0u);
        }
        // kKeep appears in two cases, and a buff left active would be reapplied by the second one,
        // spoiling its initial stack count.
        buff->cancel();
        frame(0.5f);
    }
}

TEST_F(BuffActionTest, AStackChangeByDefinitionReachesTheFirstBuffInOrder)
{
    CBuff* first = apply(mpHero, kEach, 1);
    CBuff* second = apply(mpHero, kEach, 1);
    ActionModifyBuffStacks(mpHero, tagOf(kEach), 2).execute(false);
    EXPECT_EQ(first->getStackCount(), 3u);
    EXPECT_EQ(second->getStackCount(), 1u);
    // The casts pick the overload: 32 bits mean a definition, 64 bits a buff id. Of the four
    // changes the first and the last are sent, which makes the two packets counted below.
    ActionModifyBuffStacks(mpHero, uint32_t(0), 2).execute(false); // neither: nothing
    ActionModifyBuffStacks(mpFoe, tagOf(kEach), 2).execute(false); // no such buff: nothing
    ActionModifyBuffStacks(mpHero, uint64_t(0x7777), 2).execute(false); // by guid: sent anyway
    EXPECT_EQ(mSink.count(), 2u);
}

// ------------------------------------------------------------ time-out

TEST_F(BuffActionTest, TheServerTimesOutAServerExpiryBuffThroughTheAction)
{
    CBuff* buff = apply(mpHero, kExpiry, 1, 1.0f);
    ASSERT_NE(buff, nullptr);
    // Read while the buff exists; after the second frame it has left the set, and the packet and
    // the lookup are checked by this number.
    const uint64_t id = getWorldId(buff);
    BuffRecorder::reset();
    frame(0.5f);
    frame(0.5f);
    EXPECT_EQ(BuffRecorder::names(buff), (Names{"onTimeOut", "onEnd"}));
    EXPECT_EQ(lastBytes(), Packet(53, 18).put(2, id, 8).put(10, hero(), 8).bytes());
    EXPECT_EQ(buffsOf(mpHero)->findByNetId(id), nullptr);
}

TEST_F(BuffActionTest, AClientWaitsForTheServersTimeOut)
{
    becomeClient();
    CBuff* buff = apply(mpHero, kExpiry, 1, 0.5f);
    ASSERT_NE(buff, nullptr);
    BuffRecorder::reset();
    // Two seconds pass for a buff of half a second. On a client the countdown alone neither ends
    // it nor raises an event.
    for (int i = 0; i < 4; ++i)
        frame(0.5f);
    EXPECT_TRUE(buff->isActive());
    EXPECT_TRUE(BuffRecorder::log().empty());
    EXPECT_EQ(mSink.count(), 0u);
    // The server's time-out arrives.
    ActionTimeoutBuff(ActorReference::fromGuid(hero()), getWorldId(buff)).post(true, true);
    EXPECT_EQ(BuffRecorder::names(buff), (Names{"onTimeOut", "onEnd"}));
    EXPECT_EQ(mSink.count(), 0u);
}

TEST_F(BuffActionTest, TimeOutsByTagAndOfBuffsAlreadyGone)
{
    // A decaying buff outlives its time-out: the packet names it.
    CBuff* decaying = apply(mpHero, kDecay, 3, 8.0f);
    // An id of 0 leaves the choice to mBuffTag, which is set before execute(). The packet then
    // names the id of the buff the tag resolved to.
    ActionTimeoutBuff byTag(mpHero, 0);
    byTag.mBuffTag = tagOf(kDecay);
    byTag.execute(false);
    // The time-out takes one of the three stacks and the buff lives on, so its id is still there
    // to send.
    EXPECT_EQ(decaying->getStackCount(), 2u);
    EXPECT_EQ(decaying->getRemaining(), 8.0f);
    EXPECT_EQ(lastBytes(), Packet(53, 18).put(2, getWorldId(decaying), 8).put(10, hero(), 8).bytes());

    // One that ends leaves nothing to name by its tag afterwards.
    mSink.clear();
    CBuff* ending = apply(mpHero, kKeep, 1, 8.0f);
    ActionTimeoutBuff endingByTag(mpHero, 0);
    endingByTag.mBuffTag = tagOf(kKeep);
    // kKeep ends at its time-out, unlike the decaying buff above, so a tag lookup afterwards finds
    // no id for the packet.
    endingByTag.execute(false);
    EXPECT_FALSE(ending->isActive());
    EXPECT_EQ(mSink.count(), 0u);

    ActionTimeoutBuff(mpHero, 0x4444).execute(false); // gone here: sent all the same
    ActionTimeoutBuff(mpHero, 0).execute(false);      // nothing named: nothing
    EXPECT_EQ(mSink.count(), 1u);
}

// ------------------------------------------------------------ attributes

TEST_F(BuffActionTest, AttributeOperations)
{
    const float base = 100.0f;
    struct Case {
        const char* name;
        int8_t operation;
        uint8_t index;
        int32_t key;
        float amount;
        float expected; // the value after this step
    };
    // The steps share one attribute, so their order matters. Slot 3 divides by one plus a
    // hundredth of its sum: 2.5 gives 100 / 1.025, about 97.56, and a second 2.5 gives 100 / 1.05,
    // about 95.24. From "slot beyond the row" on, the operations change nothing and the value
    // stays at 100.
    const Case steps[] = {
        {"add to slot 3", 1, kHealth, 3, 2.5f, base / 1.025f},
        {"add to slot 3 again", 1, kHealth, 3, 2.5f, base / 1.05f},
        {"set slot 3 back", 0, kHealth, 3, 0.0f, base},
        {"set the base", 2, kHealth, 0, 120.0f, 120.0f},
        {"add to the base", 3, kHealth, 0, -20.0f, base},
        {"set the override", 4, kHealth, 0, 7.0f, 7.0f},
        {"clear the override", 5, kHealth, 0, 0.0f, base},
        {"slot beyond the row", 0, kHealth, 9, 50.0f, base},
        {"negative slot", 0, kHealth, -1, 50.0f, base},
        {"index not in the layout", 2, 200, 0, 50.0f, base},
        {"operation 6", 6, kHealth, 0, 50.0f, base},
        {"operation -1", -1, kHealth, 0, 50.0f, base},
    };
    for (const Case& c : steps) {
        SCOPED_TRACE(c.name);
        mSink.clear();
        ActionModifyAttribute action(mpHero, c.operation, c.index, c.key, c.amount);
        action.mSourceActorGuid = 0x31;
        action.execute(false);
        EXPECT_NEAR(mpAttributes->getValue(kHealth), c.expected, 1e-3f);
        // Operations that had no effect are sent as well. Operation and key take one byte each, so
        // -1 becomes 0xFF, while the amount keeps its full 32 bits.
        EXPECT_EQ(lastBytes(), Packet(13, 25)
                                   .put(2, hero(), 8)
                                   .put(10, uint8_t(c.operation), 1)
                                   .put(11, c.index, 1)
                                   .put(12, uint8_t(c.key), 1)
                                   .f32(13, c.amount)
                                   .put(17, 0x31, 8)
                                   .bytes());
    }
}

TEST_F(BuffActionTest, ASlotKeyTravelsInOneSignedByte)
{
    ActionModifyAttribute sent(mpHero, 0, kHealth, 200, 1.0f);
    sent.execute(false);
    const Bytes bytes = lastBytes();
    ASSERT_EQ(bytes.size(), 25u);
    EXPECT_EQ(bytes[12], 200);
    // The receiver sign-extends the byte: key -56, which names no slot.
    const int32_t received = static_cast<int8_t>(bytes[12]);
    EXPECT_EQ(received, -56);
    ActionModifyAttribute arrived(ActorReference::fromGuid(hero()), 0, kHealth, received, 1.0f);
    arrived.post(true, true);
    // Neither 200 on the sender nor -56 on the receiver changed the value. The count of one below
    // shows that the received action sent nothing further.
    EXPECT_EQ(mpAttributes->getValue(kHealth), 100.0f);
    EXPECT_EQ(mSink.count(), 1u);
}
