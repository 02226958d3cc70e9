// The evaluators of the typed values the game's blocks read, by kind and
// context: what each kind gives, what each callback receives, where
// variables come from, and the copy rules.
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicValues.h"
#include "KivGameplay/Common/Session/ScriptMemoryResolver.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/TypedText.h"
#include "KivGameplay/Common/World/TypedValue.h"
#include "Common/Tests/RoleScene.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

using namespace Kiv::Gameplay;

namespace {

// The contexts a value can be evaluated in. The switches that end in a default treat it as kShot,
// so a new enumerator needs its own case there or it runs as a shot.
enum class Where { kBuff, kLevel, kTimeline, kShot };
const char* nameOf(Where where)
{
    switch (where) {
    case Where::kBuff:
        return "buff";
    case Where::kLevel:
        return "level";
    case Where::kTimeline:
        return "timeline";
    default:
        return "shot";
    }
}

// What the last callback saw.
struct Seen {
    // The defaults describe a callback that never ran, so an empty Seen in a case table means that
    // nothing may have been called.
    bool called = false;
    const void* context = nullptr;
    const void* second = nullptr;
    CActor* actor = nullptr;
};
// Global because the callbacks are plain function pointers and can't capture the fixture. Each
// callback overwrites the whole record, and whoever reads it has to clear it before the
// evaluation.
Seen gSeen;

// SetUp stores variables under these two hashes. The tests for missing variables use 0x99 and
// 0x62, which nothing stores, so a new variable must not take those.
constexpr uint32_t kFloatKey = 0x51;
constexpr uint32_t kByteKey = 0x52;

// Holds one context of each sort over a shared scene. The level and the shot keep different values
// under the same hash, so a result shows which table was read.
class TypedValueEvaluatorsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        mpLevel = static_cast<CLevel*>(spawnComponent(CLevel::sTypeIndex, nullptr));
        mpBearer = mScene.spawnStandard("EvActor");
        mpSubject = mScene.spawnStandard("EvActor");
        // The shot sits on a third actor, so a callback that received the carrier by mistake would
        // differ from both the bearer and the subject.
        CActor* carrier = mScene.spawnStandard("EvActor");
        ASSERT_TRUE(mpLevel && mpBearer && mpSubject && carrier);
        mpShot = static_cast<CShot*>(createComponent(carrier, CShot::sTypeIndex));
        ASSERT_NE(mpShot, nullptr); // no owner: a shot whose owner is gone
        // 1.5 in the level against 2.5 in the shot under one key: an evaluator that picks the
        // wrong table gives the wrong number instead of passing by chance.
        store(mpLevel->mVariables, kFloatKey, 1.5f);
        store(mpLevel->mVariables, kByteKey, uint8_t(4));
        store(mpShot->mVariables, kFloatKey, 2.5f);
        // Only the buff and shot contexts are bound here. The timeline and the run stay as
        // constructed, which is the state the expectations for them describe.
        mBuff.init(mpBearer);
        mShot.init(mpShot, 0.0f);
    }

    // Writes the raw bytes of a value into a table, replacing what the hash held. T has to be
    // trivially copyable and no larger than kValueSize. A failed assertion returns from this
    // helper only, so the caller goes on.
    template <class T>
    void store(BehaviorMemory& table, uint32_t hash, const T& value)
    {
        void* slot = table.find(hash, true);
        ASSERT_NE(slot, nullptr);
        // Clearing the whole slot first matters for short values: the one-byte 4 leaves zeros
        // behind it, and no bytes of an earlier, longer value survive.
        std::memset(slot, 0, BehaviorMemory::kValueSize);
        std::memcpy(slot, &value, sizeof(value));
    }

    // Sends the same value to the evaluator that belongs to the context, so one case table can
    // serve all four. The subject travels beside the context and may be null.
    float evaluateFloat(Where where, const TypedValue32& value, CActor* subject)
    {
        switch (where) {
        case Where::kBuff:
            return value.evaluateFloat(mBuff, subject);
        case Where::kLevel:
            return value.evaluateFloatInLevel(*mpRun, subject);
        case Where::kTimeline:
            return value.evaluateFloatInTimeline(mTimeline, subject);
        default:
            return value.evaluateFloatInShot(mShot, subject);
        }
    }
    // The address a callback should report for this context. The untyped pointer lets four
    // unrelated context types be compared with what Seen recorded.
    const void* contextOf(Where where)
    {
        switch (where) {
        case Where::kBuff:
            return &mBuff;
        case Where::kLevel:
            return mpRun.get();
        case Where::kTimeline:
            return &mTimeline;
        default:
            return &mShot;
        }
    }

    // Declared first, so it is destroyed last, after the contexts that were initialised from its
    // actors.
    Kiv::Solvane::Testing::RoleScene mScene{{{"EvActor", 0.5f, {}, {}, ""}}};
    CLevel* mpLevel = nullptr;
    CActor* mpBearer = nullptr;
    CActor* mpSubject = nullptr;
    CShot* mpShot = nullptr;
    EvalContext mBuff;
    TimelineContext mTimeline; // no ability: no owner actor
    ShotContext mShot;
    // Never given a level or an owner here, yet reads through kRunTargetLevel are expected to
    // reach the variables of mpLevel.
    std::unique_ptr<LevelLogicRunContext> mpRun = std::make_unique<LevelLogicRunContext>();
};

// Each callback returns its own number (owner 3, context 4, subject 5, run 6), so the result alone
// tells which one ran, and gSeen tells with what arguments.
template <class Context>
ValueWord seeContext(Context& context)
{
    gSeen = {true, &context, nullptr, nullptr};
    return ValueWord::ofFloat(4.0f);
}
template <class Context>
ValueWord seeSubject(Context& context, CActor* subject)
{
    gSeen = {true, &context, nullptr, subject};
    return ValueWord::ofFloat(5.0f);
}
// Takes no context, so it records null there. A case that expects this callback must expect a null
// context too, even in a buff.
ValueWord seeOwner(CActor* owner)
{
    gSeen = {true, nullptr, nullptr, owner};
    return ValueWord::ofFloat(3.0f);
}
// Serves kinds 3, 4 and 5 in a level run, where all return 6 and only the two pointers tell them
// apart: kind 3 gives null and the run, kind 4 the run twice, kind 5 the run and null.
ValueWord seeRun(LevelLogicRunContext* first, LevelLogicRunContext* second)
{
    gSeen = {true, first, second, nullptr};
    return ValueWord::ofFloat(6.0f);
}

// Stores the context's kind-4 or kind-5 callback shape.
void setContextCallback(TypedValue32& value, Where where, bool withSubject)
{
    // Needed by the level branch only. In the others setCallback receives no kind and has to take
    // it from the type of the function pointer.
    const uint8_t kind = withSubject ? kValueCallbackContextExtra : kValueCallbackContext;
    switch (where) {
    case Where::kBuff:
        // The choice is between two whole calls because the two function pointers have different
        // types and could not be the two arms of a single argument.
        withSubject ? value.setCallback(&seeSubject<EvalContext>) : value.setCallback(&seeContext<EvalContext>);
        break;
    case Where::kTimeline:
        withSubject ? value.setCallback(&seeSubject<TimelineContext>)
                    : value.setCallback(&seeContext<TimelineContext>);
        break;
    case Where::kShot:
        withSubject ? value.setCallback(&seeSubject<ShotContext>) : value.setCallback(&seeContext<ShotContext>);
        break;
    case Where::kLevel:
        setLevelLogicCallback(value, kind, LevelLogicValueFn<ValueWord>(&seeRun));
        break;
    }
}

} // namespace

// Runs one table of cases in each context and checks both the number and the arguments the
// callback saw. Kind 5 in a buff, for example, must give 5.0 with the address of mBuff and
// mpSubject, while in a level run it gives 6.0 and the subject reaches no callback.
TEST_F(TypedValueEvaluatorsTest, FloatsByKindInEveryContext)
{
    for (Where where : {Where::kBuff, Where::kLevel, Where::kTimeline, Where::kShot}) {
        SCOPED_TRACE(nameOf(where));
        const bool level = where == Where::kLevel;
        const void* context = contextOf(where);
        // The owner a kind-3 callback receives: the bearer of a buff, none
        // in a level run, none for a timeline without an ability or a shot
        // without an owner.
        CActor* owner = where == Where::kBuff ? mpBearer : nullptr;
        // The variable: the level's in a buff, a run and a timeline; the
        // shot's own in a shot.
        const float variable = where == Where::kShot ? 2.5f : 1.5f;
        // A level run names its level by a different constant from the other contexts. The shot is
        // given kScopeLevel as well and still reads its own 2.5, so its result doesn't depend on
        // the scope.
        const uint8_t levelScope = level ? kRunTargetLevel : kScopeLevel;
        struct Case {
            const char* name;
            std::function<void(TypedValue32&)> setup;
            CActor* subject;
            float expected;
            Seen seen; // what the callback received; not called when empty
        };
        // Built anew for each context, since the expectations depend on it. The lambdas capture
        // loop locals by reference and therefore must not outlive this iteration.
        const Case cases[] = {
            {"none", [](TypedValue32&) {}, mpSubject, 0.0f, {}},
            {"constant 1.0", [](TypedValue32& v) { v = makeFloatValue(1.0f); }, nullptr, 1.0f, {}},
            {"kind 2 takes nothing", [](TypedValue32& v) { v.setCallback(+[]() { return ValueWord::ofFloat(2.0f); }); },
             mpSubject, 2.0f, {}},
            {"kind 3 gets the owner",
             [&](TypedValue32& v) {
                 // The run has its own callback signature of two run pointers, so seeOwner can't
                 // be stored for it. The kind is passed explicitly because one function serves
                 // three kinds.
                 if (level)
                     setLevelLogicCallback(v, kValueCallbackOwner, LevelLogicValueFn<ValueWord>(&seeRun));
                 else
                     v.setCallback(&seeOwner);
             },
             mpSubject, level ? 6.0f : 3.0f,
             level ? Seen{true, nullptr, mpRun.get(), nullptr} : Seen{true, nullptr, nullptr, owner}},
            {"kind 4 gets the context", [&](TypedValue32& v) { setContextCallback(v, where, false); }, mpSubject,
             level ? 6.0f : 4.0f, level ? Seen{true, context, context, nullptr} : Seen{true, context, nullptr, nullptr}},
            {"kind 5 gets the subject", [&](TypedValue32& v) { setContextCallback(v, where, true); }, mpSubject,
             level ? 6.0f : 5.0f, level ? Seen{true, context, nullptr, nullptr} : Seen{true, context, nullptr, mpSubject}},
            {"kind 5 with a null subject", [&](TypedValue32& v) { setContextCallback(v, where, true); }, nullptr,
             level ? 6.0f : 5.0f, level ? Seen{true, context, nullptr, nullptr} : Seen{true, context, nullptr, nullptr}},
            {"variable", [&](TypedValue32& v) { v.setVariable(kFloatKey, levelScope); }, nullptr, variable, {}},
            {"missing variable", [&](TypedValue32& v) { v.setVariable(0x99, levelScope); }, nullptr, 0.0f, {}},
            // Scope 7 names no store anywhere but a shot, which reads its own.
            {"scope 7", [](TypedValue32& v) { v.setVariable(kFloatKey, 7); }, nullptr,
             where == Where::kShot ? 2.5f : 0.0f, {}},
            {"kind 9", [](TypedValue32& v) { v = makeFloatValue(8.0f), v.setKind(9); }, nullptr, 0.0f, {}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // A fresh value for each case, so that the "none" case really is kind 0 and no payload
            // carries over.
            TypedValue32 value;
            c.setup(value);
            // Without this reset, a case that calls nothing would be compared with the record of
            // the case before it.
            gSeen = {};
            // Exact comparison is fine here: the expected numbers are all exactly representable as
            // floats and no arithmetic is done on them.
            EXPECT_EQ(evaluateFloat(where, value, c.subject), c.expected);
            EXPECT_EQ(gSeen.called, c.seen.called);
            EXPECT_EQ(gSeen.context, c.seen.context);
            EXPECT_EQ(gSeen.second, c.seen.second);
            EXPECT_EQ(gSeen.actor, c.seen.actor);
        }
    }
}

// The integer evaluators hand back the stored bits without converting, and the byte evaluators
// read a single signed byte.
TEST_F(TypedValueEvaluatorsTest, IntegersAndBytesReadTheRawValueAtTheirWidth)
{
    const TypedValue32 one = makeFloatValue(1.0f);
    // 1.0f has the bits 0x3f800000, which is 1065353216 in decimal; a numeric conversion would
    // have given 1.
    EXPECT_EQ(one.evaluateInt(mBuff, nullptr), 1065353216);
    EXPECT_EQ(one.evaluateUInt32(mBuff, nullptr), 0x3f800000u);
    EXPECT_EQ(one.evaluateIntInLevel(*mpRun, nullptr), 1065353216);
    // A float variable read as an integer gives its bits.
    TypedValue32 variable;
    variable.setVariable(kFloatKey, kScopeLevel);
    uint32_t bits;
    const float stored = 1.5f;
    std::memcpy(&bits, &stored, sizeof(bits));
    EXPECT_EQ(variable.evaluateUInt32(mBuff, nullptr), bits);
    EXPECT_EQ(makeIntValue(-7).evaluateInt(mBuff, nullptr), -7);
    TypedValue32 broken = makeIntValue(5);
    // The payload still holds 5, so a result of 0 shows that an unknown kind is refused before the
    // payload is used.
    broken.setKind(9);
    EXPECT_EQ(broken.evaluateInt(mBuff, nullptr), 0);
    EXPECT_EQ(broken.evaluateIntInLevel(*mpRun, nullptr), 0);

    // The expected type is signed on purpose of the 0xff case, which must come back as -1. The
    // evaluators called Bool don't reduce to 0 or 1 either: a callback's 3 stays 3.
    struct Case {
        const char* name;
        std::function<void(TypedValue8&, bool level)> setup;
        int8_t expected;
    };
    const Case cases[] = {
        {"none", [](TypedValue8&, bool) {}, 0},
        {"constant", [](TypedValue8& v, bool) { v.setConstant(1); }, 1},
        {"constant 0xff is -1", [](TypedValue8& v, bool) { v.setConstant(0xff); }, -1},
        {"kind 2", [](TypedValue8& v, bool) { v.setCallback(+[]() { return uint8_t(3); }); }, 3},
        {"variable's lowest byte",
         [](TypedValue8& v, bool level) { v.setVariable(kByteKey, level ? kRunTargetLevel : kScopeLevel); }, 4},
        {"kind 9", [](TypedValue8& v, bool) { v.setConstant(1), v.setKind(9); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TypedValue8 value;
        // Setup runs twice per case because the scope of a variable is part of the value: the buff
        // and timeline can share one, while the run needs kRunTargetLevel.
        c.setup(value, false);
        EXPECT_EQ(value.evaluateBool(mBuff, nullptr), c.expected);
        EXPECT_EQ(value.evaluateBoolInTimeline(mTimeline, nullptr), c.expected);
        TypedValue8 inLevel;
        c.setup(inLevel, true);
        EXPECT_EQ(inLevel.evaluateBoolInLevel(*mpRun, nullptr), c.expected);
    }
}

// The steps build on one destination: each copy is checked against the payload the previous one
// left, so their order matters.
TEST_F(TypedValueEvaluatorsTest, CopyingFollowsTheKind)
{
    // Kind 1 copies the low 4 bytes only; the destination's other payload
    // bytes stay.
    TypedValue32 destination;
    // Fills the payload with recognisable bytes. The hash takes bytes 0 to 3 and the scope lands
    // in byte 4, which is why the 0x77 must still be there after a constant is copied over it.
    destination.setVariable(0x01020304, 0x77);
    makeFloatValue(1.0f).copyTo(destination);
    EXPECT_EQ(destination.kind(), kValueConstant);
    EXPECT_EQ(destination.constant(), 0x3f800000u);
    EXPECT_EQ(destination.payload()[4], 0x77);
    // Kinds 2 to 6 copy all 8 bytes.
    TypedValue32 variable;
    variable.setVariable(0xaabbccdd, 12);
    variable.copyTo(destination);
    EXPECT_EQ(destination.variableHash(), 0xaabbccddu);
    EXPECT_EQ(destination.variableScope(), 12);
    // Kind 0 and invalid kinds leave the payload.
    TypedValue32 broken;
    broken.setKind(9);
    // Only the kind changes, to 9. The hash read afterwards is the one the variable copy left, and
    // the same holds for the kind-0 copy below.
    broken.copyTo(destination);
    EXPECT_EQ(destination.kind(), 9);
    EXPECT_EQ(destination.variableHash(), 0xaabbccddu);
    TypedValue32().copyTo(destination);
    EXPECT_EQ(destination.kind(), kValueNone);
    EXPECT_EQ(destination.variableHash(), 0xaabbccddu);
}

// Covers the ownership of the text on copying first, then evaluation in a timeline and in a level
// run.
TEST_F(TypedValueEvaluatorsTest, StringValuesCopyTheirTextAndEvaluateByKind)
{
    // A kind-1 copy releases the destination's old text (the leak checker
    // watches) and holds its own copy.
    StringValue destination;
    ASSERT_TRUE(destination.setConstant("old track"));
    {
        // The source is destroyed at the end of this block, before the destination is read. Had
        // the copy merely shared the pointer, the text would be gone by then.
        StringValue source;
        ASSERT_TRUE(source.setConstant("new track"));
        ASSERT_TRUE(source.copyTo(destination));
    }
    EXPECT_STREQ(destination.text(), "new track");
    // Another kind over a text drops the text.
    StringValue variable;
    variable.setVariable(0x61, kScopeLevel);
    ASSERT_TRUE(variable.copyTo(destination));
    EXPECT_EQ(destination.kind(), kValueVariable);
    EXPECT_EQ(destination.variableHash(), 0x61u);

    // The array type is deduced whole, so store copies all 16 bytes: the 11 characters and the
    // zeros after them, which end the string in the slot.
    char stored[16] = "level track";
    store(mpLevel->mVariables, 0x61, stored);
    // The lambda captures nothing, so it converts to a plain function pointer. It writes into a
    // buffer the evaluator supplies and has to respect the capacity.
    const StringValue::PlainTextFn plain = [](char* out, uint32_t capacity) { std::snprintf(out, capacity, "plain"); };
    uint64_t plainSource = 0;
    // setSource takes the callback as a raw 64-bit number. Copying the bytes keeps the pointer's
    // representation, and the zero initialisation covers the rest if pointers are narrower.
    std::memcpy(&plainSource, &plain, sizeof(plain));
    struct Case {
        const char* name;
        std::function<void(StringValue&, bool level)> setup;
        std::string expected;
    };
    // The missing variable keeps kScopeLevel even for the level run; the expected result is an
    // empty string in both contexts.
    const Case cases[] = {
        {"none", [](StringValue&, bool) {}, ""},
        {"constant", [](StringValue& s, bool) { s.setConstant("a track"); }, "a track"},
        {"kind 2", [&](StringValue& s, bool) { s.setSource(kValueCallbackPlain, plainSource); }, "plain"},
        {"variable",
         [](StringValue& s, bool level) { s.setVariable(0x61, level ? kRunTargetLevel : kScopeLevel); },
         "level track"},
        {"missing variable", [](StringValue& s, bool) { s.setVariable(0x62, kScopeLevel); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StringValue inTimeline;
        c.setup(inTimeline, false);
        EXPECT_EQ(inTimeline.evaluateStringInTimeline(mTimeline, nullptr), c.expected);
        StringValue inLevel;
        c.setup(inLevel, true);
        EXPECT_EQ(inLevel.evaluateStringInLevel(*mpRun, nullptr), c.expected);
    }
}
