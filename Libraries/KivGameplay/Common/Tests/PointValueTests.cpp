// Three-float values evaluated in buff, level-logic and shot runs, by kind.
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicValues.h"
#include "KivGameplay/Common/Session/ScriptMemoryResolver.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/TypedValue.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace Kiv::Gameplay {
namespace {

using Kiv::Math::Vector3;

// The sign of x tells whether the actor argument arrived: 1 with an actor, -1 without.
Vector3 fromScript(EvalContext&, CActor* extra) { return {extra ? 1.0f : -1.0f, 2.0f, 3.0f}; }
// Echoes a field of the context, so the 9 set by the buff test comes back only if the callback got
// that very context.
Vector3 fromScriptContext(EvalContext& context) { return {float(context.mEventInteger), 0.0f, 0.0f}; }
Vector3 fromShot(ShotContext& context, CActor*) { return {context.mValue, 0.0f, 0.0f}; }
// Never returns zero in x, so a callback that was not called cannot be mistaken for one that got a
// null owner.
Vector3 fromOwner(CActor* owner) { return {owner ? 7.0f : -7.0f, 0.0f, 0.0f}; }
// A run callback answers which of its two pointers it received.
Vector3 fromRun(LevelLogicRunContext* first, LevelLogicRunContext* second)
{
    return {first ? 1.0f : 0.0f, second ? 1.0f : 0.0f, 0.0f};
}

// Builds a value inside an expression, which lets the case tables below hold finished values
// although the setters work on an existing object.
TypedVec3 vector(const std::function<void(TypedVec3&)>& setup)
{
    TypedVec3 value;
    setup(value);
    return value;
}

// Provides a level, an actor and a shot launched by that actor. The vector (4, 5, 6) is stored
// under 0x21 in the level's table and under 0x22 in the shot's, so the key used in a row tells
// which table was read.
class PointValueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        // No test hands the level to an evaluation; the rows with level variables rely on its
        // having been spawned here.
        mpLevel = static_cast<CLevel*>(spawnComponent(CLevel::sTypeIndex, nullptr));
        mpOwner = mScene.spawnStandard("PvActor");
        ASSERT_TRUE(mpLevel && mpOwner);
        mpShot = static_cast<CShot*>(createComponent(mpOwner, CShot::sTypeIndex));
        ASSERT_NE(mpShot, nullptr);
        mpShot->launchToLocation(0, mpOwner, mpOwner, {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, nullptr);
        const Vector3 stored{4.0f, 5.0f, 6.0f};
        // The copy goes straight through the returned pointer, so find, called with true, must
        // yield writable room for a whole Vector3 even though the key is new.
        std::memcpy(mpLevel->mVariables.find(0x21, true), &stored, sizeof(stored));
        std::memcpy(mpShot->mVariables.find(0x22, true), &stored, sizeof(stored));
        // The error text is global. Clearing it last keeps anything left by the setup or an
        // earlier test out of the checks for an empty text.
        Kiv::Base::setErrorText("");
    }

    static void expectVector(const Vector3& actual, const Vector3& expected, const char* name)
    {
        // Exact comparison is enough, because the expected numbers are copied through unchanged
        // and have exact float forms.
        EXPECT_EQ(actual.x, expected.x) << name;
        EXPECT_EQ(actual.y, expected.y) << name;
        EXPECT_EQ(actual.z, expected.z) << name;
    }

    Kiv::Testing::ActorScene mScene{{{"PvActor", 0.5f, {}, {}, ""}}};
    CLevel* mpLevel = nullptr;
    CActor* mpOwner = nullptr;
    CShot* mpShot = nullptr;
};

struct VectorCase {
    const char* name;
    TypedVec3 value;
    Vector3 expected;
};

TEST_F(PointValueTest, BuffRunsReadEveryKind)
{
    EvalContext context;
    context.init(mpOwner);
    context.mEventInteger = 9;
    // A missing variable and an unknown kind both evaluate to the zero vector, the same result as
    // a value that was never set.
    const VectorCase cases[] = {
        {"none", TypedVec3(), {0.0f, 0.0f, 0.0f}},
        {"constant", vector([](TypedVec3& v) { v.setConstant({1.5f, -2.0f, 0.25f}); }), {1.5f, -2.0f, 0.25f}},
        {"callback", vector([](TypedVec3& v) { v.setCallback(&fromScript); }), {1.0f, 2.0f, 3.0f}},
        {"context", vector([](TypedVec3& v) { v.setCallback(&fromScriptContext); }), {9.0f, 0.0f, 0.0f}},
        {"owner", vector([](TypedVec3& v) { v.setCallback(&fromOwner); }), {7.0f, 0.0f, 0.0f}},
        {"level variable", vector([](TypedVec3& v) { v.setVariable(0x21, kScopeLevel); }), {4.0f, 5.0f, 6.0f}},
        {"missing variable", vector([](TypedVec3& v) { v.setVariable(0x99, kScopeLevel); }), {0.0f, 0.0f, 0.0f}},
        {"unknown kind", vector([](TypedVec3& v) { v.setKind(9); }), {0.0f, 0.0f, 0.0f}},
    };
    for (const VectorCase& c : cases)
        expectVector(c.value.evaluate(context, mpOwner), c.expected, c.name);
    // In a buff run even kind 9 leaves no error text, unlike in the level-logic and shot runs
    // below.
    EXPECT_STREQ(Kiv::Base::getErrorText(), "");
}

TEST_F(PointValueTest, LevelLogicRunsHandTheirCallbacksTheRunPointers)
{
    auto run = std::make_unique<LevelLogicRunContext>();
    // One callback signature serves three kinds, so the kind is passed in explicitly. fromRun
    // turns the pointers it receives into x and y: kind 3 gets only the second, (0, 1, 0), kind 4
    // gets both, (1, 1, 0), and kind 5 only the first, (1, 0, 0).
    const auto runCallback = [](uint8_t kind) {
        return vector([kind](TypedVec3& v) { setLevelLogicCallback<Vector3, Vector3>(v, kind, &fromRun); });
    };
    // The unary plus turns the lambda into a plain function pointer, the form setCallback takes.
    // The last row names a target without a variable table here, so it reads as zero without an
    // error.
    const VectorCase cases[] = {
        {"none", TypedVec3(), {0.0f, 0.0f, 0.0f}},
        {"constant", vector([](TypedVec3& v) { v.setConstant({3.0f, 2.0f, 1.0f}); }), {3.0f, 2.0f, 1.0f}},
        {"kind 2", vector([](TypedVec3& v) { v.setCallback(+[]() { return Vector3{0.0f, 2.0f, 0.0f}; }); }),
         {0.0f, 2.0f, 0.0f}},
        {"kind 3", runCallback(kValueCallbackOwner), {0.0f, 1.0f, 0.0f}},
        {"kind 4", runCallback(kValueCallbackContext), {1.0f, 1.0f, 0.0f}},
        {"kind 5", runCallback(kValueCallbackContextExtra), {1.0f, 0.0f, 0.0f}},
        {"level variable", vector([](TypedVec3& v) { v.setVariable(0x21, kRunTargetLevel); }), {4.0f, 5.0f, 6.0f}},
        {"no table", vector([](TypedVec3& v) { v.setVariable(0x21, kRunTargetSelected); }), {0.0f, 0.0f, 0.0f}},
    };
    for (const VectorCase& c : cases)
        expectVector(c.value.evaluate(*run, nullptr), c.expected, c.name);
    EXPECT_STREQ(Kiv::Base::getErrorText(), "");
    // Evaluated apart from the table, since an unknown kind sets the error text and would spoil
    // the check for an empty one above.
    expectVector(vector([](TypedVec3& v) { v.setKind(7); }).evaluate(*run, nullptr), {0.0f, 0.0f, 0.0f}, "unknown");
    EXPECT_STREQ(Kiv::Base::getErrorText(), "Inconsistency");
}

TEST_F(PointValueTest, ShotRunsReadTheirOwnVariablesAndReportUnknownKinds)
{
    auto context = std::make_unique<ShotContext>();
    // The 0.5 becomes the context's mValue, which fromShot returns as x.
    context->init(mpShot, 0.5f);
    const VectorCase cases[] = {
        {"none", TypedVec3(), {0.0f, 0.0f, 0.0f}},
        {"callback", vector([](TypedVec3& v) { v.setCallback(&fromShot); }), {0.5f, 0.0f, 0.0f}},
        {"the shot's owner", vector([](TypedVec3& v) { v.setCallback(&fromOwner); }), {7.0f, 0.0f, 0.0f}},
        {"own variable", vector([](TypedVec3& v) { v.setVariable(0x22, kScopeOwnerVariables); }), {4.0f, 5.0f, 6.0f}},
    };
    for (const VectorCase& c : cases)
        expectVector(c.value.evaluate(*context, nullptr), c.expected, c.name);
    EXPECT_STREQ(Kiv::Base::getErrorText(), "");
    expectVector(vector([](TypedVec3& v) { v.setKind(12); }).evaluate(*context, nullptr), {0.0f, 0.0f, 0.0f},
                 "unknown");
    EXPECT_STREQ(Kiv::Base::getErrorText(), "Inconsistency");

    // The 32-bit form gives 0 for an unknown kind and reports nothing.
    Kiv::Base::setErrorText("");
    TypedValue32 broken;
    broken.setKind(8);
    EXPECT_EQ(broken.evaluateFloatInShot(*context, nullptr), 0.0f);
    EXPECT_STREQ(Kiv::Base::getErrorText(), "");
}

} // namespace
} // namespace Kiv::Gameplay
