// The makers and setters of the game's block records: defaults, what each
// writes, and what it leaves.
#include "Common/Blocks/BlockParams.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/World/BuildingBlock.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

using namespace Kiv::Gameplay;
using namespace Kiv::Solvane;

namespace {

// The constant is kept as raw 32 bits and reread here as a float. The kind is not looked at, so a
// test that cares whether the value is a constant has to check that itself.
float floatOf(const TypedValue32& value) { return ValueWord{value.constant(), 0}.asFloat(); }
// The cast brings back the sign: a stored 0xffffffff reads as -1.
int32_t intOf(const TypedValue32& value) { return static_cast<int32_t>(value.constant()); }

// Gives a value that is not a constant, so a test can see that a setter takes over the kind and
// the hash and not just a number.
TypedValue32 variable(uint32_t hash)
{
    TypedValue32 value;
    value.setVariable(hash, 3);
    return value;
}

} // namespace

TEST(BlockParamsTest, DealDamageInitsAndSetters)
{
    struct Case {
        const char* name;
        std::function<void(DealDamageParams&)> apply;
        uint8_t targetChoice;
        uint8_t perSelection;
    };
    const Case cases[] = {
        {"init keeps both choices", [](DealDamageParams& p) { p.init(); }, 2, 1},
        {"clearing the target choice", [](DealDamageParams& p) { p.initClearingTargetChoice(); }, 0, 1},
        {"clearing both", [](DealDamageParams& p) { p.initClearingBothChoices(); }, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DealDamageParams p;
        // Every field starts away from its default. A field that an init forgot would keep the
        // value written here and fail below.
        p.mAmount = makeFloatValue(3.0f);
        p.mMultiplier = makeFloatValue(2.0f);
        p.mMaximum = 5.0f;
        p.mMinimum = 1.0f;
        p.mFinalScale.setKind(kValueNone);
        p.mDamageFlags = 8;
        p.mDirectionalMultiplier = 0.5f;
        p.mDirectionalAngle = 90.0f;
        p.mOptions = 0x3f;
        p.mTargetChoice = 2;
        p.mPerSelection = 1;
        c.apply(p);
        EXPECT_EQ(p.mAmount.kind(), kValueNone);
        EXPECT_EQ(p.mMultiplier.kind(), kValueNone);
        EXPECT_EQ(p.mMaximum, -1.0f);
        EXPECT_EQ(p.mMinimum, -1.0f);
        // The final scale goes back to a constant 1, which changes nothing when multiplied, while
        // the amount and the multiplier go back to no value.
        EXPECT_EQ(p.mFinalScale.kind(), kValueConstant);
        EXPECT_EQ(floatOf(p.mFinalScale), 1.0f);
        EXPECT_EQ(p.mDamageFlags, 0u);
        EXPECT_EQ(p.mDirectionalMultiplier, 1.0f);
        EXPECT_EQ(p.mDirectionalAngle, 0.0f);
        EXPECT_EQ(p.mOptions, 0);
        // The three inits differ in these two fields alone. After the plain init() a reused record
        // still carries its old choices, here 2 and 1.
        EXPECT_EQ(p.mTargetChoice, c.targetChoice);
        EXPECT_EQ(p.mPerSelection, c.perSelection);
    }

    // Each setter writes its field and answers the record.
    DealDamageParams p;
    p.init();
    EXPECT_EQ(&p.setAmount(makeFloatValue(4.0f)), &p);
    EXPECT_EQ(floatOf(p.mAmount), 4.0f);
    p.setAmount2(variable(0x10));
    EXPECT_EQ(p.mAmount.variableHash(), 0x10u);
    // Both setters write the same field, so the later one wins and the multiplier is 3, not 2 * 3
    // = 6.
    p.setMultiplier(makeFloatValue(2.0f)).setMultiplier2(makeFloatValue(3.0f));
    EXPECT_EQ(floatOf(p.mMultiplier), 3.0f);
    p.setMultiplier3(variable(0x11));
    EXPECT_EQ(p.mMultiplier.kind(), kValueVariable);
    p.setFinalScale(makeFloatValue(0.5f));
    EXPECT_EQ(floatOf(p.mFinalScale), 0.5f);
    // An empty value is accepted as well and takes away the constant 1 that init() had put there.
    p.setFinalScale2(TypedValue32());
    EXPECT_EQ(p.mFinalScale.kind(), kValueNone);
    p.setDamageFlags(0x40000008);
    EXPECT_EQ(p.mDamageFlags, 0x40000008u);
    // The direction mode has no field of its own; it is worked out from the option bits, and 0x20
    // gives the facing mode.
    p.mOptions = 0x20;
    EXPECT_EQ(p.directionMode(), DealDamageParams::kDirectionFacing);
}

TEST(BlockParamsTest, ModifyValueOperations)
{
    struct Case {
        const char* name;
        ModifyValueParams& (ModifyValueParams::*set)(const TypedValue32&);
        int32_t operation;
    };
    const Case cases[] = {{"0", &ModifyValueParams::setOp0, 0},
                          {"1", &ModifyValueParams::setOp1, 1},
                          {"2", &ModifyValueParams::setOp2, 2},
                          {"3", &ModifyValueParams::setOp3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModifyValueParams p;
        // 9 is none of the operations 0 to 3, so setOp0 is also seen to write its 0.
        p.mOperation = 9;
        EXPECT_EQ(&(p.*c.set)(makeFloatValue(1.5f)), &p);
        EXPECT_EQ(p.mOperation, c.operation);
        EXPECT_EQ(floatOf(p.mValue), 1.5f);
        EXPECT_EQ(p.mbScaleByStacks, 0);
        p.setFlag();
        EXPECT_EQ(p.mbScaleByStacks, 1);
        p.clear();
        EXPECT_EQ(p.mValue.kind(), kValueNone);
        // Operation 0 is also what setOp0 writes, so a cleared record can be told from it by the
        // value's kind and not by the operation.
        EXPECT_EQ(p.mOperation, 0);
        EXPECT_EQ(p.mbScaleByStacks, 0);
    }
}

TEST(BlockParamsTest, StatisticEntriesSwitchModes)
{
    using Maker = IdSourceEntry& (IdSourceEntry::*)(uint32_t, int32_t, const TypedValue32&);
    // The four makers have to behave alike, so one set of checks runs over them all.
    for (Maker make : {&IdSourceEntry::make, &IdSourceEntry::make2, &IdSourceEntry::make3, &IdSourceEntry::make4}) {
        IdSourceEntry e;
        // The entry starts in the other mode and with an amount of 9, so the mode switch and the
        // reset of the amount both show.
        e.mbSetMode = 0;
        e.mAmount = makeIntValue(9);
        EXPECT_EQ(&(e.*make)(7, 1, variable(0x20)), &e);
        EXPECT_EQ(e.mStatId, 7u);
        EXPECT_EQ(e.mStatSet, 1);
        EXPECT_EQ(e.mKey.variableHash(), 0x20u);
        EXPECT_EQ(intOf(e.mAmount), 0);
        EXPECT_EQ(e.mAmount.kind(), kValueConstant);
        EXPECT_EQ(floatOf(e.mValue), 0.0f);
        EXPECT_EQ(e.mbSetMode, 1);
    }
    IdSourceEntry e;
    e.make(1, 0, makeIntValue(3));
    // The variants differ in where they write: this one fills mAmount and sets the mode to 0,
    // while setSecondSource3 fills mValue and sets it to 1. The field not written keeps its old
    // content, so a reader has to go by mbSetMode.
    e.setSecondSource(makeIntValue(5));
    EXPECT_EQ(e.mbSetMode, 0);
    EXPECT_EQ(intOf(e.mAmount), 5);
    e.setSecondSource3(makeFloatValue(2.5f));
    EXPECT_EQ(e.mbSetMode, 1);
    EXPECT_EQ(floatOf(e.mValue), 2.5f);
    EXPECT_EQ(intOf(e.mAmount), 5); // left as it was
    e.setSecondSource2(makeIntValue(6));
    EXPECT_EQ(e.mbSetMode, 0);
    e.setSecondSource4(makeFloatValue(1.0f));
    EXPECT_EQ(e.mbSetMode, 1);
}

TEST(BlockParamsTest, AnnouncementsAndTheirSymbols)
{
    AnnouncementParams a;
    a.mbCancel = 1;
    a.mFirstActorSource = 2;
    a.init();
    EXPECT_EQ(a.mAnnouncementId, 0u);
    EXPECT_EQ(a.mSide.kind(), kValueConstant);
    EXPECT_EQ(a.mSide.constant(), 255);
    EXPECT_EQ(intOf(a.mValue1), -1);
    EXPECT_EQ(intOf(a.mValue2), -1);
    EXPECT_EQ(intOf(a.mValue3), -1);
    EXPECT_EQ(a.mbCancel, 0);
    EXPECT_EQ(a.mFirstActorSource, 0);

    struct Case {
        const char* name;
        const char* text;
        uint32_t expected;
    };
    const Case cases[] = {{"null", nullptr, 0},
                          {"empty", "", 0},
                          {"a name", "Announce_Wave", Kiv::Base::hashFnv1a("Announce_Wave")},
                          {"one letter", "a", 0xe40c292c}};
    for (const Case& c : cases) {
        // Starting from 1 shows that a null name really writes 0 and does not merely leave the
        // field alone.
        a.mAnnouncementId = 1;
        EXPECT_EQ(SymbolRef::fromName(a, c.text).mAnnouncementId, c.expected) << c.name;
    }
    EXPECT_EQ(intOf(SymbolRef::setValue(a, makeIntValue(4)).mValue1), 4);
    // The two flag setters write differently named fields: A goes to mLastFlag and B to
    // mbPerSelectedActor.
    EXPECT_EQ(SymbolRef::setFlagA(a).mLastFlag, 1);
    EXPECT_EQ(SymbolRef::setFlagB(a).mbPerSelectedActor, 1);
    EXPECT_EQ(a.setCancel().mbCancel, 1);
}

TEST(BlockParamsTest, MusicControlOperations)
{
    MusicControlParams m;
    // These are the values of a record straight from its constructor, with no init() called.
    EXPECT_EQ(floatOf(m.mFirstFloat), -1.0f);
    EXPECT_EQ(floatOf(m.mSecondFloat), -1.0f);
    EXPECT_EQ(m.mTrack.kind(), kValueNone);
    EXPECT_EQ(m.mByteValue.constant(), 6);
    EXPECT_EQ(m.mOperation, 0);

    StringValue first;
    ASSERT_TRUE(first.setConstant("Music_Boss"));
    m.setTrack(first, makeFloatValue(0.5f));
    EXPECT_EQ(m.mOperation, MusicControlParams::kOperationTrack);
    EXPECT_STREQ(m.mTrack.text(), "Music_Boss");
    EXPECT_EQ(floatOf(m.mFirstFloat), 0.5f);
    // A second track releases the first (the leak checker watches).
    StringValue second;
    ASSERT_TRUE(second.setConstant("Music_Calm"));
    m.setTrack(second, makeFloatValue(1.0f));
    EXPECT_STREQ(m.mTrack.text(), "Music_Calm");
    TypedValue8 byte;
    byte.setConstant(2);
    // Setting the byte value also switches the operation away from the track, so mOperation tells
    // which of the two a reader should use.
    m.setValue(byte);
    EXPECT_EQ(m.mOperation, MusicControlParams::kOperationValue);
    EXPECT_EQ(m.mByteValue.constant(), 2);
    // Set by hand before init(), because init() drops the track but not the target. A reused
    // record needs a new target setter call if the old one is not wanted.
    m.mTarget = 2;
    m.init();
    EXPECT_EQ(m.mTarget, 2); // init leaves the target
    EXPECT_EQ(m.mTrack.kind(), kValueNone);
    EXPECT_EQ(m.setTargetOwner().mTarget, MusicControlParams::kTargetOwner);
    EXPECT_EQ(m.setTargetAll().mTarget, MusicControlParams::kTargetAll);
}

TEST(BlockParamsTest, SmallRecords)
{
    TutorialAnalyticsParams t;
    t.initWithTexts("tutorial_rooftops", "Tutorial_Rooftops_01_Initialization", "Completed", "1.0").setMode2();
    EXPECT_EQ(t.mMode, 2);
    EXPECT_STREQ(t.mpStep, "Tutorial_Rooftops_01_Initialization");
    // The text pointers go back to null, not to empty strings, so a reader has to allow for null.
    t.init();
    EXPECT_EQ(t.mMode, 0);
    EXPECT_EQ(t.mpCategory, nullptr);
    EXPECT_EQ(t.mpVersion, nullptr);

    ColorTriple c;
    c.setFirst(1, 2, 3).setSecond(4, 5, 6).setThird(7, 8, 9);
    // The first index picks the triple and the second the component: setSecond(4, 5, 6) puts its 6
    // at [1][2].
    EXPECT_EQ(c.mTriples[1][2], 6.0f);
    EXPECT_EQ(c.mTriples[2][0], 7.0f);
    c.clear();
    EXPECT_EQ(c.mTriples[2][0], 0.0f);

    TypedValue32 slot = makeIntValue(5);
    // Resetting clears the payload along with the kind. Changing the kind alone, as done further
    // down, leaves the payload in place, so setPresent brings the 12 back.
    OptionalValue::reset(slot);
    EXPECT_EQ(slot.kind(), kValueNone);
    EXPECT_EQ(slot.constant(), 0u);
    slot.setConstant(12);
    slot.setKind(kValueNone);
    EXPECT_EQ(OptionalValue::setPresent(slot).kind(), kValueConstant);
    EXPECT_EQ(slot.constant(), 12u); // the payload written before

    FloatPair pair;
    // The inner call runs first and answers the same pair, which is what lets the two calls be
    // nested.
    FloatPair::setSecond(FloatPair::setFirst(&pair, 1.5f), 2.5f);
    EXPECT_EQ(pair.mFirst, 1.5f);
    EXPECT_EQ(pair.mSecond, 2.5f);

    IdValue idValue;
    EXPECT_EQ(idValue.set(9, -3).mValue, -3);
    EXPECT_EQ(idValue.mId, 9u);

    Int32Param flag;
    EXPECT_EQ(flag.setOne().mValue, 1);
    EXPECT_EQ(flag.clear().mValue, 0);

    Kiv::Gameplay::CallbackBlockParams callback;
    // A lambda without captures converts to a plain function pointer, which is the type the record
    // stores.
    void (*function)(EvalContext&) = [](EvalContext&) {};
    EXPECT_EQ(CallbackParams::make(callback, function).mpfnCallback, function);
    // Both namespaces in use have a type of this name, so it has to be written out in full here
    // and above.
    Kiv::Solvane::CallbackBlockParams words;
    words.setSecondCallback(0x11).setThirdCallback(0x22);
    // The second callback goes to word 2 and the third to word 3, while word 0 stays zero.
    EXPECT_EQ(words.mWords[2], 0x11u);
    EXPECT_EQ(words.mWords[3], 0x22u);
    EXPECT_EQ(words.mWords[0], 0u);

    BuildingBlock first;
    BuildingBlock second;
    first.mpNext = &second;
    BuildingBlockList list;
    // Given just the head, setHead follows the links to find the tail and the count: first, then
    // second, gives 2.
    EXPECT_EQ(&Kiv::Solvane::BlockList::setHead(list, &first), &list);
    EXPECT_EQ(list.mpFirst, &first);
    EXPECT_EQ(list.mpLast, &second);
    EXPECT_EQ(list.mCount, 2u);
    // The blocks are locals of this test, so they are unlinked and the list is emptied before they
    // go. A null head gives an empty list.
    first.mpNext = nullptr;
    Kiv::Solvane::BlockList::setHead(list, nullptr);
    EXPECT_EQ(list.mCount, 0u);
}

TEST(BlockParamsTest, StockValueCallbacks)
{
    EXPECT_EQ(ValueCallbacks::one().asFloat(), 1.0f);
    // A seeded generator gives the same factor again, always in [1, 1.2].
    std::srand(7);
    const float first = ValueCallbacks::randomScale().asFloat();
    std::srand(7);
    EXPECT_EQ(ValueCallbacks::randomScale().asFloat(), first);
    for (int i = 0; i < 100; ++i) {
        const float factor = ValueCallbacks::randomScale().asFloat();
        EXPECT_GE(factor, 1.0f);
        EXPECT_LE(factor, 1.2f);
    }
    TypedValue32 value;
    // A callback without a context argument gets a kind of its own, so the code that evaluates the
    // value knows how to call it.
    value.setCallback(&ValueCallbacks::one);
    EXPECT_EQ(value.kind(), kValueCallbackPlain);
}
