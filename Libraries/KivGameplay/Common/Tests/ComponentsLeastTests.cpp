// The least gameplay components, in small scenes built through the
// archetypes.
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Components/ComponentType.h"
#include "KivBase/Components/GameplayWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivBase/World/WorldFrame.h"
#include "KivBase/World/WorldSetup.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CActorSet.h"
#include "KivGameplay/Common/Buffs/BuffEvents.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CCombatable.h"
#include "KivGameplay/Common/Components/CFacingOverride.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/CNavAgent.h"
#include "KivGameplay/Common/Components/CQueuedAbility.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/CTeam.h"
#include "KivGameplay/Common/Components/CTimer.h"
#include "KivGameplay/Common/Components/CUpdateDelegate.h"
#include "KivGameplay/Common/Components/CVisibility.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/Direction.h"
#include "KivGameplay/Common/Components/LocalEventTable.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/Tests/FloorNavMesh.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/LogCapture.h"
#include "Testing/RecordingPacketSink.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;
using Kiv::Math::Matrix4;
using Kiv::Math::Vector3;
using Kiv::Testing::ActorScene;
using Kiv::Testing::TestActor;

namespace {

// The comparisons are EXPECT, so one wrong axis does not hide the other two and the test runs on.
// The default tolerance only covers float rounding; a result that comes from walking a path needs
// a wider one, as the agent's facing with 0.05.
void expectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

Vector3 row(const Matrix4& m, int index) { return {m.m[index * 4], m.m[index * 4 + 1], m.m[index * 4 + 2]}; }

// The lookups for abilities, locators, buffs and definitions take a hash and not a string, so a
// test must hash the same spelling the definition uses. A misspelt name shows up as a lookup that
// finds nothing, not as a compile error.
uint32_t hash(const char* name) { return Kiv::Base::hashFnv1a(name); }

// Abilities with two charges stay ready after one use.
Kiv::Testing::TestAbility twoCharges(const char* name, const char* key)
{
    Kiv::Testing::TestAbility ability(name, key);
    ability.maxCharges = 2.0f;
    return ability;
}

// The tests depend on these values. The locator one unit above the origin gives the aim point (0,
// 1, 10) for a target standing at (0, 0, 10), and the key names are what the activation and
// binding tests look up by hash.
const TestActor kHero{
    "Hero",
    0.5f,
    {{"CenterBody", {}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}}},
    {twoCharges("Slash", "Primary"), twoCharges("Dash", "Secondary"), {"Block", ""}},
    "",
};

// A scene with standard actors of kHero.
class ComponentScene : public ::testing::Test {
protected:
    // The check is EXPECT because a gtest ASSERT can only stand in a function that returns void. A
    // failed spawn therefore comes back as null, and a caller that goes on to use the actor should
    // assert on it.
    CActor* spawn(const Vector3& position = {0.0f, 0.0f, 0.0f})
    {
        CActor* actor = mScene.spawnStandard("Hero", position);
        EXPECT_NE(actor, nullptr);
        return actor;
    }
    // T must have its own sTypeIndex. The cast is unchecked and holds because the component is
    // created from that same index; a null result passes through as null. The new child goes to
    // the front of the parent's list, which decides what findChild returns next.
    template <class T>
    T* add(Component* parent)
    {
        return static_cast<T*>(createComponent(parent, T::sTypeIndex));
    }

    // gtest builds a new fixture object for each test, so this scene is made before SetUp and goes
    // after TearDown. Actors and components from one test are not there in the next, unlike the
    // global logs below, which have to be cleared.
    ActorScene mScene{{kHero}};
};

// Component messages seen by a probe handler, as (hash, argument).
struct SeenMessage {
    uint32_t mHash;
    Component* mpReceiver;
    void* mpArgument;
};
// A message handler is a plain function pointer with no context of its own, so what it saw has to
// go into a global. It outlives the tests: whoever reads it must clear it first, as AbilityScene
// does in SetUp.
std::vector<SeenMessage> gMessages;

// Exactly one variadic argument is read, as a pointer. The probe may therefore only be registered
// for messages sent with a pointer as their first argument; with none, or with another type,
// va_arg is undefined behaviour.
void probeMessage(Component* component, uint32_t hash, ...)
{
    va_list arguments;
    va_start(arguments, hash);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    gMessages.push_back({hash, component, argument});
}

// Lets a type of the running world receive the message (in place of its
// own handler of the message, when it has one).
void listenOn(uint32_t typeIndex, uint32_t hash)
{
    // The type is looked up in the running world, so the scene must exist before this is called. A
    // failed ASSERT here leaves only this function and not the test that called it.
    ComponentType* type = getComponentType(typeIndex);
    ASSERT_NE(type, nullptr);
    // A handler the type registered for the hash gives way to the probe.
    for (uint32_t i = 0; i < type->mMessageHandlerCount; ++i) {
        // Replacing in place and returning keeps one entry per hash. A second entry appended for
        // the same hash would leave the outcome to whichever of the two the dispatcher reaches.
        if (type->mMessageHandlers[i].mHash == hash) {
            type->mMessageHandlers[i].mpHandler = &probeMessage;
            return;
        }
    }
    type->mMessageHandlers[type->mMessageHandlerCount++] = {hash, &probeMessage};
}

} // namespace

// ---------------------------------------------------------------- memory

TEST(BehaviorMemory, FindCreatesAppendsAndReportsWhatItCreated)
{
    ScriptMemoryTable memory;
    // It starts as true so that the first miss proves something: find has to write false even when
    // it returns null. The same flag is then reused for a creation, a hit and the refused key.
    bool created = true;
    EXPECT_EQ(memory.find(0x10, false, &created), nullptr);
    EXPECT_FALSE(created);
    void* first = memory.find(0x10, true, &created);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(created);
    // Fifteen letters and the terminator make 16 bytes, which is exactly the value size checked
    // below. A longer value would write past the entry.
    std::memcpy(first, "abcdefghijklmno", 16);
    EXPECT_EQ(memory.find(0x10, true, &created), first);
    EXPECT_FALSE(created);
    EXPECT_EQ(memory.find(0x10, false), first);
    EXPECT_EQ(memory.valueSize(), 16u);
    // Values are handed out as raw memory and cast by the user, so they must be aligned for 8-byte
    // types such as pointers and 64-bit integers.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % 8, 0u);
    // Key 0 is never a live key.
    EXPECT_EQ(memory.find(0, true, &created), nullptr);
    EXPECT_FALSE(created);
    EXPECT_EQ(memory.count(), 1u);
}

// Removal fills the gap with the last entry in place of shifting the rest. Keys 1, 2, 3 without 1
// become 3, 2: the order is no longer that of insertion, and a loop that removes by index must
// look at the same index again.
TEST(BehaviorMemory, RemoveMovesTheLastEntryIntoTheHole)
{
    ScriptMemoryTable memory;
    for (uint32_t key : {1u, 2u, 3u})
        *static_cast<uint32_t*>(memory.find(key, true)) = key * 100;
    // An absent key answers false and takes nothing away: after this call and the removal of key
    // 1, two of the three entries are left.
    EXPECT_FALSE(memory.remove(9));
    EXPECT_TRUE(memory.remove(1));
    EXPECT_EQ(memory.count(), 2u);
    EXPECT_EQ(memory.keyAt(0), 3u);
    EXPECT_EQ(memory.keyAt(1), 2u);
    EXPECT_EQ(*static_cast<uint32_t*>(memory.find(3, false)), 300u);
    const BehaviorMemory::List list = memory.list();
    ASSERT_EQ(list.mCount, 2u);
    EXPECT_EQ(list.mEntries[0].mKey, 3u);
    EXPECT_EQ(list.mEntries[0].mpValue, memory.find(3, false));
    EXPECT_EQ(list.mEntries[1].mKey, 2u);
}

// The keys used here tie the test to the capacity: 5 and 24 must lie within it and 100 outside it.
// The capture has to exist before the failing find, or the line about key 0x00000064, which is
// 100, would not be in it.
TEST(BehaviorMemory, AFullTableAnswersNullToFindWithCreate)
{
    Kiv::Testing::LogCapture log;
    ScriptMemoryTable memory;
    for (uint32_t key = 1; key <= ScriptMemoryTable::kCapacity; ++key)
        ASSERT_NE(memory.find(key, true), nullptr);
    bool created = true;
    // When the table is full, find returns null even though creation was asked for, so each caller
    // that creates must be ready for null. The flag goes to false again and the count stays at the
    // capacity.
    EXPECT_EQ(memory.find(100, true, &created), nullptr);
    EXPECT_FALSE(created);
    EXPECT_EQ(memory.count(), ScriptMemoryTable::kCapacity);
    EXPECT_TRUE(log.contains("key 0x00000064"));
    // Existing keys are still found, and a removal makes room again.
    EXPECT_NE(memory.find(24, true), nullptr);
    EXPECT_TRUE(memory.remove(5));
    EXPECT_NE(memory.find(100, true), nullptr);
}

// ---------------------------------------------------------------- actor

TEST(CActorTransform, FacingGivesAnUprightFrame)
{
    // The last three members are the expected rows 0 to 2 of the transform, with the scale already
    // in them. For forward (3, 4, 0) and scale 2, dropping y leaves (3, 0, 0), which becomes unit
    // x and then (2, 0, 0); right is up cross that, (0, 0, -1), doubled to (0, 0, -2).
    struct Case {
        Vector3 forward;
        float scale;
        Vector3 right, up, level;
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 1.0f}, 1.0f, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}},
        {{3.0f, 4.0f, 0.0f}, 2.0f, {0.0f, 0.0f, -2.0f}, {0.0f, 2.0f, 0.0f}, {2.0f, 0.0f, 0.0f}},
        {{0.0f, 1.0f, 0.0f}, 1.0f, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}, // straight up
        {{0.0f, 0.0f, 0.0f}, 1.0f, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}, // no direction
        {{-1.0f, 0.0f, -1.0f}, 1.0f, {-0.70710677f, 0.0f, 0.70710677f}, {0.0f, 1.0f, 0.0f},
         {-0.70710677f, 0.0f, -0.70710677f}},
    };
    ActorScene scene({kHero});
    CActor* actor = scene.spawnStandard("Hero");
    ASSERT_NE(actor, nullptr);
    for (const Case& test : cases) {
        // The scale must be set before the call, because setTransformFromFacing multiplies it into
        // the axes it writes. Set afterwards, it would leave the rows at the scale of the case
        // before.
        actor->mScale = test.scale;
        actor->setTransformFromFacing({1.0f, 2.0f, 3.0f}, test.forward);
        expectNear(row(actor->mTransform, 0), test.right);
        expectNear(row(actor->mTransform, 1), test.up);
        expectNear(row(actor->mTransform, 2), test.level);
        expectNear(actor->getPosition(), {1.0f, 2.0f, 3.0f});
        // The fourth column has to stay that of an affine matrix, 0 beside the axes and 1 beside
        // the translation, whatever the scale.
        EXPECT_EQ(actor->mTransform.m[3], 0.0f);
        EXPECT_EQ(actor->mTransform.m[15], 1.0f);
    }
}

// The walk starts at the component itself, so an actor finds itself. From an ability it takes two
// steps, through the ability set to the actor. A timer under a level has no actor above it and
// gives null, as does a null start.
TEST_F(ComponentScene, FindActorWalksUpToTheActor)
{
    CActor* actor = spawn();
    auto* abilities = findChild<CAbilitySet>(actor);
    ASSERT_NE(abilities, nullptr);
    CAbility* slash = abilities->findChildAbility(hash("Slash"));
    ASSERT_NE(slash, nullptr);
    EXPECT_EQ(findActor(slash), actor);
    EXPECT_EQ(findActor(abilities), actor);
    EXPECT_EQ(findActor(actor), actor);
    Component* level = spawnComponent(CLevel::sTypeIndex, nullptr);
    EXPECT_EQ(findActor(add<CTimer>(level)), nullptr);
    EXPECT_EQ(findActor(nullptr), nullptr);
}

// The child lookups keep answers between calls: each change of the child
// list must show in the next answer.
TEST_F(ComponentScene, ChildLookupsFollowEveryChangeOfTheChildList)
{
    CActor* actor = spawn();
    ASSERT_NE(actor, nullptr);
    // Asking while there is no timer matters: if the answer "none" is kept, adding the first timer
    // must throw it away. The same holds for the list lookup two lines below.
    EXPECT_EQ(findChild<CTimer>(actor), nullptr);
    Component* found[8] = {};
    EXPECT_EQ(childrenOfType(actor, CTimer::sTypeIndex, found, 8), 0u);

    auto* older = add<CTimer>(actor);
    EXPECT_EQ(findChild<CTimer>(actor), older);
    auto* newer = add<CTimer>(actor); // children go in at the front
    EXPECT_EQ(findChild<CTimer>(actor), newer);
    ASSERT_EQ(childrenOfType(actor, CTimer::sTypeIndex, found, 8), 2u);
    EXPECT_EQ(found[0], newer);
    EXPECT_EQ(found[1], older);

    // Two ways of removal are tried, detachAndFree here and freeComponentNow below. Each must drop
    // the kept answers on its own, or the lookup would return a pointer to a freed timer.
    detachAndFree(newer);
    EXPECT_EQ(findChild<CTimer>(actor), older);
    ASSERT_EQ(childrenOfType(actor, CTimer::sTypeIndex, found, 8), 1u);
    EXPECT_EQ(found[0], older);
    freeComponentNow(older);
    EXPECT_EQ(findChild<CTimer>(actor), nullptr);
    EXPECT_EQ(childrenOfType(actor, CTimer::sTypeIndex, found, 8), 0u);

    // More than the caller takes: the first ones in child order, and the
    // count of all, the same on a second call.
    std::vector<Component*> timers;
    // Inserting at the front of the vector mirrors how children are linked, so timers[i] is the
    // child at position i and the checks below can compare by index.
    for (int i = 0; i < 6; ++i)
        timers.insert(timers.begin(), add<CTimer>(actor));
    // The second round repeats the same question, so it can be served from what the first one
    // kept. It must still report all six and not only the three that fitted.
    for (int call = 0; call < 2; ++call) {
        Component* first[3] = {};
        // The return value is the full number of matches, 6, and not the number written, 3. A
        // caller that loops up to the result has to limit it to the size of its array.
        ASSERT_EQ(childrenOfType(actor, CTimer::sTypeIndex, first, 3), 6u);
        EXPECT_EQ(first[0], timers[0]);
        EXPECT_EQ(first[2], timers[2]);
    }
    // A child moved to another parent leaves this one's answers.
    CActor* other = spawn();
    // Adding a child that already has a parent takes it out of the old list. Both parents change,
    // so both must answer anew: five timers are left here and the moved one is found under the
    // other actor.
    addChild(other, timers[0]);
    EXPECT_EQ(findChild<CTimer>(actor), timers[1]);
    EXPECT_EQ(findChild<CTimer>(other), timers[0]);
    EXPECT_EQ(childrenOfType(actor, CTimer::sTypeIndex, found, 8), 5u);

    // A parent freed with its children: whatever comes in its place starts
    // without them.
    Component* level = spawnComponent(CLevel::sTypeIndex, nullptr);
    add<CTimer>(level);
    ASSERT_NE(findChild<CTimer>(level), nullptr);
    // The timer goes with the level. If the new level takes over the same slot or address, an
    // answer kept under either would hand out the freed timer.
    freeComponentNow(level);
    Component* again = spawnComponent(CLevel::sTypeIndex, nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(findChild<CTimer>(again), nullptr);
    EXPECT_EQ(childrenOfType(again, CTimer::sTypeIndex, found, 8), 0u);
}

// The id lookup may answer from an earlier find, so the test asks twice before each change and
// then makes that answer stale: first by freeing the actor, later by writing an id over another.
// The class is part of the question too, and an actor's id asked for as a CShot gives null.
TEST_F(ComponentScene, FindByWorldIdFollowsFreesAndRewrittenIds)
{
    CActor* first = spawn();
    const uint64_t firstId = getWorldId(first);
    ASSERT_NE(firstId, 0u);
    EXPECT_EQ(findByWorldId<CActor>(firstId), first);
    EXPECT_EQ(findByWorldId<CActor>(firstId), first);
    freeComponentNow(first);
    EXPECT_EQ(findByWorldId<CActor>(firstId), nullptr);
    CActor* second = spawn();
    EXPECT_EQ(findByWorldId<CActor>(getWorldId(second)), second);
    EXPECT_EQ(findByWorldId<CActor>(firstId), nullptr);
    EXPECT_EQ(findByWorldId<CShot>(getWorldId(second)), nullptr); // another class

    // The id of the actor in the higher slot written over the other's, after
    // a find of it: the lower slot answers, as a scan of the slots finds it.
    CActor* third = spawn();
    GameplayWorld* world = getGameplayWorld();
    ASSERT_NE(world, nullptr);
    // Slot order is worked out and not assumed from the order of spawning, since the slot freed
    // above may be used again for a later actor.
    const bool secondLower = world->worldSlotOf(second) < world->worldSlotOf(third);
    CActor* lower = secondLower ? second : third;
    CActor* higher = secondLower ? third : second;
    const uint64_t higherId = getWorldId(higher);
    EXPECT_EQ(findByWorldId<CActor>(higherId), higher);
    // Two actors now carry the same id, and the higher one was the answer a moment ago. The lower
    // slot must win from here on, which fails if the rewrite does not drop the kept answer.
    setWorldId(world, uint32_t(world->worldSlotOf(lower)), higherId);
    EXPECT_EQ(findByWorldId<CActor>(higherId), lower);
}

// The list reader answers what the one-at-a-time reader answers for every
// kind of entry: actors in and out of slot order, components of other
// types (with tables and without), none.
TEST_F(ComponentScene, WorldFlagsOfAListReadAsOneAtATime)
{
    std::vector<CActor*> actors;
    for (uint64_t i = 0; i < 5; ++i) {
        actors.push_back(spawn());
        ASSERT_NE(actors.back(), nullptr);
        // Each actor gets a different bit above the lower 32 and a different small number in the
        // low bits. Actor 3 has bit 36 and 3 << 2 = 12. A reader that mixes up entries or cuts the
        // flags to 32 bits gives a value that differs from the single read.
        changeWorldFlags(actors.back(), (uint64_t(1) << (33 + i)) | (i << 2), true);
    }
    Component* level = spawnComponent(CLevel::sTypeIndex, nullptr);
    auto* timer = add<CTimer>(actors[0]);
    // The order makes the reader change component type between neighbours and return to actors
    // after a gap, with the actors out of slot order. A reader that works in runs of one type has
    // to start a new run in each of these places.
    const std::vector<const Component*> list = {actors[3], actors[0], nullptr,   level,
                                                timer,     actors[4], actors[1], actors[2]};
    // All bits are set beforehand, so an entry the reader skips is noticed. The null entry in
    // particular must be written as 0 and not left alone.
    std::vector<uint64_t> flags(list.size(), ~uint64_t(0));
    // A type change along the list and back, and a list of one.
    getWorldFlags(list.data(), uint32_t(list.size()), flags.data());
    for (size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(flags[i], getWorldFlags(list[i])) << "entry " << i;
    EXPECT_NE(flags[0] & (uint64_t(1) << 36), 0u);
    EXPECT_EQ(flags[2], 0u);
    uint64_t one = ~uint64_t(0);
    // Index 5 of the list is actors[4]. Starting in the middle with a count of one checks a run
    // with no neighbours; the call with count 0 below passes a null output, which must then not be
    // touched.
    getWorldFlags(list.data() + 5, 1, &one);
    EXPECT_EQ(one, getWorldFlags(actors[4]));
    getWorldFlags(list.data(), 0, nullptr);
}

TEST_F(ComponentScene, ActorSetChainsEightPerSetAndReadsGoneActorsAsNull)
{
    CActor* holder = spawn();
    auto* set = add<CActorSet>(holder);
    ASSERT_NE(set, nullptr);
    std::vector<CActor*> actors;
    // Seventeen is 8 + 8 + 1, the smallest number that needs a third set. The overflow hangs as a
    // child set under the full one, so index 9 is entry 1 of the second set and index 16 is entry
    // 0 of the third.
    for (int i = 0; i < 17; ++i) {
        actors.push_back(spawn());
        set->add(actors.back());
    }
    EXPECT_EQ(set->mCount, 8u);
    auto* second = findChild<CActorSet>(set);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->mCount, 8u);
    ASSERT_NE(findChild<CActorSet>(second), nullptr);
    EXPECT_EQ(findChild<CActorSet>(second)->mCount, 1u);
    EXPECT_EQ(set->getCount(), 17u);
    EXPECT_EQ(set->get(16), actors[16]);
    EXPECT_EQ(set->get(9), actors[9]);
    EXPECT_EQ(set->get(17), nullptr);

    // An actor that goes keeps its place in the count, so the indices of the actors behind it do
    // not shift. Reading it gives null and also clears the stored handle, which means a get can
    // change the set.
    freeComponentNow(actors[3]);
    EXPECT_EQ(set->get(3), nullptr);
    EXPECT_EQ(set->mEntries[3].target(), nullptr); // cleared
    EXPECT_EQ(set->getCount(), 17u);               // still counted

    // Clearing the first set also takes away the chain below it. The next add starts again at
    // index 0 of the first set.
    set->clear();
    EXPECT_EQ(set->getCount(), 0u);
    EXPECT_EQ(findChild<CActorSet>(set), nullptr);
    set->add(actors[0]);
    EXPECT_EQ(set->get(0), actors[0]);
}

// findScriptMemory only looks and leaves the actor as it is, while getOrAddScriptMemory creates on
// its first call and returns the same memory from then on. The count of used components confirms
// that the repeated call made no second one.
TEST_F(ComponentScene, ScriptMemoryIsMadeOnceOnDemand)
{
    CActor* actor = spawn();
    EXPECT_EQ(findScriptMemory(actor), nullptr);
    BehaviorMemory* memory = getOrAddScriptMemory(actor);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(getOrAddScriptMemory(actor), memory);
    EXPECT_EQ(findScriptMemory(actor), memory);
    EXPECT_EQ(getComponentTypeUsed(CScriptMemory::sTypeIndex), 1u);
}

// ---------------------------------------------------------------- abilities

namespace {

class AbilityScene : public ComponentScene {
protected:
    // The global message log is cleared before anything else, as it may still hold another test's
    // messages. A fatal failure in SetUp makes gtest skip the test body, so the tests can use
    // these four pointers without checking them.
    void SetUp() override
    {
        gMessages.clear();
        mpActor = spawn();
        ASSERT_NE(mpActor, nullptr);
        mpSet = findChild<CAbilitySet>(mpActor);
        ASSERT_NE(mpSet, nullptr);
        mpSlash = mpSet->findChildAbility(hash("Slash"));
        mpDash = mpSet->findChildAbility(hash("Dash"));
        ASSERT_TRUE(mpSlash && mpDash);
    }
    // The server and client roles are set through free functions and are not part of the scene.
    // gtest runs TearDown even after a failed assertion, so a test that made itself host does not
    // hand that role to the next one.
    void TearDown() override
    {
        setServer(false);
        setClient(false);
    }

    // These four pointers are borrowed: the components belong to the world and go with the scene.
    // The abilities are children of mpSet, which is itself a child of mpActor.
    CActor* mpActor = nullptr;
    CAbilitySet* mpSet = nullptr;
    CAbility* mpSlash = nullptr;
    CAbility* mpDash = nullptr;
};

} // namespace

// Bit t of allowed[s] says that state s may change to state t. 0x2c for state 1 has bits 2, 3 and
// 5, so from 1 those three are open and a change to 0, 1 or 4 leaves it at 1.
TEST_F(AbilityScene, StateChangesFollowTheTable)
{
    // From each state, the states that may follow.
    const uint32_t allowed[6] = {0x22, 0x2c, 0x32, 0x22, 0x2a, 0x0a};
    for (uint32_t from = 1; from < 6; ++from) {
        for (uint32_t to = 0; to < 6; ++to) {
            // Each pair starts with a fresh ability, as a refused or accepted change would
            // otherwise carry over into the next. It is freed at once, so the 30 rounds do not
            // pile up abilities in the pool and the set.
            CAbility* ability = add<CAbility>(mpSet);
            ASSERT_NE(ability, nullptr);
            EXPECT_EQ(ability->getStateId(), uint32_t(CAbility::kStateCreated));
            // Reach `from` through allowed steps.
            const uint32_t path[6][3] = {{0, 0, 0}, {1, 1, 1}, {1, 2, 2}, {1, 3, 3}, {1, 2, 4}, {5, 5, 5}};
            // Shorter paths are padded by repeating their last step. No state reached this way
            // allows a change to itself, so the repeats are refused and do no harm: {1, 3, 3} goes
            // to 1, then 3, and stays.
            for (uint32_t step : path[from])
                ability->changeState(step);
            // State 4 cannot be rested in, so there is nothing to try from it and its row of the
            // table is not consulted. The path 1, 2, 4 already ends in ready by the time
            // changeState returns.
            if (from == 4) {
                // Stopping finishes at once and lands in ready.
                EXPECT_EQ(ability->getStateId(), uint32_t(CAbility::kStateReady));
                freeComponentNow(ability);
                continue;
            }
            ASSERT_EQ(ability->getStateId(), from);
            ability->changeState(to);
            const bool moves = (allowed[from] >> to) & 1;
            // From 2 to 4: 0x32 >> 4 is 3, whose low bit is set, so the change is made and ends in
            // ready. From 3 to 2: 0x22 >> 2 is 8, whose low bit is clear, so the ability stays in
            // 3.
            const uint32_t expected = moves ? (to == 4 ? uint32_t(CAbility::kStateReady) : to) : from;
            EXPECT_EQ(ability->getStateId(), expected) << from << " -> " << to;
            freeComponentNow(ability);
        }
    }
}

// The messages go to the direct children of the actor. The buff set is one and hears them; the
// abilities sit a level deeper, inside the ability set, and their probe must stay silent. Exactly
// two records therefore prove both the delivery and its limit.
TEST_F(AbilityScene, CancelStopsFinishesAndSendsBothMessagesToTheActorsChildren)
{
    listenOn(CBuffSet::sTypeIndex, CAbility::kMsgAbilityCancel);
    listenOn(CBuffSet::sTypeIndex, CAbility::kMsgAbilityFinished);
    listenOn(CAbility::sTypeIndex, CAbility::kMsgAbilityFinished); // not a direct child: never called
    // An ability that is not running has nothing to cancel: the result is false and no message
    // goes out. Callers can use the result to tell whether something was stopped.
    EXPECT_FALSE(mpSlash->cancel());
    EXPECT_TRUE(gMessages.empty());

    mpSlash->changeState(CAbility::kStateRunning);
    mpSlash->addSelectedActor(mpActor);
    mpSlash->setTargetPosition({1.0f, 2.0f, 3.0f});
    EXPECT_TRUE(mpSlash->cancel());
    EXPECT_EQ(mpSlash->getStateId(), uint32_t(CAbility::kStateReady));
    ASSERT_EQ(gMessages.size(), 2u);
    // The order is part of the contract: cancel comes first and finished second, so a listener for
    // both knows at the second message that the ability was cut short.
    EXPECT_EQ(gMessages[0].mHash, CAbility::kMsgAbilityCancel);
    EXPECT_EQ(gMessages[1].mHash, CAbility::kMsgAbilityFinished);
    EXPECT_TRUE(isOfType(gMessages[1].mpReceiver, CBuffSet::sTypeIndex));
    EXPECT_EQ(gMessages[1].mpArgument, mpSlash);
    // Entering ready cleared the target, the selection and the finished flag.
    EXPECT_EQ(mpSlash->getSelectedActorCount(), 0u);
    expectNear(mpSlash->getTargetPosition(), {0.0f, 0.0f, 0.0f});
    EXPECT_EQ(mpSlash->mFlags & CAbility::kFlagYieldsToChargeLoss, 0u);

    // finish outside running only sets the flag and sends the message.
    gMessages.clear();
    mpDash->finish();
    EXPECT_EQ(mpDash->getStateId(), uint32_t(CAbility::kStateReady));
    // The flag stays set here because only entering ready clears it, and this ability was in ready
    // all along. In the cancel above, the change back to ready came after the finish and wiped it.
    EXPECT_NE(mpDash->mFlags & CAbility::kFlagYieldsToChargeLoss, 0u);
    ASSERT_EQ(gMessages.size(), 1u);
    EXPECT_EQ(gMessages[0].mpArgument, mpDash);
}

TEST_F(AbilityScene, StoppingGivesBackTheLocksWhereTheAbilityIsSimulated)
{
    // With both roles set this process is a host: it simulates abilities and also tells its peers.
    // The lone client further down, with the same kind of lock, must behave the opposite way.
    setServer(true);
    setClient(true);
    auto* controller = add<CMovementControllerAuthoritative>(mpActor);
    ASSERT_NE(controller, nullptr);
    // The counts on the controller and the set are put up by hand to match what the ability gives
    // back: three suspensions and one navigation lock here, two blocks on the set below. Each has
    // to come out at exactly zero after the cancel.
    controller->mSuspendCount = 3;
    controller->mNavLockCount = 1;
    for (int i = 0; i < 3; ++i)
        mpSlash->addNavigationLock();
    mpSlash->addFacingLock();
    mpSlash->addSetBlock();
    mpSlash->addSetBlock();
    mpSet->addBlock();
    mpSet->addBlock();

    // The sink is made after the locks are in place, so it sees only what the change to running
    // and the cancel send. The expected list is complete and ordered, so an extra packet fails as
    // much as a missing one.
    Kiv::Testing::RecordingPacketSink packets;
    mpSlash->changeState(CAbility::kStateRunning);
    ASSERT_TRUE(mpSlash->cancel());
    EXPECT_EQ(controller->mNavLockCount, 0);
    EXPECT_EQ(controller->mSuspendCount, 0);
    // The host consumes the charge of the cancelled ability and tells the peers.
    EXPECT_EQ(packets.names(),
              (std::vector<std::string>{"PktLockNavigation", "PktLockNavigation", "PktModifyAbilityCharge"}));
    EXPECT_EQ(mpSlash->counter(CAbility::kNavigationLockShift), 0u);
    EXPECT_EQ(mpSlash->counter(CAbility::kFacingLockShift), 0u);
    EXPECT_EQ(mpSlash->counter(CAbility::kSetBlockShift), 0u);
    EXPECT_FALSE(mpSet->isBlocked());
    // isBlocked alone would not show how many blocks are left, so the count is checked as well.
    // With two blocks taken, both have to be returned.
    EXPECT_EQ(mpSet->mBlockCount, 0);
}

TEST_F(AbilityScene, LocksStayWhereTheAbilityIsNotSimulated)
{
    setClient(true); // a lone client simulates nothing
    mpSlash->addNavigationLock();
    Kiv::Testing::RecordingPacketSink packets;
    mpSlash->changeState(CAbility::kStateRunning);
    ASSERT_TRUE(mpSlash->cancel());
    // Nothing is sent and the ability's own counter keeps its 1, although the cancel itself
    // succeeds. Giving back the lock is left to whoever simulates the ability.
    EXPECT_EQ(packets.count(), 0u);
    EXPECT_EQ(mpSlash->counter(CAbility::kNavigationLockShift), 1u);
}

// Each counter has four bits, so sixteen additions come back to 0 and the ability counts as
// enabled. Code that takes a lock must give it back before sixteen are held at once.
TEST_F(AbilityScene, CountersWrapModuloSixteen)
{
    for (int i = 0; i < 16; ++i)
        mpSlash->addDisable(true);
    EXPECT_FALSE(mpSlash->isDisabled());
    // Removing from 0 wraps to 15 and is not held at 0. The two counters checked next must still
    // read 0, which shows that the subtraction does not borrow from its neighbours.
    mpSlash->removeFacingLock();
    EXPECT_EQ(mpSlash->counter(CAbility::kFacingLockShift), 15u);
    EXPECT_EQ(mpSlash->counter(CAbility::kNavigationLockShift), 0u);
    EXPECT_EQ(mpSlash->counter(CAbility::kSetBlockShift), 0u);
    // Unlike the facing lock, the disable counter does not go below zero. A spare enable is
    // harmless, where a spare removal of a facing lock leaves fifteen.
    mpSlash->addDisable(false); // 0 stays 0
    EXPECT_FALSE(mpSlash->isDisabled());
}

TEST_F(AbilityScene, CanActivateOnlyWhenReadyAndNothingHoldsItBack)
{
    // The set takes an ability's name or its bound key in the same argument. The second argument
    // forces the activation past a block, but it cannot make up for an ability that is not there,
    // as the third call shows.
    EXPECT_TRUE(mpSet->canActivate(hash("Slash"), 0));
    EXPECT_TRUE(mpSet->canActivate(hash("Primary"), 0));
    EXPECT_FALSE(mpSet->canActivate(hash("Nothing"), 1));

    // Each obstacle is taken away before the next is set, so every false has a single cause: a
    // block on the whole set, a disable on this ability, the dead flag on the actor, and a state
    // other than ready. The last check shows that none of them left anything behind.
    mpSet->addBlock();
    EXPECT_FALSE(mpSlash->canActivate(0));
    EXPECT_TRUE(mpSlash->canActivate(1)); // forced
    mpSet->removeBlock();
    mpSlash->addDisable(true);
    EXPECT_FALSE(mpSlash->canActivate(0));
    mpSlash->addDisable(false);
    changeWorldFlags(mpActor, CAbility::kActorDead, true);
    EXPECT_FALSE(mpSlash->canActivate(0));
    changeWorldFlags(mpActor, CAbility::kActorDead, false);
    mpSlash->changeState(CAbility::kStateRunning);
    EXPECT_FALSE(mpSlash->canActivate(0));
    mpSlash->changeState(CAbility::kStateReady);
    EXPECT_TRUE(mpSlash->canActivate(0));
}

TEST_F(AbilityScene, TargetsSelectionAndAimPoint)
{
    CActor* other = spawn({4.0f, 0.0f, 4.0f});
    Vector3 aim;
    EXPECT_FALSE(mpSlash->getAimPoint(aim)); // mode 0 without a selection
    // The order of selection matters: in mode 0 the aim point is that of the first selected actor,
    // so the result is (4, 0, 4) and not the origin, where the second one stands. An index past
    // the end gives null.
    mpSlash->addSelectedActor(other);
    mpSlash->addSelectedActor(mpActor);
    EXPECT_EQ(mpSlash->getSelectedActorCount(), 2u);
    EXPECT_EQ(mpSlash->getSelectedActor(1), mpActor);
    EXPECT_EQ(mpSlash->getSelectedActor(2), nullptr);
    ASSERT_TRUE(mpSlash->getAimPoint(aim));
    expectNear(aim, {4.0f, 0.0f, 4.0f});

    // Setting an actor as target switches to mode 1, stores the actor's present position and
    // stamps the world time. The handle is weak, so the target does not keep the actor alive.
    mpSlash->setTargetActor(WeakHandle(other));
    EXPECT_EQ(mpSlash->getTargetMode(), 1u);
    EXPECT_EQ(mpSlash->getTargetActor(), other);
    expectNear(mpSlash->getTargetPosition(), {4.0f, 0.0f, 4.0f});
    EXPECT_EQ(mpSlash->mTargetTime, getWorldTime());

    // Once the actor is gone the target reads as null and the handle holds nothing, so no stale
    // pointer is left in the ability. Setting a point afterwards moves to mode 2, and that point
    // takes over as the aim.
    freeComponentNow(other);
    EXPECT_EQ(mpSlash->getTargetActor(), nullptr);
    EXPECT_EQ(mpSlash->mTarget.target(), nullptr);

    mpSlash->setTargetPosition({7.0f, 0.0f, 1.0f});
    EXPECT_EQ(mpSlash->getTargetMode(), 2u);
    ASSERT_TRUE(mpSlash->getAimPoint(aim));
    expectNear(aim, {7.0f, 0.0f, 1.0f});
    mpSlash->clearSelection();
    EXPECT_EQ(mpSlash->getSelectedActorCount(), 0u);
}

// The modes differ in where the direction comes from: the given vector, the target point or the
// actor's own forward. A vector that is too short falls back to unit x and succeeds, but a long
// vertical one has no part on the ground and fails, which leaves no override behind.
TEST_F(AbilityScene, FaceTowardsPointsTheActorsOverride)
{
    struct Case {
        uint32_t mode;
        Vector3 direction;
        Vector3 target;
        bool expected;
        Vector3 facing;
    };
    const Case cases[] = {
        {4, {0.0f, 0.0f, -2.0f}, {0, 0, 0}, true, {0.0f, 0.0f, -1.0f}},  // the given vector
        {4, {0.0f, 0.001f, 0.0f}, {0, 0, 0}, true, {1.0f, 0.0f, 0.0f}},  // too short: unit x
        {4, {0.0f, 5.0f, 0.0f}, {0, 0, 0}, false, {0.0f, 0.0f, 1.0f}},   // vertical: no ground part
        {0, {0, 0, 0}, {-3.0f, 0.0f, 0.0f}, true, {-1.0f, 0.0f, 0.0f}},  // towards the target point
        {3, {0, 0, 0}, {0, 0, 0}, true, {0.0f, 0.0f, 1.0f}},             // the actor's forward
        {1, {1, 0, 0}, {0, 0, 0}, false, {0.0f, 0.0f, 1.0f}},            // needs the player's input
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.mode);
        // The actor is turned back to +z in every round, since the override of the round before
        // has turned it. Mode 3 reads this forward, so its expected result depends on the reset.
        mpActor->setTransformFromFacing({0, 0, 0}, {0.0f, 0.0f, 1.0f});
        mpSlash->setTargetPosition(test.target);
        // After the mode and the vector come invert (1), snap (0), whether to track the ability's
        // aim (false), then the priority 30 and, at the end, the lifetime 2.5 and the turn rate
        // 90. The checks below read most of them back from the override.
        const bool result = mpSlash->faceTowards(test.mode, test.direction, 1, 0, false, 30, 0, 2.5f, 90.0f);
        EXPECT_EQ(result, test.expected);
        auto* facing = componentAs<CFacingOverride>(mpSlash->mFacingOverride.resolve());
        if (test.expected) {
            ASSERT_NE(facing, nullptr);
            EXPECT_EQ(facing->parent(), mpActor);
            EXPECT_EQ(facing->mbInvert, 1);
            EXPECT_EQ(facing->mbSnap, 0);
            EXPECT_EQ(facing->mPriority, 30);
            EXPECT_EQ(facing->mLifetime, 2.5f);
            EXPECT_EQ(facing->mTurnRate, 90.0f);
            Vector3 direction;
            // getFacing gives the direction before inversion. The inversion only shows in the
            // actor's forward, so for a given (0, 0, -2) the override reports (0, 0, -1) while the
            // actor looks along (0, 0, 1).
            ASSERT_TRUE(facing->getFacing({0, 0, 0}, direction));
            expectNear(direction, test.facing);
            // Applied at once, inverted.
            expectNear(normaliseOr(mpActor->getForward(), Vector3::kUnitX),
                       {-test.facing.x, -test.facing.y, -test.facing.z});
            EXPECT_TRUE(mpActor->hasActiveFacingOverride());
            mpSlash->releaseFacing();
        } else {
            EXPECT_EQ(facing, nullptr);
        }
        // Releasing marks the override for destruction, and the world update carries that out.
        // Advancing by zero starts a new frame without using up any of the 2.5 seconds, so it is
        // the release and not the lifetime that removes it.
        mScene.advance(0.0f);
        updateWorld(); // the deferred destroys
        EXPECT_FALSE(mpActor->hasActiveFacingOverride());
    }
}

TEST_F(AbilityScene, AFacingOverrideTracksTheRunningAbilitysTarget)
{
    CActor* other = spawn({0.0f, 0.0f, -6.0f});
    // The running state comes first: a tracking override with no lifetime lasts only as long as
    // the ability runs. The target at (0, 0, -6) seen from the origin then gives (0, 0, -1).
    mpSlash->changeState(CAbility::kStateRunning);
    mpSlash->setTargetActor(WeakHandle(other));
    ASSERT_TRUE(mpSlash->faceTowards(0, {}, 0, 1, true, 0, 0, 0.0f, -1.0f));
    auto* facing = componentAs<CFacingOverride>(mpSlash->mFacingOverride.resolve());
    ASSERT_NE(facing, nullptr);
    EXPECT_EQ(facing->mSourceKind, CFacingOverride::kSourceAbilityAim);
    Vector3 direction;
    ASSERT_TRUE(facing->getFacing({0, 0, 0}, direction));
    expectNear(direction, {0.0f, 0.0f, -1.0f});
    // Leaving the running state takes an unlimited override away.
    mpSlash->changeState(CAbility::kStateReady);
    // The pointer can still be used here because the destruction is deferred to the next world
    // update. Until then the override answers false and the ability's handle is already empty, so
    // it has no more say over the facing.
    EXPECT_FALSE(facing->getFacing({0, 0, 0}, direction));
    EXPECT_EQ(mpSlash->mFacingOverride.target(), nullptr);
}

TEST_F(AbilityScene, AFacingOverrideWithALifetimeRemovesItself)
{
    // The lifetime is 2 seconds and each frame takes half a second. After three frames 1.5 seconds
    // have gone and the override still holds; the fourth reaches 2.0 and removes it in that same
    // update.
    ASSERT_TRUE(mpSlash->faceTowards(4, {1.0f, 0.0f, 0.0f}, 0, 1, false, 0, 0, 2.0f, -1.0f));
    for (int frame = 0; frame < 3; ++frame) {
        mScene.advance(0.5f);
        updateWorld();
        EXPECT_TRUE(mpActor->hasActiveFacingOverride()) << frame;
    }
    mScene.advance(0.5f);
    updateWorld();
    EXPECT_FALSE(mpActor->hasActiveFacingOverride());
}

// peekScriptMemory does not create, so it is the one to use for a question that must leave no
// trace; getScriptMemory creates on demand. The subtree search counts its starting component too:
// an ability searched from itself finds itself.
TEST_F(AbilityScene, ScriptMemoryAndSubtreeSearch)
{
    EXPECT_EQ(mpSlash->peekScriptMemory(), nullptr);
    BehaviorMemory* memory = mpSlash->getScriptMemory();
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(mpSlash->peekScriptMemory(), memory);
    EXPECT_EQ(CAbility::findAbilityInSubtree(mpActor, hash("Dash")), mpDash);
    EXPECT_EQ(CAbility::findAbilityInSubtree(mpSlash, hash("Slash")), mpSlash);
    EXPECT_EQ(CAbility::findAbilityInSubtree(mpActor, hash("Nothing")), nullptr);
}

TEST_F(AbilityScene, KeysMoveBetweenAbilities)
{
    const uint32_t primary = hash("Primary");
    // Binding a bound key moves it; a second key of an ability replaces the first.
    EXPECT_TRUE(mpSet->bindKey(primary, mpDash->getId()));
    EXPECT_EQ(mpSet->findOwnAbility(primary), mpDash);
    EXPECT_EQ(mpSet->findOwnAbility(hash("Secondary")), nullptr);
    EXPECT_EQ(mpSet->getKeyOfAbility(mpSlash->getId()), 0u);
    EXPECT_EQ(mpSet->findAbility(mpSlash->getId()), mpSlash); // by id
    // Binding to an ability that the set cannot find is refused, so no binding can point at an
    // unknown id.
    EXPECT_FALSE(mpSet->bindKey(0x99, hash("Nothing")));

    // A second key for an ability drops its first.
    CAbility* block = mpSet->findChildAbility(hash("Block"));
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(mpSet->bindKey(0xabc, block->getId()));
    EXPECT_TRUE(mpSet->bindKey(0xdef, block->getId()));
    EXPECT_EQ(mpSet->findOwnAbility(0xabc), nullptr);
    EXPECT_EQ(mpSet->findOwnAbility(0xdef), block);
    // Two bindings are left: Primary for Dash and 0xdef for Block. The replaced keys must have
    // been taken out and not only hidden, or the table would fill up with dead entries.
    EXPECT_EQ(mpSet->mBindingCount, 2u);
}

TEST_F(AbilityScene, LinkedSetsAreSearchedEvenWhenTheyLinkInARing)
{
    CActor* friendActor = spawn();
    auto* friendSet = findChild<CAbilitySet>(friendActor);
    CAbility* friendSlash = friendSet->findChildAbility(hash("Slash"));
    CAbility* friendBlock = friendSet->findChildAbility(hash("Block"));
    mpSet->addLinkedSet(WeakHandle(friendSet));
    // With each set linked to the other, a search that simply follows links would not end. Both
    // the searches that find nothing and the refused bind have to visit each set once and stop.
    friendSet->addLinkedSet(WeakHandle(mpSet)); // a ring

    const uint32_t friendKey = 0x5151;
    EXPECT_TRUE(friendSet->bindKey(friendKey, friendBlock->getId()));
    // Despite its name, findOwnAbility also looks through the linked sets: the key is bound in the
    // friend's set only, and it is gone again after the link is removed below.
    EXPECT_EQ(mpSet->findOwnAbility(friendKey), friendBlock);
    EXPECT_EQ(mpSet->getKeyOfAbility(friendBlock->getId()), friendKey);
    EXPECT_EQ(mpSet->findAbility(0xdead), nullptr);        // the ring ends
    EXPECT_FALSE(mpSet->bindKey(0x77, hash("Nothing")));   // the ring ends

    mpSlash->changeState(CAbility::kStateRunning);
    friendSlash->changeState(CAbility::kStateRunning);
    // The cancel goes through the links as well, so one call stops abilities of two actors. Both
    // are put into running first, as an ability that is not running would pass the checks below
    // without being cancelled.
    EXPECT_TRUE(mpSet->cancelAll(nullptr, false));
    EXPECT_FALSE(mpSlash->isRunning());
    EXPECT_FALSE(friendSlash->isRunning());

    mpSet->removeLinkedSet(WeakHandle(friendSet));
    EXPECT_EQ(mpSet->findOwnAbility(friendKey), nullptr);
}

TEST_F(AbilityScene, EightLiveLinksAtMostAndStaleOnesMakeRoom)
{
    std::vector<CActor*> others;
    // The loop includes the limit itself, so it makes one set more than there are places. The last
    // one is turned away, and none of the links already held gives up its place for it.
    for (uint32_t i = 0; i <= CAbilitySet::kMaxLinkedSets; ++i) {
        others.push_back(spawn());
        mpSet->addLinkedSet(WeakHandle(findChild<CAbilitySet>(others.back())));
    }
    CAbilitySet* ninth = findChild<CAbilitySet>(others.back());
    for (const WeakHandle& link : mpSet->mLinkedSets)
        EXPECT_NE(link.target(), ninth);
    // Freeing the third actor leaves its link in the list but stale. The next add takes over that
    // very place, index 2, so dead links need no clean-up by the owner.
    freeComponentNow(others[2]);
    mpSet->addLinkedSet(WeakHandle(ninth));
    EXPECT_EQ(mpSet->mLinkedSets[2].target(), ninth);
}

// ---------------------------------------------------------------- events and buffs

namespace {

// Each call is kept as word@hash:argument, so "1@7:5" is the handler with word 1, called for event
// 7 with argument 5. The log is global, as handlers are plain functions, and each test that reads
// it starts by clearing it.
std::vector<std::string> gCalls;

// A null argument is logged as 0. Any other is read as a 64-bit word, so an event fired at this
// handler must pass the address of at least 8 readable bytes; a pointer to a 32-bit value would be
// read past its end.
void recordCall(LocalEventHandler* handler, Component*, uint32_t* eventHash, void* argument)
{
    const uint64_t word = argument ? *static_cast<uint64_t*>(argument) : 0;
    gCalls.push_back(std::to_string(handler->word()) + "@" + std::to_string(*eventHash) + ":" + std::to_string(word));
    *eventHash = 0; // the next handler sees the hash again
}

// Subscribes a further handler (word 99) to the same event while it runs.
void subscribeMore(LocalEventHandler* handler, Component* owner, uint32_t* eventHash, void* argument)
{
    // The call is logged before subscribing, so the log shows the order in which handlers ran. The
    // handler's target must be the table itself, and every run adds one more subscriber with word
    // 99.
    recordCall(handler, owner, eventHash, argument);
    auto* table = static_cast<LocalEventTable*>(handler->target());
    table->subscribe(7, LocalEventHandler::make(nullptr, 99, &recordCall));
}

void endTheBuff(LocalEventHandler* handler, Component* owner, uint32_t* eventHash, void* argument)
{
    // Logging comes before end(), since end() raises its own event and the handlers of that event
    // log too. The other way round, the end would appear ahead of the event that caused it. The
    // owner must be a CBuff, as the cast is unchecked.
    recordCall(handler, owner, eventHash, argument);
    static_cast<CBuff*>(owner)->end();
}

// The buffs are given the address of this descriptor, so it has to outlive them; at namespace
// scope it does. The 5 is the maximum number of stacks, read back in the first buff test.
const BuffDescriptor kStacking{"Burning", 0, 5, 1, 0, {}, 1};

class BuffScene : public ComponentScene {
protected:
    void SetUp() override
    {
        gCalls.clear();
        mpActor = spawn();
        ASSERT_NE(mpActor, nullptr);
        mpSet = findChild<CBuffSet>(mpActor);
        ASSERT_NE(mpSet, nullptr);
    }
    // The order matters: init gives the buff its tag, its instigator and its duration, and
    // appendBuff then puts it into the set's list, where the set's searches look. Creating the
    // buff as a child of the set does not list it by itself. A negative duration means infinite.
    CBuff* apply(const char* name, uint64_t instigator, float duration)
    {
        auto* buff = add<CBuff>(mpSet);
        EXPECT_NE(buff, nullptr);
        buff->init(instigator, name, &kStacking, 0x44, 9, duration);
        mpSet->appendBuff(buff);
        return buff;
    }

    CActor* mpActor = nullptr;
    CBuffSet* mpSet = nullptr;
};

} // namespace

// The keys are subscribed out of order and 0x10 comes twice, so six subscriptions make five keys,
// one of them with two handlers. Keys on both sides of 0x80000000 show that the order is unsigned;
// compared as signed, 0x80000000 would come first.
TEST(LocalEventTable, KeysStayAscendingAndTheLowerBoundIsFound)
{
    LocalEventTable table;
    for (uint32_t key : {0x80000000u, 0x10u, 0xffffffffu, 0u, 0x7fffffffu, 0x10u})
        table.subscribe(key, LocalEventHandler::make(nullptr, key, &recordCall));
    ASSERT_EQ(table.keyCount(), 5u);
    const uint32_t expected[] = {0u, 0x10u, 0x7fffffffu, 0x80000000u, 0xffffffffu};
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(table.keyAt(i), expected[i]);
    EXPECT_EQ(table.find(0x10)->size(), 2u);
    EXPECT_EQ(table.lowerBound(0), 0u);
    // The lower bound is the index of the first key that is not less than the one asked for. For 5
    // that is 0x10 at index 1, and for 0x80000001 it is 0xffffffff at index 4. An empty table
    // answers 0, which is then also its key count, so a caller must check the index before
    // reading.
    EXPECT_EQ(table.lowerBound(5), 1u);
    EXPECT_EQ(table.lowerBound(0x80000001u), 4u);
    EXPECT_EQ(table.lowerBound(0xfffffffeu), 4u);
    EXPECT_EQ(table.find(0x11), nullptr);
    LocalEventTable empty;
    EXPECT_EQ(empty.lowerBound(0x1234), 0u);
}

TEST(LocalEventTable, FireCallsInOrderAndNewSubscribersFromTheNextFire)
{
    gCalls.clear();
    LocalEventTable table;
    // The first handler subscribes another one to the event being fired. The fire must neither
    // call that one yet nor be upset when the handler list grows under it.
    table.subscribe(7, LocalEventHandler::make(&table, 1, &subscribeMore));
    table.subscribe(7, LocalEventHandler::make(nullptr, 2, &recordCall));
    uint64_t argument = 5;
    table.fire(nullptr, 7, &argument);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"1@7:5", "2@7:5"}));
    gCalls.clear();
    table.fire(nullptr, 7, &argument);
    // The second fire calls the 99 added during the first, and its own first handler adds another
    // 99 while it runs. That one is not in this list because it only takes part from the third
    // fire on.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"1@7:5", "2@7:5", "99@7:5"}));
    gCalls.clear();
    table.fire(nullptr, 8, &argument); // nobody listens
    EXPECT_TRUE(gCalls.empty());
}

TEST_F(BuffScene, InitTakesTheDescriptorAndTheSetFindsActiveBuffs)
{
    CBuff* burning = apply("Burning", 11, 4.0f);
    // The same tag from another instigator makes a second buff and does not merge with the first.
    // The negative duration sets the infinite flag, while the first buff's 4 seconds leave it
    // clear.
    CBuff* again = apply("Burning", 22, -1.0f);
    EXPECT_EQ(getSlotTag(burning), hash("Burning"));
    EXPECT_EQ(burning->getMaxStacks(), 5u);
    EXPECT_EQ(burning->getAppliedStacks(), 5);
    EXPECT_EQ(burning->getStackCount(), 0u);
    EXPECT_EQ(burning->getDuration(), 4.0f);
    EXPECT_EQ(burning->getRemaining(), 4.0f);
    EXPECT_EQ(burning->getId(), 0x44u);
    EXPECT_EQ(burning->getInstigatorId(), 11u);
    EXPECT_EQ(getWorldFlags(burning) & CBuff::kFlagInfinite, 0u);
    EXPECT_NE(getWorldFlags(again) & CBuff::kFlagInfinite, 0u);
    EXPECT_NE(getWorldFlags(burning) & CBuff::kFlagServerExpiry, 0u);
    EXPECT_EQ(burning->getBearer(), mpActor);

    // The odd starting value shows that the out parameter is really written. On a miss it is set
    // to 0, so a caller does not go on with the id from an earlier question.
    uint64_t id = 123;
    EXPECT_TRUE(mpSet->hasBuff(hash("Burning"), &id));
    EXPECT_EQ(id, getWorldId(burning));
    EXPECT_TRUE(mpSet->hasBuffFrom(hash("Burning"), 22, &id));
    EXPECT_EQ(id, getWorldId(again));
    EXPECT_FALSE(mpSet->hasBuffFrom(hash("Burning"), 33, &id));
    EXPECT_EQ(id, 0u);
    EXPECT_FALSE(mpSet->hasBuff(hash("Frozen"), nullptr));
    EXPECT_EQ(mpSet->findByNetId(getWorldId(again)), again);
    EXPECT_EQ(mpSet->findByNetId(0), nullptr);

    // Ending and leaving are two steps. An ended buff is passed over by the search by tag, but it
    // stays in the list and can be reached by its id until it is freed, so the count is still 2.
    burning->end();
    EXPECT_FALSE(burning->isActive());
    EXPECT_EQ(mpSet->findByTag(hash("Burning"), 0), again);
    EXPECT_EQ(mpSet->findByNetId(getWorldId(burning)), burning); // still listed
    EXPECT_EQ(mpSet->getCount(), 2u);

    // A buff that goes leaves the list.
    freeComponentNow(burning);
    EXPECT_EQ(mpSet->getCount(), 1u);
    // The freed buff was the first of the two. Both ends of the list must now point at the
    // survivor; an end left behind would be a pointer to freed memory.
    EXPECT_EQ(mpSet->mpFirst, again);
    EXPECT_EQ(mpSet->mpLast, again);
}

TEST_F(BuffScene, SetRemainingTakesTheTimeAndLengthensAFiniteDuration)
{
    struct Case {
        float duration, seconds, expectedDuration;
        bool infinite;
    };
    const Case cases[] = {
        {10.0f, 12.0f, 12.0f, false}, // longer: the duration follows
        {10.0f, 5.0f, 10.0f, false},  // shorter: the duration stays
        {10.0f, -1.0f, -1.0f, true},  // negative: infinite
        {-1.0f, 5.0f, -1.0f, false},  // an infinite duration stays; the countdown runs again
    };
    CBuff* buff = apply("Burning", 0, 1.0f);
    for (const Case& test : cases) {
        // Only the duration is written here, past the setter, and the infinite flag is left as the
        // case before had it. The last case depends on that: the flag is still set from the
        // negative time, and setRemaining(5) must clear it while the duration stays -1.
        buff->mDuration = test.duration;
        buff->setRemaining(test.seconds);
        EXPECT_EQ(buff->getRemaining(), test.seconds);
        EXPECT_EQ(buff->getDuration(), test.expectedDuration);
        EXPECT_EQ((getWorldFlags(buff) & CBuff::kFlagInfinite) != 0, test.infinite);
    }
}

TEST_F(BuffScene, ApplyParametersLiveInTheBuffsVariables)
{
    CBuff* buff = apply("Burning", 0, 1.0f);
    // A parameter that was not set reads as 0, so a script that asks for one gets a defined value.
    EXPECT_EQ(buff->getIntParam1(), 0);
    buff->setFloatParam1(1.5f);
    buff->setFloatParam2(2.5f);
    buff->setFloatParam3(3.5f);
    buff->setIntParam1(103);
    buff->setIntParam2(-104);
    buff->setIntParam3(105);
    buff->setIntParam4(106);
    // Three float and four integer parameters make seven entries, so no two of them share a key.
    EXPECT_EQ(buff->mVariables.count(), 7u);
    // The parameters lie in the buff's ordinary variables under fixed keys, and reading with the
    // raw key gives the same value as the getter. These keys are therefore taken: a variable
    // stored under one of them would overwrite the parameter.
    EXPECT_EQ(*static_cast<float*>(buff->mVariables.find(0xa66684b4, false)), 1.5f);
    EXPECT_EQ(*static_cast<int32_t*>(buff->mVariables.find(0x5059c3ec, false)), 106);
    EXPECT_EQ(buff->getIntParam2(), -104);
    EXPECT_EQ(buff->getFloatParam3(), 3.5f);
}

// Handler 1 ends the buff while event 5 is being raised. The end event runs at once inside it and
// calls handler 3 with 0; back in the raise, the buff is no longer active and handler 2 is not
// called. The log is thus 1, then 3, and no 2.
TEST_F(BuffScene, RaiseStopsAfterAHandlerEndsTheBuff)
{
    CBuff* buff = apply("Burning", 0, 1.0f);
    buff->mEvents.subscribe(5, LocalEventHandler::make(nullptr, 1, &endTheBuff));
    buff->mEvents.subscribe(5, LocalEventHandler::make(nullptr, 2, &recordCall));
    buff->mEvents.subscribe(BuffEvents::kOnEnd, LocalEventHandler::make(nullptr, 3, &recordCall));
    buff->raiseEvent(5, 42, true);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"1@5:42", "3@" + std::to_string(BuffEvents::kOnEnd) + ":0"}));
    gCalls.clear();
    buff->raiseEvent(5, 42, true); // ended: nothing
    buff->end();                   // a second end: nothing
    EXPECT_TRUE(gCalls.empty());
    // Without the guard the event reaches both handlers although the buff has ended. Handler 1
    // calls end() again, which does nothing the second time, so there are two log entries and no
    // further end event.
    buff->raiseEvent(5, 43, false); // unguarded
    EXPECT_EQ(gCalls.size(), 2u);
}

// ---------------------------------------------------------------- small components

TEST_F(ComponentScene, CombatLogMergesRecentHitsAndAnswersWhoDamaged)
{
    CActor* actor = spawn();
    auto* combat = add<CCombatable>(actor);
    ASSERT_NE(combat, nullptr);
    // The second and third arguments are the source id and the kind. Three hits of the same source
    // and kind, 0.2 seconds apart, become one entry of 30. A negative amount is a heal and does
    // not merge into a damage entry, and another source gets its own, which makes three.
    combat->logEntry(0, 7, 1, 10.0f);
    mScene.advance(0.2f);
    combat->logEntry(0, 7, 1, 10.0f);
    mScene.advance(0.2f);
    combat->logEntry(0, 7, 1, 10.0f);
    EXPECT_EQ(combat->mLogCount, 1u);
    EXPECT_EQ(combat->logAt(0).mAmount, 30.0f);
    combat->logEntry(0, 7, 1, -5.0f); // a heal: a new entry of the other sign
    combat->logEntry(0, 8, 2, 4.0f);
    EXPECT_EQ(combat->mLogCount, 3u);

    // Kind 0 in the question matches any kind, so source 7 is found with 0 and with its own 1 but
    // not with 2. The last argument is how many seconds back the search goes.
    EXPECT_TRUE(combat->wasDamagedBy(7, 0, 1.0f));
    EXPECT_TRUE(combat->wasDamagedBy(7, 1, 1.0f));
    EXPECT_FALSE(combat->wasDamagedBy(7, 2, 1.0f));
    EXPECT_TRUE(combat->wasDamagedBy(8, 2, 1.0f));
    // The hits are now at least 2 seconds old: outside a window of 1 second but inside one of 3.
    // After 6 seconds more they are still stored, and it is the next logEntry that drops them,
    // leaving only the new one.
    mScene.advance(2.0f);
    EXPECT_FALSE(combat->wasDamagedBy(7, 0, 1.0f)); // older than the window
    EXPECT_TRUE(combat->wasDamagedBy(7, 0, 3.0f));
    mScene.advance(6.0f);
    combat->logEntry(0, 9, 0, 1.0f); // the old entries drop out
    EXPECT_EQ(combat->mLogCount, 1u);
    combat->setGroup(4);
    EXPECT_EQ(combat->getGroup(), 4u);
}

TEST_F(ComponentScene, CombatLogKeepsTheNewestSixtyFour)
{
    CActor* actor = spawn();
    auto* combat = add<CCombatable>(actor);
    // Each entry has a source of its own, so none are merged and all 70 need a place. Index 0 is
    // the newest, source 70, and index 63 is 70 - 63 = 7; sources 1 to 6 have been pushed out.
    for (uint32_t i = 0; i < 70; ++i)
        combat->logEntry(0, i + 1, 0, 1.0f);
    EXPECT_EQ(combat->mLogCount, CCombatable::kLogSize);
    EXPECT_EQ(combat->logAt(0).mSourceId, 70u);
    EXPECT_EQ(combat->logAt(63).mSourceId, 7u);
}

namespace {

struct TimerFirings {
    // Each pair is the time left after the tick and the time left before it, in milliseconds. The
    // timer itself is started and read in seconds.
    std::vector<std::pair<float, float>> mCalls;
};

// The target in the callback is a plain pointer that the timer does not own. It must be a
// TimerFirings and must outlive the timer's last tick, as it is cast without a check.
void onTimer(TimerCallback* callback, CTimer*, float remaining, float previous)
{
    static_cast<TimerFirings*>(callback->mpTarget)->mCalls.push_back({remaining, previous});
}

} // namespace

TEST_F(ComponentScene, TimerCountsDownOncePerFrameAndKeepsFiring)
{
    CActor* actor = spawn();
    auto* timer = add<CTimer>(actor);
    ASSERT_NE(timer, nullptr);
    TimerFirings firings;
    // The 1.5 seconds run out in the third frame of half a second: 1.0 and 0.5 are left after the
    // first two, and the third goes from 500 ms to 0 and fires.
    timer->start({&firings, 0, &onTimer}, 1.5f);
    EXPECT_FLOAT_EQ(timer->getRemaining(), 1.5f); // the frame it started in does not count
    for (int frame = 1; frame <= 2; ++frame) {
        mScene.advance(0.5f);
        updateWorld();
        EXPECT_TRUE(firings.mCalls.empty()) << frame;
    }
    mScene.advance(0.5f);
    // Asking for the time left ticks the timer if this frame has not done so yet, and so it can
    // call the callback. Here the firing comes from this getter, before updateWorld has run; the
    // second read and the update below find the frame already counted.
    EXPECT_FLOAT_EQ(timer->getRemaining(), 0.0f);
    EXPECT_FLOAT_EQ(timer->getRemaining(), 0.0f); // ticked once this frame
    ASSERT_EQ(firings.mCalls.size(), 1u);
    EXPECT_FLOAT_EQ(firings.mCalls[0].first, 0.0f);
    EXPECT_FLOAT_EQ(firings.mCalls[0].second, 500.0f);
    updateWorld(); // already ticked this frame
    EXPECT_EQ(firings.mCalls.size(), 1u);
    mScene.advance(0.5f);
    updateWorld();
    ASSERT_EQ(firings.mCalls.size(), 2u);
    // The timer does not stop at zero. It goes on to -500 ms and fires again in each further
    // frame, so a user that wants one shot has to restart, pause or remove it.
    EXPECT_FLOAT_EQ(firings.mCalls[1].first, -500.0f);

    // A restart goes back to the full time given to start, kept as 1500 ms. The pause after it
    // makes the next half second pass without being counted.
    timer->restart();
    EXPECT_FLOAT_EQ(timer->mRemainingMs, 1500.0f);
    timer->setPaused(true);
    mScene.advance(0.5f);
    updateWorld();
    EXPECT_FLOAT_EQ(timer->getRemaining(), 1.5f);
}

TEST_F(ComponentScene, TeamsAreFoundByTheirByte)
{
    Component* level = spawnComponent(CLevel::sTypeIndex, nullptr);
    auto* red = add<CTeam>(level);
    auto* blue = add<CTeam>(level);
    red->setTeam(1);
    blue->setTeam(2);
    EXPECT_EQ(CTeam::findByTeam(1), red);
    EXPECT_EQ(CTeam::findByTeam(2), blue);
    // Only the low byte of the argument is compared: 0x102 & 0xff is 2. For -1 it is 0xff, which
    // neither of these teams has, so there is no match.
    EXPECT_EQ(CTeam::findByTeam(0x102), blue); // the low byte
    EXPECT_EQ(CTeam::findByTeam(-1), nullptr);
    EXPECT_EQ(CTeam::findByTeam(3), nullptr);
    // The team number and mValue are separate: setting the team leaves the value at its initial
    // -1.
    EXPECT_EQ(red->mValue, -1);

    struct Case {
        int32_t a, b;
        bool same, hostile;
    };
    // A negative number means no team, and such a side is neither the same nor hostile, even
    // against another -1. Both answers can therefore be false at once, and one must not be taken
    // as the opposite of the other. Team 0 does count as the same as itself.
    const Case cases[] = {{3, 3, true, false}, {3, 4, false, true}, {3, -1, false, false},
                          {-1, -1, false, false}, {-1, 3, false, false}, {0, 0, true, false}};
    for (const Case& test : cases) {
        EXPECT_EQ(CTeam::isSameTeam(test.a, test.b), test.same) << test.a << " " << test.b;
        EXPECT_EQ(CTeam::isHostileTeam(test.a, test.b), test.hostile) << test.a << " " << test.b;
    }
    EXPECT_TRUE(CTeam::isZero(0));
    EXPECT_FALSE(CTeam::isZero(-1));
    EXPECT_TRUE(CTeam::isRealTeam(1));
    // 255 is -1 seen as a byte, so it stands for no team here as well.
    EXPECT_FALSE(CTeam::isRealTeam(255));
}

namespace {

// The listener is borrowed: the delegate holds a plain pointer to it, so it must live as long as
// world updates can still reach the delegate.
struct CountingListener : UpdateDelegateListener {
    void update(CUpdateDelegate* delegate) override
    {
        ++mCalls;
        mpLast = delegate;
    }
    int mCalls = 0;
    CUpdateDelegate* mpLast = nullptr;
};

} // namespace

TEST_F(ComponentScene, UpdateDelegateHandsPhaseFourToItsListener)
{
    CActor* actor = spawn();
    auto* delegate = add<CUpdateDelegate>(actor);
    // This delegate has no listener and is updated along with the other, so the update must skip a
    // null pointer.
    auto* idle = add<CUpdateDelegate>(actor);
    ASSERT_TRUE(delegate && idle);
    CountingListener listener;
    delegate->mpDelegate = &listener;
    mScene.advance(0.1f);
    updateWorld();
    // Two updates within one frame give two calls. The delegate does not guard against a repeated
    // update as the timer does, and a listener that must run once per frame has to see to that
    // itself.
    updateWorld();
    EXPECT_EQ(listener.mCalls, 2);
    EXPECT_EQ(listener.mpLast, delegate);
}

TEST_F(ComponentScene, MovementControllersCountSuspensionsAndLocks)
{
    CActor* actor = spawn();
    auto* predictive = add<CMovementControllerPredictive>(actor);
    auto* authoritative = add<CMovementControllerAuthoritative>(actor);
    // With both kinds of controller under one actor, the authoritative one is the answer.
    EXPECT_EQ(findMovementController(actor), authoritative);
    authoritative->mbMoving = 1;
    EXPECT_TRUE(authoritative->isMoving());
    // Suspending also clears the moving flag, so resuming does not bring the old movement back.
    authoritative->suspend();
    EXPECT_FALSE(authoritative->isMoving());
    EXPECT_EQ(authoritative->mbMoving, 0);
    authoritative->resume();
    // The second resume has no suspend to match it, and the count stays at 0. If it went to -1,
    // the next suspend would bring it to 0 and have no effect. The navigation lock below is held
    // at 0 in the same way.
    authoritative->resume();
    EXPECT_EQ(authoritative->mSuspendCount, 0);
    predictive->lockNavigation();
    EXPECT_TRUE(predictive->isNavigationLocked());
    predictive->unlockNavigation();
    predictive->unlockNavigation();
    EXPECT_EQ(predictive->mNavLockCount, 0);
    EXPECT_EQ(predictive->getNavMeshSlot(), -1);
}

TEST_F(ComponentScene, QueuedAbilitiesAreNumberedInCreationOrder)
{
    CActor* actor = spawn();
    auto* first = add<CQueuedAbility>(actor);
    auto* second = add<CQueuedAbility>(actor);
    ASSERT_TRUE(first && second);
    // The numbers are compared with each other and not with fixed values, since numbering may have
    // started with earlier queued abilities. One step apart is enough to replay them in order.
    EXPECT_EQ(second->mSequence, first->mSequence + 1);
    EXPECT_EQ(first->mTargetType, 3u);
    Component* found[4];
    EXPECT_EQ(actor->findChildrenOfType(found, 4, CQueuedAbility::sTypeIndex), 2u);
}

// A target is hidden only when both sides take part: the viewer has a group, the target has one
// too, and the target is not marked visible to the viewer's group. Any side left out makes the
// answer true, so a missing component or group shows an actor and does not hide it.
TEST_F(ComponentScene, VisibilityByGroups)
{
    CActor* target = spawn();
    CActor* viewer = spawn();
    EXPECT_TRUE(CVisibility::isActorVisibleTo(target, viewer)); // neither takes part
    auto* targetVisibility = add<CVisibility>(target);
    EXPECT_TRUE(CVisibility::isActorVisibleTo(target, viewer)); // the viewer does not take part
    auto* viewerVisibility = add<CVisibility>(viewer);
    viewerVisibility->mGroupIndex = 200;
    EXPECT_TRUE(CVisibility::isActorVisibleTo(target, viewer)); // the target has no group yet
    targetVisibility->mGroupIndex = 100;
    EXPECT_FALSE(CVisibility::isActorVisibleTo(target, viewer));
    targetVisibility->setVisibleToGroup(200, true);
    EXPECT_TRUE(CVisibility::isActorVisibleTo(target, viewer));
    // Group 300 lies outside the range the component keeps. The setter ignores it and the getter
    // answers false, so an index out of range touches no other group's mark.
    targetVisibility->setVisibleToGroup(300, true); // outside the groups: nothing
    EXPECT_FALSE(targetVisibility->isVisibleToGroup(300));
    viewerVisibility->mGroupIndex = -1; // a viewer without a group takes no part
    EXPECT_TRUE(CVisibility::isActorVisibleTo(target, viewer));
}

// ---------------------------------------------------------------- locators

TEST_F(ComponentScene, LocatorsByNameAndByAlias)
{
    CActor* actor = spawn({10.0f, 0.0f, 0.0f});
    auto* locators = add<CLocatorSet>(actor);
    ASSERT_NE(locators, nullptr);
    const char* spawnAlias = "Spawn";
    // The first two locators share an alias and sit at x = 1 and x = -1, one on each side of the
    // actor, for the search by nearest below. The 90 degrees about y are there to tell the axes of
    // the transform apart.
    const LocatorDefinition turned{"Turned", {spawnAlias}, {1.0f, 0.0f, 0.0f}, {0.0f, 90.0f, 0.0f}, {}, 0};
    const LocatorDefinition unnamedA{nullptr, {spawnAlias}, {-1.0f, 0.0f, 0.0f}, {}, {}, 0};
    const LocatorDefinition unnamedB{"", {}, {0.0f, 0.0f, 3.0f}, {}, {}, 1};
    for (const LocatorDefinition* definition : {&turned, &unnamedA, &unnamedB})
        locators->addLocator(definition, true);

    // A locator without a name is given one from a counter that starts at 0 and goes up in the
    // order of adding. It can then be looked up like any other, but its name changes if the order
    // does.
    EXPECT_TRUE(locators->hasLocator(hash("UnnamedLocator_0")));
    EXPECT_TRUE(locators->hasLocator(hash("UnnamedLocator_1")));
    EXPECT_EQ(locators->mUnnamedCount, 2u);
    EXPECT_EQ(locators->findRecord(hash("UnnamedLocator_1"))->mFollowAim, 1u);
    EXPECT_TRUE(locators->findRecord(hash("Turned"))->hasAlias(hash("Spawn")));

    Matrix4 transform;
    ASSERT_TRUE(locators->getTransform(hash("Turned"), transform, true));
    // 90 degrees about y: the first axis turns to -z.
    expectNear(row(transform, 0), {0.0f, 0.0f, -1.0f});
    expectNear(row(transform, 2), {1.0f, 0.0f, 0.0f});
    Vector3 position;
    // The last argument picks the space: true is relative to the actor, false is the world. The
    // actor stands at x = 10 and the locator at x = 1, which makes 11.
    ASSERT_TRUE(locators->getPosition(hash("Turned"), position, false));
    expectNear(position, {11.0f, 0.0f, 0.0f});

    // A miss does not leave the output as it was: the transform becomes the identity. A caller
    // that ignores the result then gets the origin and not the last locator.
    EXPECT_FALSE(locators->getTransform(hash("Missing"), transform, false));
    expectNear(row(transform, 0), {1.0f, 0.0f, 0.0f});
    expectNear(row(transform, 3), {0.0f, 0.0f, 0.0f});

    // Nearest member of the alias group; a tie goes to the first added.
    ASSERT_TRUE(locators->getNearestPositionByAlias(hash("Spawn"), {0.9f, 0.0f, 0.0f}, position, true));
    expectNear(position, {1.0f, 0.0f, 0.0f});
    // The query point is in world space this time, so the candidates are at 11 and 9. Seen from
    // -0.5 the nearer is 9, the locator at local x = -1.
    ASSERT_TRUE(locators->getNearestPositionByAlias(hash("Spawn"), {-0.5f, 0.0f, 0.0f}, position, false));
    expectNear(position, {9.0f, 0.0f, 0.0f});
    // From 0 both members are one unit away. The first added wins, so the result does not depend
    // on how the group is walked.
    ASSERT_TRUE(locators->getNearestPositionByAlias(hash("Spawn"), {0.0f, 0.0f, 0.0f}, position, true));
    expectNear(position, {1.0f, 0.0f, 0.0f});
    EXPECT_FALSE(locators->getNearestPositionByAlias(hash("Nowhere"), {}, position, true));

    // A second locator of a name hides the first.
    const LocatorDefinition again{"Turned", {}, {5.0f, 0.0f, 0.0f}, {}, {}, 0};
    // The older record is not replaced but hidden: a lookup by name reaches the newest one first.
    locators->addLocator(&again, true);
    ASSERT_TRUE(locators->getPosition(hash("Turned"), position, true));
    expectNear(position, {5.0f, 0.0f, 0.0f});
}

// ---------------------------------------------------------------- navigation agent

namespace {

// A scene whose actors walk on a 20 x 20 floor named "Floor".
class NavigationScene : public ::testing::Test {
protected:
    // The order is fixed: the mesh needs the manager and a level to hang under, and the actor
    // comes last because its definition names the mesh "Floor", which its agent can only take up
    // once it is registered.
    void SetUp() override
    {
        mpManager = NavigationManager::create();
        ASSERT_NE(mpManager, nullptr);
        Component* level = spawnComponent(CLevel::sTypeIndex, nullptr);
        // A fatal failure inside a helper ends only the helper. This wrapper passes it on, so
        // SetUp stops here and does not spawn a walker without a floor.
        ASSERT_NO_FATAL_FAILURE(
            Kiv::Testing::addFloorNavMesh(mpManager, level, {-10.0f, -10.0f, 10.0f, 10.0f}, hash("Floor")));
        mpActor = mScene.spawnStandard("Walker", {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
        ASSERT_NE(mpActor, nullptr);
        mpAgent = findChild<CNavAgent>(mpActor);
        ASSERT_NE(mpAgent, nullptr);
    }
    // The agents and the level with its mesh still refer to the manager, so the world has to be
    // emptied before the manager is destroyed.
    void TearDown() override
    {
        resetWorld(); // the meshes go before the manager
        NavigationManager::destroy();
    }

    // The walker's definition names its mesh, and that name has to hash to the same value under
    // which SetUp registers the floor.
    ActorScene mScene{{{"Walker", 0.5f, {}, {}, "Floor"}}};
    NavigationManager* mpManager = nullptr;
    CActor* mpActor = nullptr;
    CNavAgent* mpAgent = nullptr;
};

} // namespace

TEST_F(NavigationScene, AgentWalksItsPathToTheDestination)
{
    EXPECT_NE(mpAgent->getMeshSlot(), -1);
    // A destination within the arrival tolerance does not start a walk. Without that rule an agent
    // sent to where it already stands would begin to move and turn for nothing.
    mpAgent->setDestination({0.05f, 0.0f, 0.0f}); // nearer than the tolerance
    EXPECT_FALSE(mpAgent->isMoving());
    mpAgent->setDestination({4.0f, 0.0f, 3.0f});
    EXPECT_TRUE(mpAgent->isMoving());
    mpAgent->mSpeed = 5.0f;
    // The way to (4, 0, 3) is 5 units long, and at speed 5 a frame of 0.1 seconds covers 0.5, so
    // about ten frames are enough. The limit of 20 makes an agent that does not arrive fail the
    // check below and not hang the test.
    for (int frame = 0; frame < 20 && mpAgent->isMoving(); ++frame) {
        mScene.advance(0.1f);
        updateWorld();
    }
    EXPECT_FALSE(mpAgent->isMoving());
    // On the mesh's surface, a little above the floor.
    const Vector3 arrived = mpAgent->getPosition();
    EXPECT_NEAR(arrived.x, 4.0f, 0.05f);
    EXPECT_NEAR(arrived.z, 3.0f, 0.05f);
    EXPECT_NEAR(arrived.y, 0.0f, 0.25f);
    expectNear(mpActor->getPosition(), arrived);
    // The end of the path is put on the mesh as the agent is, so it is compared with the place of
    // arrival and not with the destination that was asked for.
    expectNear(mpAgent->getPathEnd(), arrived);
    // Facing the way it went.
    expectNear(mpAgent->getFacing(), {0.8f, 0.0f, 0.6f}, 0.05f);
}

TEST_F(NavigationScene, AgentTurnsTheShortWayAndIgnoresTinyDirections)
{
    mpAgent->mbSmoothTurn = 1;
    mpAgent->mYaw = 0.1f;
    // The yaw is the angle from x towards z in radians. From 0.1 up to 6.2 is 6.1, but down
    // through 0 it is only 0.1 + (2 pi - 6.2), about 0.18, so the agent must turn downwards.
    const float target = 6.2f;
    mpAgent->setDirection(false, {std::cos(target), 0.0f, std::sin(target)});
    EXPECT_TRUE(mpAgent->isTurning());
    // The step is short so that the yaw is still between 0 and 0.1 afterwards. If it had passed 0,
    // the wrapped value would be near 6.2 and could not be told from a turn the wrong way.
    mpAgent->step(0.01f);
    // Backwards through 0: the yaw went down, not up towards 6.2.
    EXPECT_LT(std::fmod(mpAgent->mYaw + 2.0f * std::numbers::pi_v<float>, 2.0f * std::numbers::pi_v<float>), 0.1f + 1e-3f);

    const Vector3 before = mpAgent->getDirection();
    // This vector is about 0.007 long. It is ignored even though an immediate turn is asked for,
    // since the direction of such a small vector is mostly noise.
    mpAgent->setDirection(true, {0.005f, 0.0f, 0.005f});
    expectNear(mpAgent->getDirection(), before);
    // With true the turn is made at once, smooth turning or not. The length of 2 plays no part,
    // and the actor's own transform follows in the same call.
    mpAgent->setDirection(true, {0.0f, 0.0f, -2.0f});
    expectNear(mpAgent->getFacing(), {0.0f, 0.0f, -1.0f});
    expectNear(normaliseOr(mpActor->getForward(), Vector3::kUnitX), {0.0f, 0.0f, -1.0f});

    // Placing the agent keeps its yaw, which is also the return value, and ends any movement.
    EXPECT_FLOAT_EQ(mpAgent->setPosition({2.0f, 0.0f, 2.0f}), mpAgent->mYaw);
    expectNear(mpAgent->getPosition(), {2.0f, 0.0f, 2.0f});
    EXPECT_FALSE(mpAgent->isMoving());
}

// ---------------------------------------------------------------- shots

TEST_F(ComponentScene, ShotHeadingTargetAndSeed)
{
    CActor* owner = spawn({0.0f, 0.0f, 0.0f});
    CActor* target = spawn({0.0f, 0.0f, 10.0f});
    ShotSpawnParams params;
    params.mMotionKind = CShot::kToLocation;
    params.mpOwner = owner;
    // The target is the starting point itself, so no direction can be worked out. The shot must
    // still get a valid heading, unit x, which also becomes row 2 of its transform.
    params.mTarget = {0.0f, 0.0f, 0.0f}; // at the start: along unit x
    auto* shot = componentAs<CShot>(getArchetypeRegistry()->spawn(ShotArchetype, &params, nullptr));
    auto* other = componentAs<CShot>(getArchetypeRegistry()->spawn(ShotArchetype, &params, nullptr));
    ASSERT_TRUE(shot && other);
    expectNear(shot->getDirection(), {1.0f, 0.0f, 0.0f});
    expectNear(row(shot->mTransform, 2), {1.0f, 0.0f, 0.0f});

    // Seeds: the world id's low 31 bits, scrambled; different shots differ.
    uint32_t expected = static_cast<uint32_t>(getWorldId(shot) & 0x7fffffff);
    // The function changes the seed in place, so the expected value is the scrambled one. Since
    // the seed comes from the world id alone, it can be worked out again for the same shot.
    Kiv::Base::scrambleSeed(expected);
    EXPECT_EQ(shot->getSeed(), expected);
    EXPECT_NE(shot->getSeed(), other->getSeed());

    // A vertical heading is parallel to the usual up, so the frame needs another one: with up (0,
    // 0, 1), right is up cross heading, which is (1, 0, 0). The direction on the ground has no
    // length here and falls back to (1, 0).
    shot->setHeading({0.0f, -3.0f, 0.0f}); // straight down: up becomes (0, 0, 1)
    expectNear(shot->getDirection(), {0.0f, -1.0f, 0.0f});
    expectNear(row(shot->mTransform, 0), {1.0f, 0.0f, 0.0f});
    expectNear(row(shot->mTransform, 1), {0.0f, 0.0f, 1.0f});
    const Kiv::Math::Vector2 ground = shot->getGroundDirection();
    EXPECT_EQ(ground.x, 1.0f);
    EXPECT_EQ(ground.y, 0.0f);
    shot->setHeading({0.0f, 0.0f, 0.0f}); // no direction: unit x
    expectNear(shot->getDirection(), {1.0f, 0.0f, 0.0f});
    // The two numbers are x and z, and the height is 0, so (0, -4) heads along -z with length 1.
    shot->setGroundHeading(0.0f, -4.0f);
    expectNear(shot->getDirection(), {0.0f, 0.0f, -1.0f});

    // Target: mode 1 aims at the "CenterBody" locator, others at the position.
    shot->setTarget(target, 1);
    // The target stands at (0, 0, 10) and its locator is one unit up, which gives (0, 1, 10). With
    // mode 0 the height is that of the actor's position.
    expectNear(*shot->getTargetPosition(), {0.0f, 1.0f, 10.0f});
    shot->setTarget(target, 0);
    expectNear(*shot->getTargetPosition(), {0.0f, 0.0f, 10.0f});
    // When the target disappears, the update clears the actor but keeps the last point, so the
    // shot still has somewhere to fly to.
    freeComponentNow(target);
    shot->updateTargetPosition();
    EXPECT_EQ(shot->getTarget(), nullptr);
    expectNear(*shot->getTargetPosition(), {0.0f, 0.0f, 10.0f}); // the last point stays
    shot->setTarget(owner, 0);
    // A point and an actor exclude each other: setting the point lets go of the actor, or the next
    // update would overwrite the point with the actor's position.
    shot->setTargetPosition({1.0f, 2.0f, 3.0f});
    EXPECT_EQ(shot->getTarget(), nullptr);

    auto* hits = static_cast<CActorSet*>(createComponent(shot, CActorSet::sTypeIndex));
    shot->mpHitActors = hits;
    // The shot drops its pointer at once, but the set is only marked for destruction. That is why
    // the local pointer can still be asked about it here.
    shot->clearHitActors();
    EXPECT_EQ(shot->mpHitActors, nullptr);
    EXPECT_TRUE(hits->isPendingDestroy());
    shot->setMarked(1);
    EXPECT_EQ(shot->mbMarked, 1);
    EXPECT_EQ(shot->getHitCount(), 0);
    // The aim mode looks up the locator through this constant, so the constant has to equal the
    // hash of the name used in the definition.
    EXPECT_EQ(hash("CenterBody"), CShot::kCenterBodyLocator);
}

// Binding replaces whatever was bound. Hash 0 leaves nothing bound, and a name that is not found
// clears the definition bound before it, so a shot does not go on with the old data.
TEST_F(ComponentScene, ShotDefinitionIsBoundFromPoolZero)
{
    auto* shot = static_cast<CShot*>(spawnComponent(CShot::sTypeIndex, nullptr));
    ASSERT_NE(shot, nullptr);
    shot->bindDefinition(0);
    EXPECT_EQ(shot->mpDefinition, nullptr);
    shot->bindDefinition(hash("Hero"));
    EXPECT_NE(shot->mpDefinition, nullptr);
    EXPECT_NE(shot->mpDefinitionCompanion, nullptr);
    shot->bindDefinition(hash("Nothing"));
    EXPECT_EQ(shot->mpDefinition, nullptr);
}
