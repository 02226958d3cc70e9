// The game's archetype builders and extensions: which components each kind
// of actor gets in a simulating and in a pure-client session, its flags and
// initial attributes, and what bad or missing data leaves behind.
#include "Common/Behaviors/AI/DefaultAttributeSchema.h"
#include "Common/Components/CActorDelegate.h"
#include "Common/Components/CCapturePoint.h"
#include "Common/Components/CGameMode.h"
#include "Common/Components/CHeroAccessory.h"
#include "Common/Components/CSpawnCamp.h"
#include "Common/Components/CSpawnCampMinion.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/Components/CSolvaneResponderDelegate.h"
#include "Common/Helpers/ArchetypeParts.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Helpers/VisibilityRules.h"
#include "Common/Models/ActorDefinition.h"
#include "Common/Tests/ArchetypeWorld.h"
#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CCombatable.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/CNavAgent.h"
#include "KivGameplay/Common/Components/CNavMesh.h"
#include "KivGameplay/Common/Components/CResponder.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/AttributeSchema.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/BuffDescriptors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <tuple>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CActor;
using Kiv::Gameplay::Component;
using Testing::ActorFixture;
using Testing::ArchetypeWorld;
using Testing::Session;

// Every class a builder or an extension may add below an actor.
const std::vector<std::string> kWatched = {
    "CAbilitySet",    "CBuffSet",       "CLocatorSet",     "CActorDelegate",
    "CAttributeSet",  "CCombatable",    "CPhysicsSimActor", "CAimHandler",
    "CMovementControllerAuthoritative", "CVisibility",     "CResponder", "CSolvaneResponderDelegate",
    "CSolvaneTagManager", "CBehaviorTreeController", "CLevelLogicTriggerVolume", "CPickup",
    "CGenericTrigger", "CFlexHexChoice",
};

// World flags are masked with these bits before a comparison, so a bit outside the set does not
// disturb the check.
constexpr uint64_t kFlagBits = ArchetypeFlag::kPlayer | ArchetypeFlag::kBit4 | ArchetypeFlag::kBit5 |
                               ArchetypeFlag::kBit9 | ArchetypeFlag::kBit10 | ArchetypeFlag::kType0 |
                               ArchetypeFlag::kType1 | ArchetypeFlag::kType2 | ArchetypeFlag::kType3 |
                               ArchetypeFlag::kObjective | ArchetypeFlag::kMarker | ArchetypeFlag::kAttachment;

// One actor definition that names everything an archetype may read.
ActorFixture fullActor(const std::string& name)
{
    ActorFixture actor;
    actor.name = name;
    // Pair 0 is all zero, pair 1 has a value in its second place and pair 2 in its first. The 3.0
    // of pair 2 is what the builder test expects as the stance attribute.
    actor.pairs = {{0, 0.0f, 0.0f}, {1, 0.0f, 5.0f}, {2, 3.0f, 0.0f}};
    // There are two named entries, which matches the two trigger volumes, pickups or generic
    // triggers expected in the table of builders.
    actor.entries = {{"Logic_A", 1.5f}, {"Logic_B", 2.5f}};
    actor.locators = {"Muzzle"};
    // Type index 2 leads to kType2 among the flags expected of an AI actor.
    actor.typeIndex = 2;
    actor.visionMode = 2;
    actor.behavior = "Tree_A";
    actor.responder = "Speaker";
    actor.buff = "Buff_Fixture";
    // The buff carrier test expects this value as the duration of the applied buff.
    actor.buffValue = 7.0f;
    return actor;
}

// Puts all the given actors into one image and loads it once. A spawn by name has to come after
// this call.
bool loadActors(const std::vector<ActorFixture>& actors)
{
    Kiv::Testing::DesignImage image;
    for (const ActorFixture& actor : actors)
        Testing::writeActor(image, actor);
    return image.load();
}

using Counts = std::map<std::string, int>;

// Starts every watched class at 0 and then sets the given ones, so a component that was not
// expected makes the comparison fail just as an absent one does.
Counts counts(std::initializer_list<std::pair<const char*, int>> present)
{
    Counts out;
    for (const std::string& name : kWatched)
        out[name] = 0;
    for (const auto& [name, count] : present)
        out[name] = count;
    return out;
}

// Takes the base by value and adds to its counts, so the shared constants stay as they are and a
// table row can build on them.
Counts merge(Counts base, std::initializer_list<std::pair<const char*, int>> more)
{
    for (const auto& [name, count] : more)
        base[name] += count;
    return base;
}

// counts() reads kWatched while static objects are initialised. That works because kWatched is
// defined earlier in the same source file.
const Counts kSetUp = counts({{"CAbilitySet", 1}, {"CBuffSet", 1}, {"CLocatorSet", 1}, {"CActorDelegate", 1},
                              {"CAttributeSet", 1}});
// A list at namespace scope keeps its elements for the whole run, so the table can still read it
// when the tests execute.
const std::initializer_list<std::pair<const char*, int>> kSimulated = {
    {"CCombatable", 1}, {"CMovementControllerAuthoritative", 1}, {"CVisibility", 1}, {"CResponder", 1},
    {"CSolvaneResponderDelegate", 1}};
// The counts equal those of kSetUp, since the order inside the braces has no effect on a map.
const Counts kPickup = counts({{"CAbilitySet", 1}, {"CBuffSet", 1}, {"CActorDelegate", 1}, {"CLocatorSet", 1},
                               {"CAttributeSet", 1}});

// One row of the builder table: the watched children expected in each kind of session, the
// expected flags within kFlagBits, and whether the builder fills in the id and the sizes. The
// flags are the same in both sessions.
struct BuilderCase {
    uint32_t archetype;
    Counts simulating; // builder and extensions
    Counts client;     // builder only
    uint64_t flags;
    bool setUp; // the archetype id and the definition's sizes on the CActor
};

std::vector<BuilderCase> builderCases()
{
    const uint64_t hero = ArchetypeFlag::kPlayer | ArchetypeFlag::kBit4 | ArchetypeFlag::kBit5;
    // The type flag kType2 is here because fullActor uses type index 2; the other flags do not
    // depend on that index.
    const uint64_t ai = ArchetypeFlag::kBit9 | ArchetypeFlag::kBit10 | ArchetypeFlag::kType2 | ArchetypeFlag::kBit4 |
                        ArchetypeFlag::kBit5;
    // The trigger volumes are expected in both sessions, unlike the pickups and generic triggers
    // below, which appear in the simulating session alone.
    const Counts trigger = merge(kPickup, {{"CLevelLogicTriggerVolume", 2}});
    // The simulating set does not always contain the client set. The server hero has a
    // CPhysicsSimActor in the pure client alone, and the passive actor has a CCombatable there but
    // a movement controller when simulating. A change to a builder therefore has to be checked
    // against both columns.
    return {
        {Archetype::kPlayerHero,
         merge(merge(kSetUp, kSimulated), {{"CAimHandler", 1}, {"CPhysicsSimActor", 1}, {"CSolvaneTagManager", 1}}),
         merge(kSetUp, {{"CCombatable", 1}, {"CPhysicsSimActor", 1}, {"CAimHandler", 1}}), hero, true},
        {Archetype::kServerHero, merge(merge(kSetUp, kSimulated), {{"CAimHandler", 1}}),
         merge(kSetUp, {{"CCombatable", 1}, {"CPhysicsSimActor", 1}, {"CAimHandler", 1}}), hero, true},
        {Archetype::kAIActor,
         merge(merge(kSetUp, kSimulated), {{"CPhysicsSimActor", 1}, {"CBehaviorTreeController", 1}}),
         merge(kSetUp, {{"CPhysicsSimActor", 1}, {"CCombatable", 1}}), ai, true},
        {Archetype::kPassiveActor, merge(kSetUp, {{"CMovementControllerAuthoritative", 1}}),
         merge(kSetUp, {{"CCombatable", 1}}), ArchetypeFlag::kBit4, true},
        {Archetype::kTriggerActor, trigger, trigger, 0, true},
        {Archetype::kPickupActor, merge(kPickup, {{"CPickup", 2}}), kPickup, 0, true},
        {Archetype::kFlaggedPickupActor, merge(kPickup, {{"CPickup", 2}}), kPickup, ArchetypeFlag::kObjective, true},
        {Archetype::kSecondFlaggedPickupActor, merge(kPickup, {{"CPickup", 2}}), kPickup, ArchetypeFlag::kObjective,
         true},
        {Archetype::kSecondTriggerActor, trigger, trigger, 0, true},
        {Archetype::kGenericTriggerActor, merge(kPickup, {{"CGenericTrigger", 2}}), kPickup, 0, true},
        {Archetype::kStrictActor, counts({{"CAbilitySet", 1}, {"CBuffSet", 1}, {"CActorDelegate", 1}}),
         counts({{"CAbilitySet", 1}, {"CBuffSet", 1}, {"CActorDelegate", 1}}), 0, true},
        {Archetype::kPropActor, counts({{"CLocatorSet", 1}, {"CAttributeSet", 1}}),
         counts({{"CLocatorSet", 1}, {"CAttributeSet", 1}}), 0, true},
        {Archetype::kBuffCarrier, counts({{"CBuffSet", 1}}), counts({{"CBuffSet", 1}}), 0, false},
        {Archetype::kRunChoice, counts({{"CFlexHexChoice", 1}, {"CBuffSet", 1}}),
         counts({{"CFlexHexChoice", 1}, {"CBuffSet", 1}}), 0, true},
    };
}

// Runs a check on a fresh actor of every builder's archetype, in a
// simulating and in a pure-client world.
template <typename Check>
void forEachBuiltActor(Check check)
{
    // Each combination of session and row gets a world of its own, so nothing a builder leaves
    // behind can reach the next one.
    for (const Session session : {Session::Simulating, Session::PureClient}) {
        for (const BuilderCase& row : builderCases()) {
            SCOPED_TRACE(testing::Message() << std::hex << "archetype 0x" << row.archetype
                                            << (session == Session::Simulating ? " simulating" : " pure client"));
            ArchetypeWorld world(session);
            // A fatal assertion returns from this helper, so the first failure ends the remaining
            // combinations as well. ASSERT macros also need a function that returns void, as this
            // one does.
            ASSERT_TRUE(world.ready());
            // The definition is loaded before the spawn below, which refers to it by the hash of
            // its name.
            ASSERT_TRUE(loadActors({fullActor("Fixture")}));
            CActor* actor = world.spawnActor(row.archetype, "Fixture");
            ASSERT_NE(actor, nullptr);
            check(session, row, actor);
        }
    }
}

TEST(Archetypes, EachBuilderGivesItsActorItsComponentsFlagsAndSizes)
{
    forEachBuiltActor([](Session session, const BuilderCase& row, CActor* actor) {
        EXPECT_EQ(ArchetypeWorld::childCounts(actor, kWatched),
                  session == Session::Simulating ? row.simulating : row.client);
        // Flags outside the mask are ignored, while an extra flag inside it fails the row.
        EXPECT_EQ(Kiv::Gameplay::getWorldFlags(actor) & kFlagBits, row.flags);
        EXPECT_EQ(actor->mDefinitionId, hashFnv1a("Fixture"));
        // The buff carrier is the row without this part; its definition id is still checked above.
        if (row.setUp) {
            EXPECT_EQ(actor->mArchetypeId, row.archetype);
            EXPECT_FLOAT_EQ(actor->mRadius, 0.5f);
            EXPECT_FLOAT_EQ(actor->mScale, 2.0f);
        }
        // Some rows, such as the strict actor and the buff carrier, have no attribute set. Where
        // there is one, the stance must be the 3.0 from pair 2 of the fixture.
        if (auto* set = Kiv::Gameplay::findChild<Kiv::Gameplay::CAttributeSet>(actor)) {
            EXPECT_FLOAT_EQ(set->getValue(kAttributeStance), 3.0f);
        }
    });
}

// A hit reaches the actor's components in child order, and the delegate
// reports it as soon as the hit reaches it: the combat component must hold
// the hit by then, so the hit's report (hit reactions read the health the
// hit leaves) sees it taken.
TEST(Archetypes, TheCombatComponentTakesAHitBeforeTheDelegateReportsIt)
{
    forEachBuiltActor([](Session, const BuilderCase&, CActor* actor) {
        // An actor without both components has no order to check, so it is passed over; the return
        // leaves the lambda and not the loop over the rows.
        if (!Kiv::Gameplay::findChild<Kiv::Gameplay::CCombatable>(actor) ||
            !Kiv::Gameplay::findChild<CActorDelegate>(actor))
            return;
        Kiv::Gameplay::Component* first = nullptr;
        // The walk stops at the first child that is either of the two. If that child is the
        // delegate, the cast below gives null and the check fails.
        for (auto* child = actor->firstChild(); child && !first; child = child->nextSibling())
            if (Kiv::Gameplay::componentAs<Kiv::Gameplay::CCombatable>(child) ||
                Kiv::Gameplay::componentAs<CActorDelegate>(child))
                first = child;
        EXPECT_NE(Kiv::Gameplay::componentAs<Kiv::Gameplay::CCombatable>(first), nullptr);
    });
}

TEST(Archetypes, SimulatedActorsGetTheirVisibilityRuleResponderAndMovement)
{
    using Kiv::Gameplay::CVisibility;
    struct Case {
        uint32_t mode;
        CVisibility::Test visibility;
        CVisibility::Test forceVisible;
    };
    // Mode 2 and mode 3 set the ordinary test and mode 1 the forcing one. Mode 0 and the unknown
    // mode 9 leave both empty, but the actor still gets a visibility component and a group.
    const Case cases[] = {
        {0, nullptr, nullptr},
        {1, nullptr, &VisibilityRules::alwaysVisible},
        {2, &VisibilityRules::teamOrMask, nullptr},
        {3, &VisibilityRules::teamOrMaskWhileTransformed, nullptr},
        {9, nullptr, nullptr},
    };
    ArchetypeWorld world(Session::Simulating);
    ASSERT_TRUE(world.ready());
    std::vector<ActorFixture> actors;
    for (const Case& row : cases) {
        // The mode becomes part of the name, so every row can spawn from its own definition out of
        // the one image.
        actors.push_back(fullActor("Vision_" + std::to_string(row.mode)));
        actors.back().visionMode = row.mode;
    }
    // This actor equals the others but has no responder name, which writeActor then leaves out of
    // the record.
    actors.push_back(fullActor("Silent"));
    actors.back().responder.clear();
    ASSERT_TRUE(loadActors(actors));
    std::vector<int32_t> groups;
    for (const Case& row : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << row.mode);
        CActor* actor = world.spawnActor(Archetype::kServerHero, "Vision_" + std::to_string(row.mode));
        ASSERT_NE(actor, nullptr);
        auto* visibility = Kiv::Gameplay::findChild<CVisibility>(actor);
        ASSERT_NE(visibility, nullptr);
        EXPECT_EQ(visibility->mpfnVisibilityTest, row.visibility);
        EXPECT_EQ(visibility->mpfnForceVisible, row.forceVisible);
        // A negative index would mean that the actor had been given no group.
        EXPECT_GE(visibility->mGroupIndex, 0);
        groups.push_back(visibility->mGroupIndex);

        auto* responder = Kiv::Gameplay::findChild<Kiv::Gameplay::CResponder>(actor);
        ASSERT_NE(responder, nullptr);
        EXPECT_EQ(responder->mWho, hashFnv1a("Speaker"));
        // The cast turns the found component into the interface pointer that the responder stores,
        // so both sides of the comparison have the same type.
        EXPECT_EQ(responder->mpDelegate,
                  static_cast<Kiv::Gameplay::ResponderDelegate*>(
                      Kiv::Gameplay::findChild<CSolvaneResponderDelegate>(actor)));

        auto* movement = Kiv::Gameplay::findChild<Kiv::Gameplay::CMovementControllerAuthoritative>(actor);
        ASSERT_NE(movement, nullptr);
        // The controller must ask the game's callback for its speed; without it the move speed
        // attribute would not reach the walk.
        EXPECT_EQ(movement->mpfnSpeedModifier, &movementCallback);
    }
    // Every actor sees with a group of its own.
    std::sort(groups.begin(), groups.end());
    // std::unique finds equal neighbours alone, so the groups have to be sorted first. If it
    // returns the end, no group occurs twice.
    EXPECT_EQ(std::unique(groups.begin(), groups.end()), groups.end());

    // Without a responder name there is neither responder nor delegate.
    CActor* silent = world.spawnActor(Archetype::kServerHero, "Silent");
    ASSERT_NE(silent, nullptr);
    EXPECT_EQ(ArchetypeWorld::childCounts(silent, {"CResponder", "CSolvaneResponderDelegate"}),
              (Counts{{"CResponder", 0}, {"CSolvaneResponderDelegate", 0}}));
    // The actor walks at its move speed (the fixture's 4.5): its agent and
    // its controller both ask the callback for it.
    auto* movement = Kiv::Gameplay::findChild<Kiv::Gameplay::CMovementControllerAuthoritative>(silent);
    ASSERT_NE(movement, nullptr);
    ASSERT_NE(movement->navAgent(), nullptr);
    // The agent and the controller are read one after the other because each could hold a speed of
    // its own.
    EXPECT_FLOAT_EQ(movement->navAgent()->getSpeed(), 4.5f);
    EXPECT_FLOAT_EQ(movement->getSpeed(), 4.5f);
}

// An online client's own hero walks its predicted moves at its move speed
// (the fixture's 4.5) as its server walks it: the predictive controller's
// second agent, which carries the prediction, asks the callback for the
// speed as the first one does.
TEST(Archetypes, APredictedWalkGoesAtTheMoveSpeed)
{
    // In a pure client the builder adds no authoritative controller, so this test creates the
    // predictive one itself and passes it to initMovement.
    ArchetypeWorld world(Session::PureClient);
    ASSERT_TRUE(world.ready());
    ASSERT_TRUE(loadActors({fullActor("Walker")}));
    CActor* actor = world.spawnActor(Archetype::kServerHero, "Walker");
    ASSERT_NE(actor, nullptr);
    // The callback reads the move speed from the actor's attributes, so without this set the 4.5
    // below could not come from there.
    ASSERT_NE(Kiv::Gameplay::findChild<Kiv::Gameplay::CAttributeSet>(actor), nullptr);
    auto* movement = Kiv::Gameplay::componentAs<Kiv::Gameplay::CMovementControllerPredictive>(
        Kiv::Gameplay::createComponent(actor, Kiv::Gameplay::CMovementControllerPredictive::sTypeIndex));
    ASSERT_NE(movement, nullptr);
    const ActorDefinition definition = ArchetypeParts::findActorDefinition(hashFnv1a("Walker"));
    ASSERT_TRUE(definition.isValid());
    initMovement(*movement, definition.navAgent(), nullptr);
    ASSERT_NE(movement->navAgent(), nullptr);
    // Both agents must exist before their speeds are compared. The second is the one that
    // initMovement could leave without the callback unnoticed if the test looked at the first
    // alone.
    ASSERT_NE(movement->predictionAgent(), nullptr);
    EXPECT_FLOAT_EQ(movement->navAgent()->getSpeed(), 4.5f);
    EXPECT_FLOAT_EQ(movement->predictionAgent()->getSpeed(), 4.5f);
}

// The callback multiplies the given speed by the attribute's value divided by its base: with base
// 7, value 9.1 and speed 5 the result is 5 * 9.1 / 7 = 6.5. A given speed of 0 takes the
// attribute's value itself. Without an actor, a set or the attribute, the given speed comes back
// unchanged.
TEST(Archetypes, TheMovementCallbackScalesTheGivenSpeedByTheMoveSpeed)
{
    ArchetypeWorld world(Session::Simulating);
    ASSERT_TRUE(world.ready());
    CActor* bare = Kiv::Gameplay::componentAs<CActor>(Kiv::Gameplay::spawnComponent(CActor::sTypeIndex, nullptr));
    CActor* unrelated = Kiv::Gameplay::componentAs<CActor>(Kiv::Gameplay::spawnComponent(CActor::sTypeIndex, nullptr));
    CActor* walker = Kiv::Gameplay::componentAs<CActor>(Kiv::Gameplay::spawnComponent(CActor::sTypeIndex, nullptr));
    ASSERT_TRUE(bare && unrelated && walker);
    // Adds an attribute set to an actor and fills it from the named schema. The set is returned so
    // that the rows below can change it.
    auto attributes = [](CActor* actor, const char* layout) {
        auto* set = static_cast<Kiv::Gameplay::CAttributeSet*>(
            Kiv::Gameplay::createComponent(actor, Kiv::Gameplay::CAttributeSet::sTypeIndex));
        set->initFromSchema(layout);
        return set;
    };
    attributes(unrelated, "NoSuchLayout"); // a set without the move speed
    Kiv::Gameplay::CAttributeSet* set = attributes(walker, kDefaultAttributeSchemaName);

    // The value -1 can mark "no override" because no row uses it as a real speed.
    constexpr float kNone = -1.0f;
    struct Case {
        const char* name;
        CActor* actor;
        float base, value; // value kNone: the base's own value
        float speed, expected;
    };
    // Base 0 cannot be divided by, so a given speed of 5 is returned as it is, while a given speed
    // of 0 still takes the value 3. The slow row gives 5 * 3.5 / 7 = 2.5.
    const Case cases[] = {
        {"no actor", nullptr, 7.0f, kNone, 5.0f, 5.0f},
        {"no attribute set", bare, 7.0f, kNone, 5.0f, 5.0f},
        {"no move-speed attribute", unrelated, 7.0f, kNone, 5.0f, 5.0f},
        {"base 0", walker, 0.0f, 3.0f, 5.0f, 5.0f},
        {"own speed, no modifier", walker, 7.0f, kNone, 5.0f, 5.0f},
        {"haste", walker, 7.0f, 9.1f, 5.0f, 6.5f},
        {"slow", walker, 7.0f, 3.5f, 5.0f, 2.5f},
        {"walk speed given", walker, 7.0f, 9.1f, 7.0f, 9.1f},
        {"walk without a speed", walker, 7.0f, 9.1f, 0.0f, 9.1f},
        {"walk without a speed, base 0", walker, 0.0f, 3.0f, 0.0f, 3.0f},
        {"no actor, no speed", nullptr, 7.0f, kNone, 0.0f, 0.0f},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // This set belongs to the walker, so the rows with another actor or none change it without
        // any effect on their result.
        set->setBase(kAttributeMoveSpeed, row.base);
        // The override has to be cleared explicitly, or the value of an earlier row would still
        // apply to this one.
        if (row.value == kNone)
            set->clearOverride(kAttributeMoveSpeed);
        else
            set->setOverride(kAttributeMoveSpeed, row.value);
        // The comparison allows a small error because 9.1 / 7 has no exact float value.
        EXPECT_NEAR(movementCallback(row.actor, row.speed), row.expected, 1e-5f);
    }
}

TEST(Archetypes, TheGameModesMovementProfileChoosesTheMesh)
{
    ArchetypeWorld world(Session::Simulating);
    ASSERT_TRUE(world.ready());
    ASSERT_TRUE(loadActors({fullActor("Walker")}));
    auto* mesh = Kiv::Gameplay::componentAs<Kiv::Gameplay::CNavMesh>(
        Kiv::Gameplay::spawnComponent(Kiv::Gameplay::CNavMesh::sTypeIndex, nullptr));
    ASSERT_NE(mesh, nullptr);
    // The mesh is matched by the hash of its name, which has to be the text that the profile names
    // further down.
    mesh->mNameHash = hashFnv1a("Profile_Mesh");
    // The slot is set by hand and no mesh data is loaded, so 5 serves purely as a number to
    // recognise.
    mesh->mSlot = 5;
    // Spawns a new actor on each call, because the mesh is chosen while the actor is built. The
    // result -2 means that there is no actor or no controller and is kept apart from -1, a
    // controller without a mesh.
    auto slotOf = [&world] {
        CActor* actor = world.spawnActor(Archetype::kPassiveActor, "Walker");
        auto* movement = actor ? Kiv::Gameplay::findChild<Kiv::Gameplay::CMovementControllerAuthoritative>(actor)
                               : nullptr;
        return movement ? movement->getNavMeshSlot() : -2;
    };
    EXPECT_EQ(slotOf(), -1); // no game mode: the definition's own mesh, here none

    // A record of zeros is a game mode whose profile pointer is null.
    std::vector<uint8_t> empty(GameModeLayout::kSize, 0);
    auto* mode = Kiv::Gameplay::componentAs<CGameMode>(world.spawn(Archetype::kGameMode, empty.data()));
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(slotOf(), -1); // a mode without a profile

    std::vector<uint8_t> profiled(GameModeLayout::kSize, 0);
    const char* profile = "Profile_Mesh";
    // This copies the pointer and not the characters. The text is a string literal, so it stays
    // valid for the whole run.
    std::memcpy(&profiled[GameModeLayout::kMovementProfile], &profile, sizeof profile);
    // The live game mode is given the second record in place, so the next actor sees a profile
    // without a new mode being spawned.
    mode->mMode = GameModeDefinition(profiled.data());
    EXPECT_EQ(slotOf(), 5);
    mesh->mSlot = -1; // never loaded: nothing to give back
}

TEST(Archetypes, TheAIActorsTypeIndexSetsOneTypeFlagAtMost)
{
    // The indices 0 to 3 each have a flag of their own. Index 4 lies just past them and 7 further
    // out, and both must leave all four flags unset.
    const std::pair<uint32_t, uint64_t> cases[] = {
        {0, ArchetypeFlag::kType0}, {1, ArchetypeFlag::kType1}, {2, ArchetypeFlag::kType2},
        {3, ArchetypeFlag::kType3}, {4, 0},                     {7, 0},
    };
    // The AI actor also carries other flags, such as kBit9, which this mask keeps out of the
    // comparison.
    constexpr uint64_t kTypeFlags =
        ArchetypeFlag::kType0 | ArchetypeFlag::kType1 | ArchetypeFlag::kType2 | ArchetypeFlag::kType3;
    ArchetypeWorld world(Session::Simulating);
    ASSERT_TRUE(world.ready());
    std::vector<ActorFixture> actors;
    for (const auto& [index, flag] : cases) {
        actors.push_back(fullActor("Type_" + std::to_string(index)));
        actors.back().typeIndex = index;
    }
    ASSERT_TRUE(loadActors(actors));
    for (const auto& [index, flag] : cases) {
        CActor* actor = world.spawnActor(Archetype::kAIActor, "Type_" + std::to_string(index));
        ASSERT_NE(actor, nullptr) << index;
        EXPECT_EQ(Kiv::Gameplay::getWorldFlags(actor) & kTypeFlags, flag) << index;
    }
}

TEST(Archetypes, DefaultAttributesWriteOnlyPairsThatAreNotZero)
{
    ArchetypeWorld world(Session::Simulating);
    ASSERT_TRUE(world.ready());
    CActor* owner = Kiv::Gameplay::componentAs<CActor>(Kiv::Gameplay::spawnComponent(CActor::sTypeIndex, nullptr));
    ASSERT_NE(owner, nullptr);
    // Each call adds another set to the same owner, so a row starts from the schema's values and
    // not from what an earlier row wrote.
    auto fresh = [owner] {
        auto* set = static_cast<Kiv::Gameplay::CAttributeSet*>(
            Kiv::Gameplay::createComponent(owner, Kiv::Gameplay::CAttributeSet::sTypeIndex));
        set->initFromSchema(kDefaultAttributeSchemaName);
        return set;
    };
    // This set is never initialised from a definition, so it keeps the values that the schema
    // gives.
    const Kiv::Gameplay::CAttributeSet* defaults = fresh();

    struct Case {
        uint32_t pair;
        float first, second;
        std::vector<uint32_t> attributes; // each written with the pair's first value
    };
    // One value other than zero is enough for the pair to be written, but what is written is the
    // first value: (0, 5) sets health and its maximum to 0, and (40, 60) sets both to 40. The pair
    // (0, 0) leaves both at the schema's values.
    const Case cases[] = {
        {0, 0.0f, 0.0f, {}},
        {0, 0.0f, 5.0f, {kAttributeHealth, kAttributeHealthMax}},
        {0, 40.0f, 60.0f, {kAttributeHealth, kAttributeHealthMax}},
        {1, 12.0f, 0.0f, {kAttributeBarrier, kAttributeBarrierMax}},
        {2, 3.0f, 0.0f, {kAttributeStance}},
        {3, 4.0f, 0.0f, {kAttributeAttackPrimary}},
        {4, 5.0f, 0.0f, {kAttributeAttackChainEnd}},
        {5, 6.0f, 0.0f, {kAttributeAttackSpecial}},
        {6, 7.0f, 0.0f, {kAttributeAreaPrimary}},
        {7, 8.0f, 0.0f, {kAttributeAreaSpecial}},
        {8, 9.0f, 0.0f, {kAttributeStaggerResistance}},
    };
    // All attributes that any row writes are listed here, so each row also shows that it leaves
    // the attributes of the other pairs alone.
    const uint32_t all[] = {kAttributeHealth,         kAttributeHealthMax,      kAttributeBarrier,
                            kAttributeBarrierMax,     kAttributeStance,         kAttributeAttackPrimary,
                            kAttributeAttackChainEnd, kAttributeAttackSpecial,  kAttributeAreaPrimary,
                            kAttributeAreaSpecial,    kAttributeStaggerResistance};
    for (const Case& row : cases) {
        SCOPED_TRACE(testing::Message() << "pair " << row.pair << " (" << row.first << ", " << row.second << ")");
        std::vector<uint8_t> bytes(ActorLayout::kSize, 0);
        // A pair is two floats, 8 bytes in all: pair 2 starts 16 bytes after kAttributes and its
        // second value lies at 20.
        std::memcpy(&bytes[ActorLayout::kAttributes + row.pair * 8], &row.first, 4);
        std::memcpy(&bytes[ActorLayout::kAttributes + row.pair * 8 + 4], &row.second, 4);
        Kiv::Gameplay::CAttributeSet* set = fresh();
        initDefaultAttributes(set, ActorDefinition(bytes.data()));
        for (uint32_t attribute : all) {
            const bool written =
                std::find(row.attributes.begin(), row.attributes.end(), attribute) != row.attributes.end();
            // An attribute outside the row's list must still equal the untouched set, whatever
            // value the schema gives it.
            EXPECT_FLOAT_EQ(set->getValue(attribute), written ? row.first : defaults->getValue(attribute))
                << "attribute " << attribute;
        }
    }

    // The move speed is always written, even 0.
    std::vector<uint8_t> bytes(ActorLayout::kSize, 0);
    Kiv::Gameplay::CAttributeSet* set = fresh();
    // The base is set to 6 first, so the 0 found afterwards must have been written by the call and
    // cannot be left over from the schema.
    set->setBase(kAttributeMoveSpeed, 6.0f);
    initDefaultAttributes(set, ActorDefinition(bytes.data()));
    // The stored base is read directly, because getValue would also take an override into account.
    const Kiv::Gameplay::AttributeValue* speed = set->mAttributes.findValue(kAttributeMoveSpeed);
    ASSERT_NE(speed, nullptr);
    EXPECT_FLOAT_EQ(speed->mBase, 0.0f);
    initDefaultAttributes(nullptr, ActorDefinition(bytes.data())); // nothing to write into
}

TEST(Archetypes, TheStrictBuildersNeedParametersAndADefinition)
{
    ArchetypeWorld world(Session::Simulating);
    ASSERT_TRUE(world.ready());
    Kiv::Testing::DesignImage image;
    Testing::writeActor(image, fullActor("Fixture"));
    // This name exists in the loaded image but belongs to a record of another type, so a lookup
    // that ignored the type would accept it.
    image.symbol(image.record(CapturePointLayout::kSize), "CapturePoint", "NotAnActor");
    ASSERT_TRUE(image.load());
    // These two archetypes refuse to build in three cases: an unknown definition, a record of the
    // wrong type and null parameters. The last check in the loop shows that they do build with a
    // proper definition.
    for (const uint32_t archetype : {Archetype::kAIActor, Archetype::kStrictActor}) {
        SCOPED_TRACE(testing::Message() << std::hex << archetype);
        // The capture lives for one pass of the loop, so the message must come from the archetype
        // being tested.
        Kiv::Testing::LogCapture missing;
        EXPECT_EQ(world.spawnActor(archetype, "Missing"), nullptr);
        // The refused build says why.
        EXPECT_TRUE(missing.contains("the actor is not built"));
        EXPECT_EQ(world.spawnActor(archetype, "NotAnActor"), nullptr);
        EXPECT_EQ(world.spawn(archetype, nullptr), nullptr);
        EXPECT_NE(world.spawnActor(archetype, "Fixture"), nullptr);
    }
    // The others still build an actor, without what the definition gives.
    Kiv::Testing::LogCapture log;
    // The prop actor is built without its definition: it has no attribute set, its radius is 0 and
    // its scale 1, and the log mentions the absent definition.
    CActor* bare = world.spawnActor(Archetype::kPropActor, "Missing");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(Kiv::Gameplay::findChild<Kiv::Gameplay::CAttributeSet>(bare), nullptr);
    EXPECT_FLOAT_EQ(bare->mRadius, 0.0f);
    EXPECT_FLOAT_EQ(bare->mScale, 1.0f);
    EXPECT_TRUE(log.contains("no actor definition"));
    // An absent definition is tolerated by this kind of builder, but absent parameters are not.
    EXPECT_EQ(world.spawn(Archetype::kPlayerHero, nullptr), nullptr);
}

TEST(Archetypes, AMissingRequiredComponentIsReportedAndTheBuildGoesOn)
{
    // With room for one attribute set, the first hero takes it and the second one's set cannot be
    // created. The number has to be in place before the world below is made.
    Testing::gAttributeSetCapacity = 1;
    {
        ArchetypeWorld world(Session::Simulating);
        ASSERT_TRUE(world.ready());
        ASSERT_TRUE(loadActors({fullActor("Fixture")}));
        // The error text is global, so it is emptied first; otherwise a text left by earlier code
        // could be taken for the second spawn's report.
        Kiv::Base::setErrorText("");
        ASSERT_NE(world.spawnActor(Archetype::kPlayerHero, "Fixture"), nullptr);
        // The first hero must leave the text empty, which ties the error below to the second one.
        EXPECT_STREQ(Kiv::Base::getErrorText(), "");
        CActor* second = world.spawnActor(Archetype::kPlayerHero, "Fixture");
        ASSERT_NE(second, nullptr);
        EXPECT_STREQ(Kiv::Base::getErrorText(), "Inconsistency");
        // The aim handler and the visibility component show that the steps for other components
        // still ran after the failed one.
        EXPECT_EQ(ArchetypeWorld::childCounts(second, {"CAttributeSet", "CAimHandler", "CVisibility"}),
                  (Counts{{"CAttributeSet", 0}, {"CAimHandler", 1}, {"CVisibility", 1}}));
    }
    // The global outlives the world, so it goes back to 0 for the tests that follow.
    Testing::gAttributeSetCapacity = 0;
}

// A factory that makes the wrong kind for the extension under test.
Component* makeLevel(const uint32_t*, const void*)
{
    return Kiv::Gameplay::spawnComponent(Kiv::Gameplay::CLevel::sTypeIndex, nullptr);
}
// The counterpart for the level archetype: its extension expects a CLevel and gets an actor.
Component* makeActor(const uint32_t*, const void*)
{
    return Kiv::Gameplay::spawnComponent(CActor::sTypeIndex, nullptr);
}

TEST(Archetypes, AnExtensionGivenTheWrongKindEndsTheSpawn)
{
    ArchetypeWorld world(Session::Simulating);
    ASSERT_TRUE(world.ready());
    Kiv::Gameplay::ArchetypeRegistry* registry = Kiv::Gameplay::getArchetypeRegistry();
    // These are the archetypes whose extension works on an actor. The level's extension needs the
    // opposite factory and is tried after the loop.
    const uint32_t actorExtended[] = {Archetype::kPlayerHero,         Archetype::kServerHero,
                                      Archetype::kAIActor,            Archetype::kPassiveActor,
                                      Archetype::kPickupActor,        Archetype::kFlaggedPickupActor,
                                      Archetype::kSecondFlaggedPickupActor, Archetype::kSecondTriggerActor,
                                      Archetype::kGenericTriggerActor, Archetype::kPropActor,
                                      Archetype::kBuffCarrier};
    Kiv::Testing::LogCapture log;
    for (const uint32_t archetype : actorExtended) {
        // This factory ignores its arguments and does return a component, so the null result of
        // the spawn comes from what runs after it and not from the null record.
        registry->registerFactory(archetype, &makeLevel);
        EXPECT_EQ(world.spawn(archetype, nullptr), nullptr) << std::hex << archetype;
    }
    registry->registerFactory(Archetype::kLevel, &makeActor);
    EXPECT_EQ(world.spawn(Archetype::kLevel, nullptr), nullptr);
}

TEST(Archetypes, RegistrationFillsTheRegistryInOneGo)
{
    {
        ArchetypeWorld world(Session::Simulating);
        ASSERT_TRUE(world.ready());
        Kiv::Gameplay::ArchetypeRegistry* registry = Kiv::Gameplay::getArchetypeRegistry();
        // On a host these carry two decorators each, the game's extension and the presentation.
        // The archetypes in the plain list have no extension and carry the presentation alone,
        // except for the outpost's capture point, which has none.
        const uint32_t extended[] = {Archetype::kPlayerHero,   Archetype::kServerHero,
                                     Archetype::kAIActor,      Archetype::kPassiveActor,
                                     Archetype::kLevel,        Archetype::kPickupActor,
                                     Archetype::kFlaggedPickupActor, Archetype::kSecondFlaggedPickupActor,
                                     Archetype::kSecondTriggerActor, Archetype::kGenericTriggerActor,
                                     Archetype::kPropActor,    Archetype::kBuffCarrier};
        const uint32_t plain[] = {Archetype::kGameMode,     Archetype::kCapturePoint, Archetype::kOutpostCapturePoint,
                                  Archetype::kMarker,       Archetype::kHeroAccessory, Archetype::kTriggerActor,
                                  Archetype::kStrictActor,  Archetype::kRunChoice};
        // The host presents: after its extension every archetype but the
        // outpost's capture point has the client's presentation too.
        for (uint32_t archetype : extended) {
            EXPECT_NE(registry->findFactory(archetype), nullptr) << std::hex << archetype;
            EXPECT_EQ(registry->decoratorCount(archetype), 2u) << std::hex << archetype;
        }
        for (uint32_t archetype : plain) {
            EXPECT_NE(registry->findFactory(archetype), nullptr) << std::hex << archetype;
            EXPECT_EQ(registry->decoratorCount(archetype), archetype == Archetype::kOutpostCapturePoint ? 0u : 1u)
                << std::hex << archetype;
        }
        // The session registers the engine's own archetypes beside them.
        EXPECT_NE(registry->findFactory(Kiv::Gameplay::BareActorArchetype), nullptr);

        // A tear-down leaves an empty registry; the next session registers
        // each builder and extension once again.
        clearRegistries();
        // The registry is fetched again because the pointer from before the tear-down may no
        // longer be the current one.
        registry = Kiv::Gameplay::getArchetypeRegistry();
        ASSERT_NE(registry, nullptr);
        // Both the builder and the decorators must be gone, or registering again would add a
        // second copy of each extension.
        EXPECT_EQ(registry->findFactory(Archetype::kPlayerHero), nullptr);
        EXPECT_EQ(registry->decoratorCount(Archetype::kPlayerHero), 0u);
        registerArchetypes();
        registerArchetypeExtensions();
        // The count is 1 now and not 2, because the two calls above add the builders and the
        // extensions but not the host's presentation.
        for (uint32_t archetype : extended)
            EXPECT_EQ(registry->decoratorCount(archetype), 1u) << std::hex << archetype;
        for (uint32_t archetype : plain)
            EXPECT_NE(registry->findFactory(archetype), nullptr) << std::hex << archetype;
        // The game's registration leaves the engine's own archetypes alone.
        EXPECT_EQ(registry->findFactory(Kiv::Gameplay::BareActorArchetype), nullptr);
    }
    // Without a registry both steps only say so.
    Kiv::Testing::LogCapture log;
    // The world ended with the block above, so there is no registry, and both calls have to return
    // without using one. The check after them shows that they do not create one either.
    registerArchetypes();
    registerArchetypeExtensions();
    EXPECT_EQ(Kiv::Gameplay::getArchetypeRegistry(), nullptr);
}

// The fixture buff has no content; the test needs just a definition that can be applied and found
// by its name.
void buildFixtureBuff(Kiv::Gameplay::CBuff*) {}

TEST(Archetypes, TheBuffCarrierAppliesItsDefinitionsBuffToItself)
{
    ArchetypeWorld world(Session::Simulating);
    ASSERT_TRUE(world.ready());
    // The record is static because its address is handed to linkBuffDefinition, and a local one
    // would be gone after the test.
    static Kiv::Gameplay::BuffDefinitionRecord sRecord{"Buff_Fixture", &buildFixtureBuff, nullptr};
    static bool sLinked = false;
    // If the test is repeated in the same process, the same record must not be linked a second
    // time.
    if (!sLinked) {
        Kiv::Gameplay::linkBuffDefinition(&sRecord);
        sLinked = true;
    }
    // The fixture's record joins the buffs the session folded.
    Kiv::Gameplay::foldBuffDefinitions();
    ASSERT_TRUE(loadActors({fullActor("Fixture")}));
    // Besides the linked definition, the buff gets a descriptor under the same name before the
    // carrier is spawned.
    ASSERT_TRUE(Kiv::Testing::loadBuffDescriptors({{"Buff_Fixture"}}));
    CActor* carrier = world.spawnActor(Archetype::kBuffCarrier, "Fixture");
    ASSERT_NE(carrier, nullptr);
    auto* set = Kiv::Gameplay::findChild<Kiv::Gameplay::CBuffSet>(carrier);
    ASSERT_NE(set, nullptr);
    // The buff is a child of the buff set and not of the actor, so the search starts at the set.
    auto* buff = Kiv::Gameplay::findChild<Kiv::Gameplay::CBuff>(set);
    ASSERT_NE(buff, nullptr);
    EXPECT_STREQ(buff->getName(), "Buff_Fixture");
    // The 7 comes from buffValue in fullActor.
    EXPECT_FLOAT_EQ(buff->getDuration(), 7.0f);
    // The carrier is both the instigator and the bearer, since its own buff set holds the buff.
    EXPECT_EQ(buff->getInstigator(), carrier);
}

TEST(Archetypes, PlacedActorsLevelsAndGameModes)
{
    ArchetypeWorld world(Session::Simulating);
    ASSERT_TRUE(world.ready());
    Kiv::Testing::DesignImage image;
    const uint32_t point = image.record(CapturePointLayout::kSize);
    image.text(point + CapturePointLayout::kBuffName, "Buff_Point");
    image.symbol(point, "CapturePoint", "Point_Buffed");
    // This point has no buff name, so the same builders are also seen on a record without one.
    image.symbol(image.record(CapturePointLayout::kSize), "CapturePoint", "Point_Plain");

    const uint32_t level = image.record(LevelLayout::kSize);
    image.text(level + LevelLayout::kName, "Level_Test");
    std::vector<uint32_t> locators;
    // Each locator is a record of its own with its name at the start. The level's list then refers
    // to both of them.
    for (const char* name : {"Spot_A", "Spot_B"}) {
        locators.push_back(image.record(88));
        image.text(locators.back(), name);
    }
    image.list(level + LevelLayout::kLocators, locators);
    const uint32_t mesh = image.record(16);
    image.text(mesh, "Mesh_Missing");
    image.text(mesh + 8, "build://Nowhere/Missing.nav");
    image.list(level + LevelLayout::kNavMeshes + 8, {mesh});
    // The list of shot collision volumes gets a single record, as do the trigger and visibility
    // lists below, so the level must end up with exactly one component of each kind.
    const uint32_t shot = image.record(32);
    image.f32(shot + 24, 2.0f);
    image.list(level + LevelLayout::kShotCollisionVolumes, {shot});
    const uint32_t trigger = image.record(32);
    image.text(trigger, "Logic_Level");
    image.f32(trigger + 24, 3.0f);
    image.list(level + LevelLayout::kTriggerVolumes, {trigger});
    const uint32_t bush = image.record(32);
    image.f32(bush + 24, 4.0f);
    image.list(level + LevelLayout::kVisibilityVolumes, {bush});
    image.symbol(level, "Level", "Level_Test");
    ASSERT_TRUE(image.load());

    // Capture points: sizes 0 and 1, the flag, a buff set only with a buff.
    for (const auto& [name, buffs] : {std::pair{"Point_Buffed", 1}, std::pair{"Point_Plain", 0}}) {
        // Both capture point archetypes are tried on both records, four actors in all, and they
        // must agree in everything checked here.
        for (const uint32_t archetype : {Archetype::kCapturePoint, Archetype::kOutpostCapturePoint}) {
            CActor* actor = world.spawnActor(archetype, name);
            ASSERT_NE(actor, nullptr);
            EXPECT_FLOAT_EQ(actor->mRadius, 0.0f);
            EXPECT_FLOAT_EQ(actor->mScale, 1.0f);
            EXPECT_EQ(Kiv::Gameplay::getWorldFlags(actor) & kFlagBits, ArchetypeFlag::kObjective);
            auto* capture = Kiv::Gameplay::findChild<CCapturePoint>(actor);
            ASSERT_NE(capture, nullptr);
            EXPECT_NE(capture->mpDefinition, nullptr);
            // The ability set is there in every case. The buff set is expected once for
            // Point_Buffed and not at all for Point_Plain.
            EXPECT_EQ(ArchetypeWorld::childCounts(actor, {"CAbilitySet", "CBuffSet"}),
                      (Counts{{"CAbilitySet", 1}, {"CBuffSet", buffs}}))
                << name;
        }
    }

    // Markers and accessories stand at the default transform.
    const MarkerSpawnParams marker{hashFnv1a("Anything")};
    auto* placed = Kiv::Gameplay::componentAs<CActor>(world.spawn(Archetype::kMarker, &marker));
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(Kiv::Gameplay::getWorldFlags(placed) & kFlagBits, ArchetypeFlag::kMarker | ArchetypeFlag::kAttachment);
    // Its builder adds nothing; the host's presentation gives it a
    // representation and the game's delegate.
    EXPECT_EQ(ArchetypeWorld::childCounts(placed, {"CActorRep", "CFenActorRepDelegate"}),
              (Counts{{"CActorRep", 1}, {"CFenActorRepDelegate", 1}}));
    // All children are counted, whatever their class, so the total of 2 shows that nothing stands
    // beside the two named above.
    uint32_t children = 0;
    for (const Kiv::Gameplay::Component* child = placed->firstChild(); child; child = child->nextSibling())
        ++children;
    EXPECT_EQ(children, 2u);
    EXPECT_FLOAT_EQ(placed->getPosition().x, 0.0f);
    // The marker serves as the owner, which shows that the accessory takes an actor that is not a
    // hero. The second set of parameters has no owner.
    const AccessorySpawnParams withOwner{hashFnv1a("Hat"), placed, 42};
    const AccessorySpawnParams without{hashFnv1a("Hat"), nullptr, 7};
    for (const AccessorySpawnParams* params : {&withOwner, &without}) {
        auto* accessory = Kiv::Gameplay::componentAs<CActor>(world.spawn(Archetype::kHeroAccessory, params));
        ASSERT_NE(accessory, nullptr);
        EXPECT_EQ(Kiv::Gameplay::getWorldFlags(accessory) & kFlagBits, ArchetypeFlag::kAttachment);
        auto* worn = Kiv::Gameplay::findChild<CHeroAccessory>(accessory);
        ASSERT_NE(worn, nullptr);
        // With a null owner the handle must resolve to null, so one comparison covers both sets of
        // parameters.
        EXPECT_EQ(worn->mHero.resolve(), params->mpOwner);
        EXPECT_EQ(worn->mValue, params->mValue);
    }

    // The level with its contents, and what the extension adds.
    const Kiv::RTTI::TypeInfo* type = nullptr;
    // The level's parameters take the record's address next to its id, so the test looks the
    // record up in pool 0 first.
    const void* record = Kiv::Gameplay::getDefinitionPools()->find(0, hashFnv1a("Level_Test"), &type);
    ASSERT_NE(record, nullptr);
    const LevelSpawnParams levelParams{hashFnv1a("Level_Test"), record, 0x1234};
    auto* built = Kiv::Gameplay::componentAs<Kiv::Gameplay::CLevel>(world.spawn(Archetype::kLevel, &levelParams));
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->mLevelId, hashFnv1a("Level_Test"));
    EXPECT_EQ(built->mLevelKey, 0x1234u);
    // This is fatal because the two locator checks below go through the pointer.
    ASSERT_NE(built->getLocatorSet(), nullptr);
    EXPECT_TRUE(built->getLocatorSet()->hasLocator(hashFnv1a("Spot_A")));
    EXPECT_TRUE(built->getLocatorSet()->hasLocator(hashFnv1a("Spot_B")));
    // The first four classes come from the lists in the level record, with one entry each. The
    // others have no entry in that record and come with the level itself. Each class must occur
    // exactly once.
    EXPECT_EQ(ArchetypeWorld::childCounts(built, {"CNavMesh", "CShotCollisionVolume", "CLevelLogicTriggerVolume",
                                                  "CVisibilityVolume",
                                                  "CCombatManager", "CResponseManager",
                                                  "CSolvaneResponseManagerDelegate",
                                                  "CSolvaneInteractionManagerDelegate", "CLevelLogic",
                                                  "CScriptMemory", "CSolvaneRoomRewardsManager",
                                                  "CLevelSynchronizationHelper"}),
              (Counts{{"CNavMesh", 1},
                      {"CShotCollisionVolume", 1},
                      {"CLevelLogicTriggerVolume", 1},
                      {"CVisibilityVolume", 1},
                      {"CCombatManager", 1},
                      {"CResponseManager", 1},
                      {"CSolvaneResponseManagerDelegate", 1},
                      {"CSolvaneInteractionManagerDelegate", 1},
                      {"CLevelLogic", 1},
                      {"CScriptMemory", 1},
                      {"CSolvaneRoomRewardsManager", 1},
                      {"CLevelSynchronizationHelper", 1}}));
    // A level, too, is not built without parameters.
    EXPECT_EQ(world.spawn(Archetype::kLevel, nullptr), nullptr);

    // The game mode holds the record it was given.
    std::vector<uint8_t> mode(GameModeLayout::kSize, 0);
    auto* gameMode = Kiv::Gameplay::componentAs<CGameMode>(world.spawn(Archetype::kGameMode, mode.data()));
    ASSERT_NE(gameMode, nullptr);
    // The addresses are compared, so the mode must refer to the caller's record and not to a copy
    // of its bytes.
    EXPECT_EQ(gameMode->mMode.record().data(), mode.data());
}

// A camp's wave is built by the archetypes the game registers: each entry
// of a camp record becomes a live minion of its definition, the ordinary
// entry an AI actor and the alternative one a passive actor.
TEST(Archetypes, SpawnCampMinionsAreBuiltByTheGamesArchetypes)
{
    ArchetypeWorld world(Session::Simulating);
    ASSERT_TRUE(world.ready());
    ASSERT_TRUE(loadActors({fullActor("Fixture")}));
    auto* level = Kiv::Gameplay::componentAs<Kiv::Gameplay::CLevel>(
        Kiv::Gameplay::spawnComponent(Kiv::Gameplay::CLevel::sTypeIndex, nullptr));
    auto* session = Kiv::Gameplay::componentAs<Kiv::Gameplay::CGameSession>(
        Kiv::Gameplay::spawnComponent(Kiv::Gameplay::CGameSession::sTypeIndex, nullptr));
    ASSERT_TRUE(level && session);
    // The session is told which level is current before the camp is created in that level and
    // spawns its wave.
    session->setLevel(level);
    auto* camp = Kiv::Gameplay::componentAs<CSpawnCamp>(Kiv::Gameplay::createComponent(level, CSpawnCamp::sTypeIndex));
    ASSERT_NE(camp, nullptr);

    const char* archetypeName = "Fixture";
    // The records hold pointers, so the byte arrays are aligned to 8. The zero fill leaves every
    // field that is not set below empty.
    alignas(8) uint8_t entries[2][SpawnCampMinionLayout::kSize] = {};
    for (auto& entry : entries)
        std::memcpy(entry + SpawnCampMinionLayout::kArchetype, &archetypeName, sizeof(archetypeName));
    // The second entry differs from the first in this byte alone, so the different archetypes of
    // the two minions must come from it.
    entries[1][SpawnCampMinionLayout::kAlternative] = 1;
    // The list of entries ends with a null pointer. Without it, reading the list would run past
    // the two entries.
    const void* list[] = {entries[0], entries[1], nullptr};
    const void* listAt = list;
    alignas(8) uint8_t record[SpawnCampLayout::kSize] = {};
    // The record's field holds the address of the list, so the pointer is copied in and not the
    // entries.
    std::memcpy(record + SpawnCampLayout::kEntries, &listAt, sizeof(listAt));
    const int32_t team = 4;
    std::memcpy(record + SpawnCampLayout::kTeam, &team, sizeof(team));
    camp->mpDefinition = record;

    SpawnCamp::spawnWave(*camp);
    EXPECT_EQ(camp->mAlive, 2u);
    std::vector<uint32_t> built;
    Kiv::Gameplay::Component* actors[8] = {};
    // The array has room for eight actors and the wave makes two. The count returned is what
    // limits the loop.
    const uint32_t count = Kiv::Gameplay::enumerateComponents(actors, 8, CActor::sTypeIndex, false);
    for (uint32_t i = 0; i < count; ++i) {
        auto* actor = Kiv::Gameplay::componentAs<CActor>(actors[i]);
        auto* minion = actor ? Kiv::Gameplay::findChild<CSpawnCampMinion>(actor) : nullptr;
        // Actors without a minion component, or with one that belongs to another camp, are not
        // part of this wave.
        if (!minion || minion->mCamp.resolve() != camp)
            continue;
        EXPECT_EQ(actor->mDefinitionId, hashFnv1a("Fixture"));
        built.push_back(actor->mArchetypeId);
    }
    // Both lists are sorted, so the test depends neither on the order in which actors are
    // enumerated nor on the numeric order of the two ids.
    std::sort(built.begin(), built.end());
    std::vector<uint32_t> expected = {Archetype::kAIActor, Archetype::kPassiveActor};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(built, expected);
}

} // namespace
} // namespace Kiv::Solvane
