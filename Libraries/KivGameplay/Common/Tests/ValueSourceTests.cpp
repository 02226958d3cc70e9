// Typed values, value sources, the timeline and script contexts with their
// memory scopes and target sets, and the standard providers.
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"
#include "KivGameplay/Common/Components/CTeam.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/EvalContextProviders.h"
#include "KivGameplay/Common/World/TypedValue.h"
#include "KivGameplay/Common/World/ValueSource.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace Kiv::Gameplay {
namespace {

using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector2;
using Kiv::Math::Vector3;

// --- Typed values on their own --------------------------------------------

uint64_t payloadOf(const TypedValue32& typed)
{
    // Reads the first 8 payload bytes whatever the kind is. Copying them avoids reading the
    // storage through a pointer of another type.
    uint64_t bits;
    std::memcpy(&bits, typed.payload(), sizeof(bits));
    return bits;
}

// A value of the kind whose 8 payload bytes are the pattern.
TypedValue32 withPayload(uint8_t kind, uint64_t pattern)
{
    // A callback setter is used because it fills the payload with a full pointer. It sets the kind
    // as well, so setKind has to come after it. The pattern is no real function and must not be
    // evaluated, just copied and compared.
    TypedValue32 typed;
    typed.setCallback(reinterpret_cast<TypedValue32::OwnerFn>(static_cast<uintptr_t>(pattern)));
    typed.setKind(kind);
    return typed;
}

struct CopyCase {
    uint8_t kind;
    // The destination's 8 payload bytes after the copy, read as one number.
    uint64_t expected;
};

TEST(TypedValueCopy, PayloadIsCopiedByKind)
{
    // The halves of both patterns differ, so the result shows where each half came from. For kind
    // 1 the low half 22222222 comes from the source and the high half aaaaaaaa stays from the
    // destination.
    constexpr uint64_t kSource = 0x1111111122222222ull;
    constexpr uint64_t kDestination = 0xaaaaaaaabbbbbbbbull;
    const CopyCase cases[] = {
        {0, kDestination},
        {1, 0xaaaaaaaa22222222ull}, // a constant: its 32 bits only
        {2, kSource},
        {3, kSource},
        {4, kSource},
        {5, kSource},
        {6, kSource},
        {7, kDestination},
        {255, kDestination},
    };
    for (const CopyCase& c : cases) {
        // The cast makes the trace print a number; a uint8_t would be printed as a character.
        SCOPED_TRACE(int(c.kind));
        const TypedValue32 source = withPayload(c.kind, kSource);
        // A new destination in each round keeps bytes copied for one kind from hiding a missing
        // copy for the next.
        TypedValue32 destination = withPayload(0, kDestination);
        source.copyTo(destination);
        // The kind is taken over even where the payload is not, as for 0, 7 and 255.
        EXPECT_EQ(destination.kind(), c.kind);
        EXPECT_EQ(payloadOf(destination), c.expected);

        // Assignment follows the same rule.
        TypedValue32 assigned = withPayload(0, kDestination);
        assigned = source;
        EXPECT_EQ(payloadOf(assigned), c.expected);
    }
}

// A point's constant takes 12 bytes, while a variable reference fits in the first 8, so the copied
// size depends on the source's kind.
TEST(TypedValueCopy, PointsCopyTwelveBytesOnlyAsConstants)
{
    TypedVec3 constant;
    constant.setConstant({1.0f, 2.0f, 3.0f});
    TypedVec3 variable;
    variable.setVariable(0xdeadbeef, 11);

    TypedVec3 destination;
    // The 9 in z lies beyond the 8 bytes a variable uses. It must survive the first copy and be
    // replaced by 3 in the second.
    destination.setConstant({7.0f, 8.0f, 9.0f});
    variable.copyTo(destination);
    EXPECT_EQ(destination.kind(), kValueVariable);
    EXPECT_EQ(destination.variableHash(), 0xdeadbeefu);
    EXPECT_EQ(destination.variableScope(), 11);
    EXPECT_EQ(destination.constant().z, 9.0f); // bytes 8-11 untouched

    // Copies a constant over a variable, the other direction, where all three floats have to
    // arrive.
    constant.copyTo(destination);
    EXPECT_EQ(destination.constant().x, 1.0f);
    EXPECT_EQ(destination.constant().y, 2.0f);
    EXPECT_EQ(destination.constant().z, 3.0f);
}

TEST(TypedValueCopy, ConstantsAndVariablesKeepTheirParts)
{
    const TypedValue32 number = makeFloatValue(0.25f);
    EXPECT_EQ(number.kind(), kValueConstant);
    // constant() returns raw 32 bits, so a float has to be read back through ValueWord, while an
    // integer needs just a cast: -7 makes the trip through the unsigned type unchanged.
    EXPECT_EQ((ValueWord{number.constant(), 0}.asFloat()), 0.25f);
    EXPECT_EQ(static_cast<int32_t>(makeIntValue(-7).constant()), -7);
    TypedValue32 variable;
    variable.setVariable(0x12345678, 15);
    EXPECT_EQ(variable.variableHash(), 0x12345678u);
    EXPECT_EQ(variable.variableScope(), 15);
    EXPECT_FALSE(TypedValue32().isSet());
}

// --- A scene with a hero, a grunt, a team and a level ---------------------

constexpr uint8_t kHeroTeam = 1;
// Differs from the hero's team, so a lookup that takes the wrong actor's team gives another
// number.
constexpr uint8_t kGruntTeam = 2;

// The grunt is left without abilities on purpose of the lookup tests, which expect to find Strike
// on the hero and nothing on the grunt.
std::vector<Kiv::Testing::TestActor> sceneActors()
{
    Kiv::Testing::TestActor hero;
    hero.name = "Hero";
    hero.abilities = {{"Strike", "Primary"}};
    Kiv::Testing::TestActor grunt;
    grunt.name = "Grunt";
    return {hero, grunt};
}

// Stores the value under the key, creating the slot if needed. The ASSERT macros need a void
// function, and a failure leaves this helper but not the calling test.
void writeInt(BehaviorMemory* memory, uint32_t key, int32_t value)
{
    ASSERT_NE(memory, nullptr);
    void* slot = memory->find(key, true);
    ASSERT_NE(slot, nullptr);
    std::memcpy(slot, &value, sizeof(value));
}

// Slots carry no type, so a value written here has to be read back as a float.
void writeFloat(BehaviorMemory* memory, uint32_t key, float value)
{
    ASSERT_NE(memory, nullptr);
    void* slot = memory->find(key, true);
    ASSERT_NE(slot, nullptr);
    std::memcpy(slot, &value, sizeof(value));
}

// Gives the tests a hero with the Strike ability, a grunt on another team and a timeline context
// bound to that ability. Levels, teams, buffs and script memories are not made up front; a test
// adds the ones it needs, because several tests check what happens when they are absent.
class ContextTest : public ::testing::Test {
protected:
    // Fatal assertions cannot be used in a constructor, so failed spawns just leave null pointers
    // here and SetUp reports them.
    ContextTest() : mScene(sceneActors())
    {
        // The positions give round numbers: from the hero at the origin to the grunt is (3, 4) on
        // the ground, a distance of 5 and a direction of (0.6, 0.8). The hero faces +z and the
        // grunt +x.
        mpHero = mScene.spawnStandard("Hero", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        mpGrunt = mScene.spawnStandard("Grunt", {3.0f, 0.0f, 4.0f}, {1.0f, 0.0f, 0.0f});
        if (mpHero)
            mpHero->mTeam = kHeroTeam;
        if (mpGrunt)
            mpGrunt->mTeam = kGruntTeam;
        CAbilitySet* set = mpHero ? findChild<CAbilitySet>(mpHero) : nullptr;
        mpAbility = set ? set->findAbility(hashFnv1a("Strike")) : nullptr;
        mTimeline.init(mpAbility, 0.016f);
    }

    // Stops a test before its body when the scene or one of the three pointers is missing.
    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        ASSERT_NE(mpHero, nullptr);
        ASSERT_NE(mpGrunt, nullptr);
        ASSERT_NE(mpAbility, nullptr);
    }

    // A buff on the hero from the source id.
    CBuff* addBuff(uint64_t sourceId)
    {
        CBuffSet* set = findChild<CBuffSet>(mpHero);
        auto* buff = static_cast<CBuff*>(createComponent(set, CBuff::sTypeIndex));
        if (!buff)
            return nullptr;
        // The source id is the part the tests vary: 0 means no source, and an actor's world id
        // makes that actor the source.
        buff->init(sourceId, "Burn", nullptr, 0, 1, 5.0f);
        set->appendBuff(buff);
        return buff;
    }

    // Returns the variables of a newly spawned level, or null if the spawn failed. This is the
    // table that scope 3 should find.
    BehaviorMemory* spawnLevel()
    {
        const uint32_t levelId = 7;
        auto* level = componentAs<CLevel>(getArchetypeRegistry()->spawn(LevelArchetype, &levelId, nullptr));
        return level ? &level->mVariables : nullptr;
    }

    // Returns the script memory of a new team component. Contexts find the component by its team
    // number, so setTeam is what ties it to actors with the same mTeam.
    BehaviorMemory* spawnTeam(uint8_t team)
    {
        auto* component = componentAs<CTeam>(spawnComponent(CTeam::sTypeIndex, nullptr));
        if (!component)
            return nullptr;
        component->setTeam(team);
        return getOrAddScriptMemory(component);
    }

    // Declared first, so it is built before the members that point into the scene and destroyed
    // after them.
    Kiv::Testing::ActorScene mScene;
    CActor* mpHero = nullptr;
    CActor* mpGrunt = nullptr;
    CAbility* mpAbility = nullptr;
    TimelineContext mTimeline;
};

// --- Value sources ----------------------------------------------------------

TEST_F(ContextTest, ValueSourceDefaultsConstantsAndFactors)
{
    // A source that was never set gives 0, not an error.
    ValueSource source;
    EXPECT_EQ(source.evaluate(mTimeline), 0.0f);

    source.setConstant(nullptr, 0.5f);
    EXPECT_EQ(source.evaluate(mTimeline), 0.5f);

    // The factor multiplies the constant: 0.5 * 2 = 1.
    source.setFactor(makeFloatValue(2.0f));
    EXPECT_EQ(source.evaluate(mTimeline), 1.0f);

    // The factor read from the owner actor's memory (scope 11).
    writeFloat(getOrAddScriptMemory(mpHero), hashFnv1a("scale"), 3.0f);
    // A factor is a typed value itself, so it can be a variable that is looked up during
    // evaluation: 0.5 * 3 = 1.5.
    TypedValue32 factor;
    factor.setVariable(hashFnv1a("scale"), kScopeOwnerActor);
    source.setFactor(factor);
    EXPECT_EQ(source.evaluate(mTimeline), 1.5f);
}

TEST_F(ContextTest, ValueSourceFinaliseClampsOnlyWhenSet)
{
    ValueSource source;
    // Without a finalise function a negative value passes through unchanged.
    source.setConstant(nullptr, -3.0f);
    EXPECT_EQ(source.evaluate(mTimeline), -3.0f);

    // Static, so the lambda below can write to it without a capture and still convert to a plain
    // function pointer.
    static CAbility* sFinalisedFor = nullptr;
    // This function does not touch the value, so the change from -3 to 0 is the clamp that comes
    // with having a finalise function.
    source.setConstant([](CAbility* ability, float*, float) { sFinalisedFor = ability; }, -3.0f);
    EXPECT_EQ(source.evaluate(mTimeline), 0.0f);
    EXPECT_EQ(sFinalisedFor, mpAbility);

    // The function gets the value twice, as a pointer to write to and as a number: 1.25 * 2 = 2.5.
    source.setConstant([](CAbility*, float* value, float current) { *value = current * 2.0f; }, 1.25f);
    EXPECT_EQ(source.evaluate(mTimeline), 2.5f);
}

TEST_F(ContextTest, ValueSourceAdjustOverrideAndSpread)
{
    ValueSource source;
    source.setConstant(nullptr, 4.0f);
    static CActor* sAdjustedOwner = nullptr;
    // Changes the value in place: 4 + 1 = 5. The owner it receives is the actor that has the
    // ability.
    source.mpfnAdjust = [](CAbility*, CActor* owner, float* value) {
        sAdjustedOwner = owner;
        *value += 1.0f;
    };
    EXPECT_EQ(source.evaluate(mTimeline), 5.0f);
    EXPECT_EQ(sAdjustedOwner, mpHero);

    // Randomise towards a maximum equal to the value: the value.
    source.mpfnAdjust = nullptr;
    // With a maximum of 4 and a value of 4 the range has no width, so the result is exact although
    // randomising is on.
    source.mbRandomise = 1;
    source.mRandomMaximum = 4.0f;
    EXPECT_EQ(source.evaluate(mTimeline), 4.0f);

    // A spread lies between the value and the maximum, reproducibly.
    source.mRandomMaximum = 10.0f;
    // Seeding std::rand the same way before both calls must give the same number, which ties the
    // spread to that generator.
    std::srand(1234);
    const float first = source.evaluate(mTimeline);
    std::srand(1234);
    EXPECT_EQ(source.evaluate(mTimeline), first);
    // Samples the spread several times, as a single number inside 4 to 10 would say little about
    // the bounds.
    for (int i = 0; i < 20; ++i) {
        const float value = source.evaluate(mTimeline);
        EXPECT_GE(value, 4.0f);
        EXPECT_LE(value, 10.0f);
    }

    // An override replaces the value and skips the spread.
    source.mpfnOverride = [](CActor*, float value) { return value + 100.0f; };
    // Randomising is still on with a maximum of 10, so exactly 4 + 100 shows that the override got
    // the plain value and that nothing was spread afterwards.
    EXPECT_EQ(source.evaluate(mTimeline), 104.0f);
}

// --- Evaluation by kind ---------------------------------------------------

TEST_F(ContextTest, UnknownKindsAndEmptyValuesEvaluateToZero)
{
    EvalContext script;
    script.init(addBuff(0));
    // The 99 stays in the payload when the kind is changed, so a result of 0 comes from the
    // unknown kind and not from an empty value.
    TypedValue32 broken = makeIntValue(99);
    broken.setKind(7);
    EXPECT_EQ(broken.evaluateInt(script, nullptr), 0);
    EXPECT_EQ(broken.evaluateFloat(script, nullptr), 0.0f);
    EXPECT_EQ(broken.evaluateUInt32(script, nullptr), 0u);
    EXPECT_EQ(broken.evaluateFloatInTimeline(mTimeline, nullptr), 0.0f);
    EXPECT_EQ(TypedValue32().evaluateInt(script, nullptr), 0);

    // The same check for points: the constant's bytes remain, yet all three coordinates must read
    // as 0.
    TypedVec3 point;
    point.setConstant({1.0f, 2.0f, 3.0f});
    point.setKind(7);
    const Vector3 zero = point.evaluate(mTimeline, nullptr);
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_EQ(zero.y, 0.0f);
    EXPECT_EQ(zero.z, 0.0f);

    // A callback kind without a function.
    TypedValue32 empty;
    // The cast picks the overload and with it the callback kind. Evaluating must then notice the
    // null function and return 0 instead of calling it.
    empty.setCallback(static_cast<TypedValue32::ScriptContextFn>(nullptr));
    EXPECT_EQ(empty.evaluateInt(script, nullptr), 0);
}

struct Seen {
    void* context = nullptr;
    CActor* actor = nullptr;
};
// Callbacks are plain function pointers and cannot capture, so they leave what they received here.
// It keeps its contents between calls and tests, so clear it before a check that depends on a new
// call.
Seen gSeen;

TEST_F(ContextTest, ScriptCallbacksReceiveTheirShapes)
{
    EvalContext script;
    script.init(addBuff(0));
    TypedValue32 value;

    value.setCallback([](EvalContext& context, CActor* extra) {
        gSeen = {&context, extra};
        // Two different words show which one is used: evaluateUInt32 returns the first, 5.
        return ValueWord{5, 9};
    });
    gSeen = {};
    EXPECT_EQ(value.evaluateUInt32(script, mpGrunt), 5u);
    // The setter derives the kind from the function's signature; the caller does not name it.
    EXPECT_EQ(value.kind(), kValueCallbackContextExtra);
    EXPECT_EQ(gSeen.context, &script);
    EXPECT_EQ(gSeen.actor, mpGrunt);

    value.setCallback(+[]() { return ValueWord::ofInt(-4); });
    EXPECT_EQ(value.kind(), kValueCallbackPlain);
    EXPECT_EQ(value.evaluateInt(script, nullptr), -4);

    // An owner callback has one actor parameter. The call below passes the grunt as extra, so
    // receiving the hero shows that the argument is the owner.
    value.setCallback([](CActor* owner) {
        gSeen.actor = owner;
        return ValueWord::ofFloat(1.5f);
    });
    EXPECT_EQ(value.kind(), kValueCallbackOwner);
    EXPECT_EQ(value.evaluateFloat(script, mpGrunt), 1.5f);
    EXPECT_EQ(gSeen.actor, mpHero); // the bearer, not the extra argument

    value.setCallback([](EvalContext& context) {
        gSeen.context = &context;
        return ValueWord::ofInt(3);
    });
    EXPECT_EQ(value.kind(), kValueCallbackContext);
    EXPECT_EQ(value.evaluateInt(script, nullptr), 3);
    EXPECT_EQ(gSeen.context, &script);
}

TEST_F(ContextTest, TimelineCallbacksReceiveTheirShapes)
{
    TypedValue32 value;
    // The same callback shapes as for scripts, with a TimelineContext in place of the EvalContext.
    value.setCallback([](TimelineContext& context, CActor* extra) {
        gSeen = {&context, extra};
        return ValueWord::ofFloat(2.0f);
    });
    gSeen = {};
    EXPECT_EQ(value.evaluateFloatInTimeline(mTimeline, mpHero), 2.0f);
    EXPECT_EQ(gSeen.context, &mTimeline);
    EXPECT_EQ(gSeen.actor, mpHero);

    value.setCallback([](CActor* owner) {
        gSeen.actor = owner;
        return ValueWord::ofFloat(6.0f);
    });
    // Cleared because the previous callback left the hero here; without this the owner check could
    // pass on the old value.
    gSeen = {};
    EXPECT_EQ(value.evaluateFloatInTimeline(mTimeline, nullptr), 6.0f);
    EXPECT_EQ(gSeen.actor, mpHero); // the ability's owner

    TypedVec3 point;
    // Callbacks of a point return a whole Vector3, since three floats do not fit in a ValueWord.
    point.setCallback([](TimelineContext& context) {
        gSeen.context = &context;
        return Vector3{1.0f, 2.0f, 3.0f};
    });
    const Vector3 result = point.evaluate(mTimeline, nullptr);
    EXPECT_EQ(result.y, 2.0f);
    EXPECT_EQ(gSeen.context, &mTimeline);
}

TEST_F(ContextTest, VariablesAreReadWithoutBeingCreated)
{
    BehaviorMemory* memory = getOrAddScriptMemory(mpHero);
    writeFloat(memory, hashFnv1a("count"), -12.5f);
    const float point[3] = {4.0f, 5.0f, 6.0f};
    // A point is stored as three floats in a row in one slot, which is the layout TypedVec3 reads
    // back.
    std::memcpy(memory->find(hashFnv1a("spot"), true), point, sizeof(point));

    TypedValue32 count;
    count.setVariable(hashFnv1a("count"), kScopeOwnerActor);
    EXPECT_EQ(count.evaluateFloatInTimeline(mTimeline, nullptr), -12.5f);

    TypedVec3 spot;
    spot.setVariable(hashFnv1a("spot"), kScopeOwnerActor);
    const Vector3 read = spot.evaluate(mTimeline, nullptr);
    EXPECT_EQ(read.x, 4.0f);
    EXPECT_EQ(read.z, 6.0f);

    TypedValue32 missing;
    missing.setVariable(hashFnv1a("absent"), kScopeOwnerActor);
    // Reading an absent key must give 0 and leave the table as it was. The count before and after
    // shows that no slot was added.
    const uint32_t before = memory->count();
    EXPECT_EQ(missing.evaluateFloatInTimeline(mTimeline, nullptr), 0.0f);
    EXPECT_EQ(memory->count(), before);

    // The grunt's memory through the ability's target (scope 12).
    writeFloat(getOrAddScriptMemory(mpGrunt), hashFnv1a("count"), 7.5f);
    // The key "count" now exists in both memories, -12.5 for the hero and 7.5 for the grunt, so
    // the result tells which actor was read.
    mpAbility->setTargetActor(WeakHandle(mpGrunt));
    TypedValue32 target;
    target.setVariable(hashFnv1a("count"), kScopeTargetActor);
    EXPECT_EQ(target.evaluateFloatInTimeline(mTimeline, nullptr), 7.5f);

    // No memory in the scope: 0.
    TypedValue32 none;
    // A timeline context does not resolve the selected actor scope, so the value is 0 although the
    // key exists on both actors.
    none.setVariable(hashFnv1a("count"), kScopeSelectedActor);
    EXPECT_EQ(none.evaluateFloatInTimeline(mTimeline, nullptr), 0.0f);
}

// --- Memory scopes ----------------------------------------------------------

struct ScopeCase {
    uint8_t scope;
    // Null means that the scope resolves to no memory in this context.
    BehaviorMemory* expected;
};

TEST_F(ContextTest, TimelineScopesTable)
{
    // Asking for the ability's memory here is what makes it exist. Resolving a scope does not
    // create it, as ScopesWithoutComponentsGiveNoMemory shows.
    BehaviorMemory* ability = mpAbility->getScriptMemory();
    BehaviorMemory* level = spawnLevel();
    BehaviorMemory* owner = getOrAddScriptMemory(mpHero);
    BehaviorMemory* target = getOrAddScriptMemory(mpGrunt);
    ASSERT_NE(level, nullptr);
    // Scope 12 goes through the ability's target, so it has to be set before the table is checked.
    mpAbility->setTargetActor(WeakHandle(mpGrunt));
    // Scopes 2, 10 and 15 are null here but resolve in a script context, whose table follows
    // below.
    const ScopeCase cases[] = {
        {0, nullptr},      {1, ability}, {2, nullptr}, {3, level},     {7, nullptr},  {10, nullptr},
        {11, owner},       {12, target}, {15, nullptr}, {17, nullptr}, {255, nullptr},
    };
    for (const ScopeCase& c : cases) {
        SCOPED_TRACE(int(c.scope));
        EXPECT_EQ(mTimeline.resolveVariables(c.scope), c.expected);
    }
}

TEST_F(ContextTest, ScriptScopesTable)
{
    CBuff* buff = addBuff(0);
    ASSERT_NE(buff, nullptr);
    BehaviorMemory* level = spawnLevel();
    BehaviorMemory* team = spawnTeam(kGruntTeam);
    BehaviorMemory* grunt = getOrAddScriptMemory(mpGrunt);
    // The hero and the ability get memories too, so null for scopes 11 and 1 means that a script
    // does not serve them, not that there was nothing to find.
    getOrAddScriptMemory(mpHero);
    mpAbility->getScriptMemory();
    ASSERT_NE(team, nullptr);

    EvalContext script;
    script.init(buff);
    // Order matters: scopes 10 and 15 use the first selected actor, so they give the grunt and its
    // team even though the hero is selected as well.
    script.mSelection.add(mpGrunt);
    script.mSelection.add(mpHero);
    const ScopeCase cases[] = {
        {0, nullptr},  {1, nullptr},  {2, &buff->mVariables}, {3, level},      {7, nullptr},  {10, team},
        {11, nullptr}, {12, nullptr}, {15, grunt},            {17, nullptr}, {255, nullptr},
    };
    for (const ScopeCase& c : cases) {
        SCOPED_TRACE(int(c.scope));
        EXPECT_EQ(script.resolveVariables(c.scope), c.expected);
    }

    // A kind-6 value reads through the scope.
    writeInt(grunt, hashFnv1a("hits"), -42);
    TypedValue32 hits;
    hits.setVariable(hashFnv1a("hits"), kScopeSelectedActor);
    EXPECT_EQ(hits.evaluateInt(script, nullptr), -42);
    // The same key through another scope gives 0, because the number was written to the grunt's
    // memory alone.
    hits.setVariable(hashFnv1a("hits"), kScopeOwnerVariables);
    EXPECT_EQ(hits.evaluateInt(script, nullptr), 0);
}

TEST_F(ContextTest, SelectionScopesNeedASelectedActor)
{
    // The team and the grunt have their memories, so null below can come only from the empty
    // selection.
    spawnTeam(kGruntTeam);
    getOrAddScriptMemory(mpGrunt);
    EvalContext script;
    script.init(addBuff(0));
    EXPECT_EQ(script.resolveVariables(kScopeSelectedTeam), nullptr);
    EXPECT_EQ(script.resolveVariables(kScopeSelectedActor), nullptr);

    // An actor without a team, or of a team without a component.
    mpHero->mTeam = CActor::kNoTeam;
    // The hero is now selected, which rules out the empty selection as the reason for the nulls
    // that follow.
    script.mSelection.add(mpHero);
    EXPECT_EQ(script.resolveVariables(kScopeSelectedTeam), nullptr);
    EXPECT_EQ(script.resolveVariables(kScopeSelectedActor), nullptr); // the hero has no memory
    // A team number for which no team component was spawned.
    mpHero->mTeam = 9;
    EXPECT_EQ(script.resolveVariables(kScopeSelectedTeam), nullptr);
}

TEST_F(ContextTest, ScopesWithoutComponentsGiveNoMemory)
{
    // Nothing made yet: no level, no memories, no target.
    for (uint8_t scope : {1, 3, 11, 12})
        EXPECT_EQ(mTimeline.resolveVariables(scope), nullptr) << int(scope);

    // A target that died is cleared as it is read.
    getOrAddScriptMemory(mpGrunt);
    // The ability holds a weak handle, so the target does not keep the grunt alive.
    mpAbility->setTargetActor(WeakHandle(mpGrunt));
    freeComponentNow(mpGrunt);
    // The component is gone, so the fixture's pointer must not be used any more.
    mpGrunt = nullptr;
    EXPECT_EQ(mTimeline.resolveVariables(kScopeTargetActor), nullptr);
    // Resolving the scope has a side effect: it found the handle dead and cleared it on the
    // ability.
    EXPECT_EQ(mpAbility->mTarget.target(), nullptr);

    // A context without init has no ability. Its getters must still answer, with null or kNoTeam.
    TimelineContext empty;
    EXPECT_EQ(empty.resolveVariables(kScopeAbility), nullptr);
    EXPECT_EQ(empty.getOwnerActor(), nullptr);
    EXPECT_EQ(empty.getOwnerTeam(), CActor::kNoTeam);
}

// --- Target sets -------------------------------------------------------------

std::vector<CActor*> actorsOf(const ActorSelection& selection)
{
    std::vector<CActor*> actors;
    for (uint32_t i = 0; i < selection.count(); ++i) {
        // Resolves a local copy of the handle, so the const selection is left as it is. The order
        // is kept, and the comparisons in the tests check it.
        WeakHandle handle = selection.handleIndex(i);
        actors.push_back(componentAs<CActor>(handle.resolve()));
    }
    return actors;
}

TEST_F(ContextTest, TimelineTargetSets)
{
    // The grunt is added before the hero, and set 1 must return them in that order. Set 2 is the
    // owner and set 3 the target.
    mpAbility->addSelectedActor(mpGrunt);
    mpAbility->addSelectedActor(mpHero);
    mpAbility->setTargetActor(WeakHandle(mpGrunt));
    struct Case {
        uint8_t set;
        std::vector<CActor*> expected;
    };
    const Case cases[] = {
        {0, {}}, {1, {mpGrunt, mpHero}}, {2, {mpHero}}, {3, {mpGrunt}}, {4, {}}, {200, {}},
    };
    ActorSelection out;
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.set));
        out.add(mpHero); // cleared first
        // The timeline fills the caller's selection and returns it for each set in the table,
        // unknown ones included, which come back empty.
        EXPECT_EQ(&mTimeline.collectTargets(c.set, out), &out);
        EXPECT_EQ(actorsOf(out), c.expected);
    }
}

TEST_F(ContextTest, ScriptTargetSets)
{
    // The grunt is the buff's source while the hero bears it, so the owner and source sets give
    // different actors.
    CBuff* buff = addBuff(getWorldId(mpGrunt));
    EvalContext script;
    script.init(buff);
    script.mSelection.add(mpGrunt);

    ActorSelection out;
    // Leftover content, to show that asking for no targets empties the selection.
    out.add(mpGrunt);
    ActorSelection* none = script.collectTargets(kTargetsNone, out);
    EXPECT_EQ(none, &out);
    EXPECT_EQ(out.count(), 0u);

    // Set 1 is the context's own selection, not a copy.
    EXPECT_EQ(script.collectTargets(kTargetsSelection, out), &script.mSelection);

    EXPECT_EQ(actorsOf(*script.collectTargets(kTargetsOwner, out)), std::vector<CActor*>{mpHero});
    EXPECT_EQ(actorsOf(*script.collectTargets(kTargetsSource, out)), std::vector<CActor*>{mpGrunt});
    // Unknown sets give null here, unlike in a timeline context, so a caller has to check the
    // pointer before using it.
    EXPECT_EQ(script.collectTargets(4, out), nullptr);
    EXPECT_EQ(script.collectTargets(99, out), nullptr);

    // A buff without a source: an empty set 3.
    EvalContext sourceless;
    sourceless.init(addBuff(0));
    ActorSelection* source = sourceless.collectTargets(kTargetsSource, out);
    // A known set without an actor is an empty selection and not null.
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->count(), 0u);
}

// --- Buff sources and abilities -------------------------------------------

TEST_F(ContextTest, BuffSourceActorsAndTheirTeams)
{
    struct Case {
        const char* name;
        uint64_t source;
        CActor* expected;
        // -1 is the answer when no source actor can be found.
        int32_t team;
    };
    const Case cases[] = {
        {"none", 0, nullptr, -1},
        {"the bearer itself", getWorldId(mpHero), mpHero, kHeroTeam},
        {"another actor", getWorldId(mpGrunt), mpGrunt, kGruntTeam},
        {"an unknown id", 0xfff123, nullptr, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round adds one more buff to the same hero; the checks use the new buff directly, so
        // the earlier ones do not matter.
        CBuff* buff = addBuff(c.source);
        ASSERT_NE(buff, nullptr);
        EXPECT_EQ(findBuffSourceActor(buff), c.expected);
        EvalContext script;
        script.init(buff);
        EXPECT_EQ(getBuffSourceTeam(script), c.team);
    }
    // Null is a valid argument here, and so is a context without an owner below.
    EXPECT_EQ(findBuffSourceActor(nullptr), nullptr);
    EvalContext ownerless;
    ownerless.init(nullptr);
    EXPECT_EQ(getBuffSourceTeam(ownerless), -1);
}

TEST_F(ContextTest, AbilitiesOfActors)
{
    // Abilities are looked up by the hash of their name, not by the text.
    const uint32_t strike = hashFnv1a("Strike");
    EXPECT_EQ(findAbilityOfActor(strike, mpHero), mpAbility);
    EXPECT_EQ(findAbilityDefinitionOfActor(strike, mpHero), mpAbility->mpDefinition);
    EXPECT_NE(mpAbility->mpDefinition, nullptr);
    // The slot comes back as the hash of its name too, and 0 means that the ability was not found.
    EXPECT_EQ(findAbilitySlotOfActor(strike, mpHero), hashFnv1a("Primary"));

    EXPECT_EQ(findAbilityOfActor(hashFnv1a("Missing"), mpHero), nullptr);
    EXPECT_EQ(findAbilityDefinitionOfActor(hashFnv1a("Missing"), mpHero), nullptr);
    EXPECT_EQ(findAbilitySlotOfActor(hashFnv1a("Missing"), mpHero), 0u);
    // The grunt exists but was described without abilities; a null actor gives the same answer.
    EXPECT_EQ(findAbilityOfActor(strike, mpGrunt), nullptr);
    EXPECT_EQ(findAbilityOfActor(strike, nullptr), nullptr);
    EXPECT_EQ(findAbilitySlotOfActor(strike, nullptr), 0u);
}

// --- Contexts ---------------------------------------------------------------

TEST_F(ContextTest, TimelineContextReadsItsAbility)
{
    mpAbility->setSourceActorGuid(getWorldId(mpHero));
    // Runs init again on the fixture's context, so the delta changes from 0.016 to 0.5.
    mTimeline.init(mpAbility, 0.5f);
    EXPECT_EQ(mTimeline.mDelta, 0.5f);
    EXPECT_EQ(mTimeline.getOwnerActor(), mpHero);
    EXPECT_EQ(mTimeline.getOwnerTeam(), kHeroTeam);
    EXPECT_EQ(mTimeline.getAuthorityActorId(), getWorldId(mpHero));
    mpAbility->addSelectedActor(mpGrunt);
    // The actor was selected after init and is counted all the same, so the context reads the
    // ability's current selection and keeps no copy from init.
    EXPECT_EQ(mTimeline.getSelectedCount(), 1u);
    EXPECT_EQ(mTimeline.getSelectedActor(0), mpGrunt);
    // An index past the end gives null.
    EXPECT_EQ(mTimeline.getSelectedActor(1), nullptr);
    // Not a networked non-host: the world may be changed either way.
    EXPECT_FALSE(mTimeline.mbSimulates);
    EXPECT_TRUE(mTimeline.mayChangeWorld());
}

TEST_F(ContextTest, AuthorityDecidesWhetherANetworkedPeerMayChangeTheWorld)
{
    CBuff* buff = addBuff(0);
    EvalContext script;
    script.init(buff);
    // Until setAuthorityActor is called, the authority is the buff itself.
    EXPECT_EQ(script.getAuthorityActorId(), getWorldId(buff));
    EXPECT_EQ(script.getBearer(), mpHero);
    EXPECT_EQ(script.getOwnerBuff(), buff);

    // From here on the peer is networked but neither server nor client, so it may not simulate or
    // change the world for the hero.
    setNetworkedSession(true);
    script.setAuthorityActor(getWorldId(mpHero));
    EXPECT_FALSE(script.simulates());
    EXPECT_FALSE(script.mayChangeWorld());
    setServer(true);
    setClient(true); // the host simulates everything
    // The authority is set again after the roles change, so both checks below see the new roles.
    script.setAuthorityActor(getWorldId(mpHero));
    EXPECT_TRUE(script.simulates());
    EXPECT_TRUE(script.mayChangeWorld());
    // The setting is not part of the fixture, so it is switched off by hand. Failed EXPECT checks
    // do not leave the test, so this line is still reached.
    setNetworkedSession(false);

    // An owner that is no buff: its actor carries it.
    EvalContext abilityScript;
    // With an ability as owner the bearer is found through the actor that has it, and there is no
    // buff to return.
    abilityScript.init(mpAbility);
    EXPECT_EQ(abilityScript.getBearer(), mpHero);
    EXPECT_EQ(abilityScript.getOwnerBuff(), nullptr);
}

// --- Standard providers -------------------------------------------------------

TEST_F(ContextTest, DirectionProviders)
{
    // Directions are on the ground plane: x is the world's x and y is the world's z.
    Vector2 direction{};
    mpAbility->setTargetPosition({0.0f, 5.0f, 0.0f}); // straight above the owner
    // The height is ignored, which leaves a distance of 0 and no direction to normalise. The
    // provider then gives (1, 0).
    directionToTargetLocation(mTimeline, &direction);
    EXPECT_EQ(direction.x, 1.0f);
    EXPECT_EQ(direction.y, 0.0f);

    // (-6, 8) has length 10, so the unit direction is (-0.6, 0.8).
    mpAbility->setTargetPosition({-6.0f, 0.0f, 8.0f});
    directionToTargetLocation(mTimeline, &direction);
    EXPECT_NEAR(direction.x, -0.6f, 1e-6f);
    EXPECT_NEAR(direction.y, 0.8f, 1e-6f);

    ownerForward(mTimeline, &direction);
    EXPECT_NEAR(direction.x, 0.0f, 1e-6f);
    EXPECT_NEAR(direction.y, 1.0f, 1e-6f);
    ownerBackward(mTimeline, &direction);
    EXPECT_NEAR(direction.y, -1.0f, 1e-6f);

    directionToActor(mTimeline, mpGrunt, &direction);
    EXPECT_NEAR(direction.x, 0.6f, 1e-6f);
    EXPECT_NEAR(direction.y, 0.8f, 1e-6f);
    // The owner's direction to itself has no length either, and again gives x = 1.
    directionToActor(mTimeline, mpHero, &direction);
    EXPECT_EQ(direction.x, 1.0f);
    directionToActor(mTimeline, nullptr, &direction);
    EXPECT_EQ(direction.x, 1.0f);
}

TEST_F(ContextTest, TargetPointProviderFollowsTheTargetingMode)
{
    // The start value lies on none of the expected points, so a provider that writes nothing is
    // noticed.
    Vector3 point{-1.0f, -1.0f, -1.0f};
    // Mode 0 with one selected actor: its position.
    mpAbility->addSelectedActor(mpGrunt);
    targetPointProvider(mTimeline, &point);
    EXPECT_EQ(point.x, 3.0f);
    EXPECT_EQ(point.z, 4.0f);
    // Two selected: the owner's position.
    mpAbility->addSelectedActor(mpHero);
    targetPointProvider(mTimeline, &point);
    EXPECT_EQ(point.x, 0.0f);
    EXPECT_EQ(point.z, 0.0f);
    // Modes 1 and 2: the target location.
    mpAbility->setTargetPosition({9.0f, 1.0f, 2.0f});
    // Both actors are still selected, yet setting a target position is enough to make the provider
    // use that location.
    targetPointProvider(mTimeline, &point);
    EXPECT_EQ(point.x, 9.0f);
    EXPECT_EQ(point.y, 1.0f);
    // Replaces the mode bits and keeps the ability's other flags.
    mpAbility->mFlags = (mpAbility->mFlags & ~CAbility::kTargetModeMask) | 1u;
    targetPointProvider(mTimeline, &point);
    EXPECT_EQ(point.z, 2.0f);
    // Any other mode writes nothing.
    mpAbility->mFlags = (mpAbility->mFlags & ~CAbility::kTargetModeMask) | 5u;
    // Reset, because the earlier calls left the target location here and an unchanged point could
    // not be told from a written one.
    point = {-1.0f, -1.0f, -1.0f};
    targetPointProvider(mTimeline, &point);
    EXPECT_EQ(point.x, -1.0f);
}

TEST_F(ContextTest, TeleportProviders)
{
    TeleportProviders record;
    setTeleportProviders(record);
    // The record holds plain function pointers, so comparing addresses shows which provider was
    // put in which place.
    EXPECT_EQ(record.mpPosition, &reachableTargetPoint);
    EXPECT_EQ(record.mpDirection, &pointShortOfTarget);

    mpAbility->setTargetPosition({10.0f, 0.0f, 10.0f});
    Vector2 point{};
    // The point lies one unit before the target, against the hero's facing: (10, 10) - (0, 1) =
    // (10, 9).
    pointShortOfTarget(mTimeline, mpHero, mpGrunt, &point); // the hero faces +z
    EXPECT_NEAR(point.x, 10.0f, 1e-6f);
    EXPECT_NEAR(point.y, 9.0f, 1e-6f);
    // Without the first actor the step back is along x: 10 - 1 = 9.
    pointShortOfTarget(mTimeline, nullptr, mpGrunt, &point);
    EXPECT_NEAR(point.x, 9.0f, 1e-6f);

    // Without a navigation mesh the owner can reach only where it stands.
    reachableTargetPoint(mTimeline, mpGrunt, mpHero, &point);
    // This is the grunt's own position (3, 0, 4) as x and z, not the target at (10, 10).
    EXPECT_EQ(point.x, 3.0f);
    EXPECT_EQ(point.y, 4.0f);
}

} // namespace
} // namespace Kiv::Gameplay
