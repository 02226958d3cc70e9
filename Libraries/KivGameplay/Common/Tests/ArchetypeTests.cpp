/*
 * Checks how gameplay objects are made from an archetype id: the registry looks up a factory, runs
 * the decorators over what it made, attaches the result to its parent and publishes a spawned
 * event. The first tests drive the registry with small local factories and decorators that log
 * their calls in globals. Later ones spawn the built-in bare actor, standard actor, level and shot
 * from parameter records and compare the components with the definitions they came from. The last
 * follow the arithmetic that gives a shot its source value. Most tests need a live ActorScene,
 * since the registry, component pools and definitions they use are reached through global
 * functions.
 */
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/CNavAgent.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/Shots/ShotDefinitions.h"
#include "Testing/Scenarios/ActorScene.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "KivGameplay/Common/World/AttributeAggregator.h"
#include "KivGameplay/Common/World/AttributeDefinition.h"
#include "KivGameplay/Common/World/AttributeSchema.h"
#include "KivGameplay/Common/World/AttributeSet.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivRTTI/Data/DefinitionPool.h"
#include "Testing/BlobWriter.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

using namespace Kiv::Gameplay;
using Kiv::Math::Vector3;
using Kiv::Testing::ActorScene;
using Kiv::Testing::TestActor;

namespace {

// The standard actor test reads these values back: the radius, the 1.5 height of CenterBody, the
// alias Hand, and Slash under the key Primary while Dash has none. The shot tests also aim at
// CenterBody and look up Slash, so a change here moves their expected numbers too.
const TestActor kHero{
    "Hero",
    0.75f,
    {{"CenterBody", {"Body"}, {0.0f, 1.5f, 0.0f}, {0.0f, 0.0f, 0.0f}},
     {"Muzzle", {"Body", "Hand"}, {0.5f, 1.0f, 0.0f}, {0.0f, 90.0f, 0.0f}}},
    {{"Slash", "Primary"}, {"Dash", ""}},
    "",
};
// An actor with neither locators nor abilities, enough for tests that only ask whether an actor
// can be made.
const TestActor kDummy{"Dummy", 0.25f, {}, {}, ""};

// Compares axis by axis with a tolerance, because normalised and rotated vectors seldom come out
// exact. The checks are non-fatal, so one failure still shows the other axes and lets the test go
// on.
void expectNear(const Vector3& actual, const Vector3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

// Counts the spawned events and keeps their arguments.
struct SpawnedEvents {
    // The bus is given this object's address, so the listener has to stay where it is until its
    // destructor unsubscribes it. Tests declare it just before the spawn under test, so that
    // events of earlier set-up spawns are not counted.
    SpawnedEvents() { Kiv::Base::gGameEventBus.subscribe(this, ArchetypeSpawnedEvent, &SpawnedEvents::onSpawned); }
    ~SpawnedEvents() { Kiv::Base::gGameEventBus.unsubscribe(this, ArchetypeSpawnedEvent); }
    // Static because the bus calls a plain function; the object subscribed comes back as self.
    static void onSpawned(void* self, uint32_t id, Component* object)
    {
        static_cast<SpawnedEvents*>(self)->mEvents.push_back({id, object});
    }
    struct Event {
        uint32_t mId;
        Component* mpObject;
    };
    std::vector<Event> mEvents;
};

// Both local factories ignore id and parameters, and differ only in the type they make. That lets
// a test tell by type, or by function address, which one the registry used.
Component* makeActor(const uint32_t*, const void*) { return spawnComponent(CActor::sTypeIndex, nullptr); }
Component* makeLevel(const uint32_t*, const void*) { return spawnComponent(CLevel::sTypeIndex, nullptr); }

// What the decorators saw, in order.
std::vector<const char*> gDecorations;
// Holds the object each decorator was handed, not the one it returned, so entry n shows what step
// n - 1 passed on.
std::vector<Component*> gDecorated;

Component* firstDecorator(Component* object, const uint32_t*, const void*)
{
    gDecorations.push_back("first");
    gDecorated.push_back(object);
    return object;
}
// Returns a new level without destroying the object it was given. The actor it replaces therefore
// stays allocated in its pool.
Component* replacingDecorator(Component* object, const uint32_t*, const void*)
{
    gDecorations.push_back("replace");
    gDecorated.push_back(object);
    return spawnComponent(CLevel::sTypeIndex, nullptr);
}
Component* lastDecorator(Component* object, const uint32_t*, const void*)
{
    gDecorations.push_back("last");
    gDecorated.push_back(object);
    return object;
}
// A null return is how a decorator refuses. It leaves gDecorated alone, so only the call itself is
// recorded.
Component* refusingDecorator(Component*, const uint32_t*, const void*)
{
    gDecorations.push_back("refuse");
    return nullptr;
}

// An id that the built-ins leave free: the unregistered-id test gets null for it although they are
// already registered by then.
constexpr uint32_t kTestArchetype = 0x12345678;

class ArchetypeTest : public ::testing::Test {
protected:
    // The logs are globals and outlive a single test, so they are emptied before each one;
    // otherwise the exact comparisons would see entries of an earlier test.
    void SetUp() override
    {
        gDecorations.clear();
        gDecorated.clear();
    }
    // GoogleTest builds a new fixture for each test, so factories and decorators added by one test
    // do not reach the next. The scene is constructed before SetUp runs, and the registry is
    // available from then on.
    ActorScene mScene{{kHero, kDummy}};
};

} // namespace

// ---------------------------------------------------------------- registry

TEST(ArchetypeRegistry, SecondFactoryUnderOneIdIsTheOneFoundAndIsWarned)
{
    // The capture is opened before the first registration, so the count of 0 below proves that a
    // first factory is accepted silently.
    Kiv::Testing::LogCapture log;
    ArchetypeRegistry registry;
    registry.registerFactory(kTestArchetype, &makeActor);
    EXPECT_EQ(log.count(), 0u);
    registry.registerFactory(kTestArchetype, &makeLevel);
    // The later registration wins; the earlier factory can no longer be found under this id.
    EXPECT_EQ(registry.findFactory(kTestArchetype), &makeLevel);
    ASSERT_EQ(log.count(), 1u);
    EXPECT_EQ(log.messages()[0].level, Kiv::Base::kLogWarning);
    EXPECT_TRUE(log.contains("0x12345678"));
    // The neighbouring id finds nothing, so the lookup matches the exact id.
    EXPECT_EQ(registry.findFactory(kTestArchetype + 1), nullptr);
}

TEST(ArchetypeRegistry, CreateMakesTheCurrentOneAndDestroyClearsIt)
{
    Kiv::Testing::LogCapture log;
    // Needs a process with no current registry, which is why this is a plain TEST: the fixture's
    // scene would already have made one.
    EXPECT_EQ(getArchetypeRegistry(), nullptr);
    ArchetypeRegistry* first = createArchetypeRegistry();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(getArchetypeRegistry(), first);
    // Gives the first registry some content, so that the failed lookup in the second proves it is
    // a new, empty one and not the first handed out again.
    first->registerFactory(kTestArchetype, &makeActor);
    // A registry still current is not leaked: it goes first.
    ArchetypeRegistry* second = createArchetypeRegistry();
    EXPECT_TRUE(log.contains("still current"));
    EXPECT_EQ(getArchetypeRegistry(), second);
    EXPECT_EQ(second->findFactory(kTestArchetype), nullptr);
    destroyArchetypeRegistry();
    EXPECT_EQ(getArchetypeRegistry(), nullptr);
    destroyArchetypeRegistry(); // nothing left: no effect
}

TEST_F(ArchetypeTest, UnregisteredIdSpawnsNothingAndPublishesNothing)
{
    SpawnedEvents events;
    EXPECT_EQ(getArchetypeRegistry()->spawn(kTestArchetype, nullptr, nullptr), nullptr);
    EXPECT_TRUE(events.mEvents.empty());
    // No actor may be left in the pool either, as a null result alone would not show whether
    // something was made and dropped.
    EXPECT_EQ(getComponentTypeUsed(CActor::sTypeIndex), 0u);
}

TEST_F(ArchetypeTest, DecoratorsRunInOrderAndAReplacementIsWhatFollows)
{
    ArchetypeRegistry* registry = getArchetypeRegistry();
    registry->registerFactory(kTestArchetype, &makeActor);
    registry->addDecorator(kTestArchetype, &firstDecorator);
    registry->addDecorator(kTestArchetype, &replacingDecorator);
    registry->addDecorator(kTestArchetype, &lastDecorator);
    EXPECT_EQ(registry->decoratorCount(kTestArchetype), 3u);
    Component* parent = spawnComponent(CActor::sTypeIndex, nullptr);
    // The sibling is attached before the spawn, so the checks below can tell insertion at the
    // front of the child list from insertion at the back.
    Component* sibling = createComponent(parent, CBuffSet::sTypeIndex);

    SpawnedEvents events;
    Component* object = registry->spawn(kTestArchetype, nullptr, parent);
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(isOfType(object, CLevel::sTypeIndex));
    EXPECT_EQ(gDecorations, (std::vector<const char*>{"first", "replace", "last"}));
    ASSERT_EQ(gDecorated.size(), 3u);
    EXPECT_TRUE(isOfType(gDecorated[0], CActor::sTypeIndex));
    // The first two decorators see the same actor, since the first returned it unchanged. The
    // third sees the level that the second put in its place.
    EXPECT_EQ(gDecorated[1], gDecorated[0]);
    EXPECT_EQ(gDecorated[2], object);
    // Attached as the parent's first child, the notifications name it.
    EXPECT_EQ(object->parent(), parent);
    EXPECT_EQ(parent->firstChild(), object);
    EXPECT_EQ(object->nextSibling(), sibling);
    // One event for the whole spawn, published after the chain has ended: it names the
    // replacement, not the actor the factory made.
    ASSERT_EQ(events.mEvents.size(), 1u);
    EXPECT_EQ(events.mEvents[0].mId, kTestArchetype);
    EXPECT_EQ(events.mEvents[0].mpObject, object);
}

TEST_F(ArchetypeTest, ADecoratorThatRefusesAbortsAndWhatWasMadeStays)
{
    ArchetypeRegistry* registry = getArchetypeRegistry();
    registry->registerFactory(kTestArchetype, &makeActor);
    registry->addDecorator(kTestArchetype, &refusingDecorator);
    registry->addDecorator(kTestArchetype, &lastDecorator);
    // The parent is a level on purpose, so that the one actor counted at the end can only be the
    // factory's.
    Component* parent = spawnComponent(CLevel::sTypeIndex, nullptr);

    SpawnedEvents events;
    EXPECT_EQ(registry->spawn(kTestArchetype, nullptr, parent), nullptr);
    // The chain stops at the refusal, so lastDecorator is not reached.
    EXPECT_EQ(gDecorations, (std::vector<const char*>{"refuse"}));
    EXPECT_TRUE(events.mEvents.empty());
    EXPECT_EQ(findChildOfType(parent, CActor::sTypeIndex), nullptr);
    // The registry does not clean up after a refusal: the actor remains in the pool, without
    // having been attached to the parent.
    EXPECT_EQ(getComponentTypeUsed(CActor::sTypeIndex), 1u);
}

// ---------------------------------------------------------------- built-ins

TEST_F(ArchetypeTest, BuiltinsRegisterTheFourFactories)
{
    const ArchetypeRegistry* registry = getArchetypeRegistry();
    // Factories are compared by address, so this fails if an id is bound to a different function,
    // even one that makes the same type.
    EXPECT_EQ(registry->findFactory(BareActorArchetype), &createBareActor);
    EXPECT_EQ(registry->findFactory(StandardActorArchetype), &createStandardActor);
    EXPECT_EQ(registry->findFactory(LevelArchetype), &createLevel);
    EXPECT_EQ(registry->findFactory(ShotArchetype), &createShot);
}

TEST_F(ArchetypeTest, BareActorIsInitialisedFromItsDefinition)
{
    // The order is position, facing, then the hash of the definition's name. The facing has a
    // height part of 4 on purpose: dropping it leaves (3, 0, 0), which normalises to (1, 0, 0),
    // whereas keeping it would give (0.6, 0.8, 0).
    const ActorSpawnParams params{{1.0f, 2.0f, 3.0f}, {3.0f, 4.0f, 0.0f}, Kiv::Base::hashFnv1a("Hero")};
    auto* actor = componentAs<CActor>(getArchetypeRegistry()->spawn(BareActorArchetype, &params, nullptr));
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(actor->parent(), nullptr);
    EXPECT_EQ(actor->firstChild(), nullptr);
    EXPECT_EQ(actor->mDefinitionId, Kiv::Base::hashFnv1a("Hero"));
    EXPECT_EQ(actor->mRadius, 0.75f);
    EXPECT_EQ(actor->mScale, 1.0f);
    EXPECT_EQ(actor->getBodyRadius(), 0.75f);
    expectNear(actor->getPosition(), {1.0f, 2.0f, 3.0f});
    // Upright, facing the ground projection of (3, 4, 0).
    expectNear(actor->getForward(), {1.0f, 0.0f, 0.0f});
    EXPECT_EQ(actor->mTeam, CActor::kNoTeam);
    EXPECT_NE(getWorldId(actor), 0u);
}

TEST_F(ArchetypeTest, MissingOrForeignDefinitionsSpawnNoActor)
{
    Kiv::Testing::LogCapture log;
    // The name is hashed like a real one but has no definition, so the lookup itself fails. The
    // standard actor fails with it, because it starts from a bare actor.
    const ActorSpawnParams unknown{{0, 0, 0}, {0, 0, 1}, Kiv::Base::hashFnv1a("Nobody")};
    EXPECT_EQ(getArchetypeRegistry()->spawn(BareActorArchetype, &unknown, nullptr), nullptr);
    EXPECT_EQ(getArchetypeRegistry()->spawn(StandardActorArchetype, &unknown, nullptr), nullptr);
    EXPECT_TRUE(log.contains("no actor definition"));
    EXPECT_EQ(getComponentTypeUsed(CActor::sTypeIndex), 0u);
    // A missing parameter record gives null as well.
    EXPECT_EQ(getArchetypeRegistry()->spawn(BareActorArchetype, nullptr, nullptr), nullptr);
}

TEST(BuiltinArchetypes, ARecordOfAnotherTypeIsNoActorDefinition)
{
    // "Hero" here is a Vector3, not a SimpleActor.
    ActorScene scene({});
    // Builds a blob with a single symbol: a record at offset 0, typed Vector3 and named Hero. The
    // scene was made without actors, so this is the only Hero a lookup can find, and the type
    // check must reject it.
    Kiv::Testing::BlobWriter writer;
    writer.addImage(std::string(16, '\0'));
    writer.addPatches({});
    writer.addSymbol(0, Kiv::Testing::BlobWriter::typeHash("Vector3"), "Hero");
    const std::string blob = writer.bytes();
    ASSERT_TRUE(getDefinitionPools()->pool(0)->loadBlob(blob.data(), blob.size()));

    // Opened after the blob is loaded, so the message found can only come from the spawn.
    Kiv::Testing::LogCapture log;
    EXPECT_EQ(scene.spawnStandard("Hero"), nullptr);
    EXPECT_TRUE(log.contains("not an actor definition"));
    EXPECT_EQ(getComponentTypeUsed(CActor::sTypeIndex), 0u);
}

TEST_F(ArchetypeTest, StandardActorGetsTheFiveComponentsFilledFromItsDefinition)
{
    SpawnedEvents events;
    CActor* hero = mScene.spawnStandard("Hero", {10.0f, 0.0f, 5.0f}, {0.0f, 0.0f, 1.0f});
    ASSERT_NE(hero, nullptr);
    // Two events for one call, because the standard factory spawns its bare actor through the
    // registry first. Both name the same object, the inner one before the five components are
    // complete, so a listener to the bare id cannot count on them.
    ASSERT_EQ(events.mEvents.size(), 2u);
    EXPECT_EQ(events.mEvents[0].mId, BareActorArchetype);
    EXPECT_EQ(events.mEvents[1].mId, StandardActorArchetype);
    EXPECT_EQ(events.mEvents[0].mpObject, hero);
    EXPECT_EQ(events.mEvents[1].mpObject, hero);

    // Created in the order ability set, attribute set, buff set, locator
    // set, navigation agent; each new child goes first in the list.
    const uint32_t order[] = {CNavAgent::sTypeIndex, CLocatorSet::sTypeIndex, CBuffSet::sTypeIndex,
                              CAttributeSet::sTypeIndex, CAbilitySet::sTypeIndex};
    Component* child = hero->firstChild();
    for (uint32_t typeIndex : order) {
        ASSERT_NE(child, nullptr);
        EXPECT_TRUE(isOfType(child, typeIndex));
        child = child->nextSibling();
    }
    // The list ends here, so the actor has these five children and no others.
    EXPECT_EQ(child, nullptr);

    auto* abilities = findChild<CAbilitySet>(hero);
    ASSERT_EQ(abilities->mAbilityCount, 2u);
    CAbility* slash = abilities->findChildAbility(Kiv::Base::hashFnv1a("Slash"));
    ASSERT_NE(slash, nullptr);
    EXPECT_EQ(slash->getStateId(), uint32_t(CAbility::kStateReady));
    // An ability can be found by its own name or by the key it is bound to; both ways must lead to
    // the same object.
    EXPECT_EQ(abilities->findOwnAbility(Kiv::Base::hashFnv1a("Primary")), slash);
    EXPECT_EQ(abilities->getKeyOfAbility(slash->getId()), Kiv::Base::hashFnv1a("Primary"));
    EXPECT_NE(abilities->findChildAbility(Kiv::Base::hashFnv1a("Dash")), nullptr);
    // Dash is bound to no key, which reads as 0.
    EXPECT_EQ(abilities->getKeyOfAbility(Kiv::Base::hashFnv1a("Dash")), 0u);

    const auto* locators = findChild<CLocatorSet>(hero);
    Vector3 centre;
    ASSERT_TRUE(locators->getPosition(CShot::kCenterBodyLocator, centre, false));
    // The actor stands at (10, 0, 5) and CenterBody sits 1.5 above it, giving (10, 1.5, 5).
    // Turning about the vertical axis would not change this.
    expectNear(centre, {10.0f, 1.5f, 5.0f});
    EXPECT_TRUE(locators->hasAlias(Kiv::Base::hashFnv1a("Hand")));

    auto* agent = findChild<CNavAgent>(hero);
    expectNear(agent->getPosition(), {10.0f, 0.0f, 5.0f});
    expectNear(agent->getFacing(), {0.0f, 0.0f, 1.0f});
    EXPECT_EQ(agent->getMeshSlot(), -1);
}

TEST_F(ArchetypeTest, AStandardActorWhoseDecoratorMadeSomethingElseIsNotDecoratedFurther)
{
    // The decorator hangs on the bare id, not the standard one, so it acts inside the standard
    // factory. That factory then receives a level, gives up and returns null before it creates an
    // ability set.
    getArchetypeRegistry()->addDecorator(BareActorArchetype, &replacingDecorator);
    EXPECT_EQ(mScene.spawnStandard("Hero"), nullptr);
    EXPECT_EQ(getComponentTypeUsed(CAbilitySet::sTypeIndex), 0u);
}

TEST(BuiltinArchetypes, AFullActorPoolSpawnsNoActor)
{
    ActorScene scene({kDummy}, [](ComponentRegistry& registry) {
        // The override precedes the registration of the types, so the limit of 1 is in place when
        // CActor is registered.
        registry.setCapacityOverride(Kiv::Base::hashFnv1a("CActor"), 1);
        registerGameplayComponents(registry);
    });
    EXPECT_NE(scene.spawnStandard("Dummy"), nullptr);
    EXPECT_EQ(scene.spawnStandard("Dummy"), nullptr);
    // The failed second spawn leaves the first actor in place.
    EXPECT_EQ(getComponentTypeUsed(CActor::sTypeIndex), 1u);
}

TEST_F(ArchetypeTest, LevelTakesTheRecordsLevelId)
{
    // A level's parameter record is just this one id.
    const uint32_t levelId = 0xfeedbeef;
    auto* level = componentAs<CLevel>(getArchetypeRegistry()->spawn(LevelArchetype, &levelId, nullptr));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->mLevelId, levelId);
    EXPECT_EQ(level->mLevelKey, 0u);
    EXPECT_EQ(level->parent(), nullptr);
}

// ---------------------------------------------------------------- shots

TEST(ShotSpawnParams, ConstructorZeroesTheRecordAndSetsThePresentationDefaults)
{
    // Other tests lean on these defaults: the shot value test sets no motion kind and so launches
    // with kind 0.
    const ShotSpawnParams params;
    EXPECT_EQ(params.mMotionKind, 0u);
    EXPECT_EQ(params.mpOwner, nullptr);
    EXPECT_EQ(params.mpTargetActor, nullptr);
    EXPECT_EQ(params.mShotDefinitionId, 0u);
    EXPECT_EQ(params.mPresentationWords[0], 0xff000000u);
    EXPECT_EQ(params.mPresentationWords[1], 0xffffffffu);
    EXPECT_EQ(params.mPresentationWords[2], 0xff000000u);
    const float values[8] = {1.0f, 0.0f, 0.0f, 1.0f, -1.0f, 1.0f, -1.0f, -1.0f};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(params.mPresentationValues[i], values[i]) << i;
    EXPECT_EQ(params.mSpawnTag, 0u);
    EXPECT_EQ(params.mLaunchAngle, 0.0f);
    EXPECT_EQ(params.mFlightTime, 0.0f);
}

TEST_F(ArchetypeTest, ShotIsLaunchedByItsMotionKind)
{
    CActor* owner = mScene.spawnStandard("Hero", {0.0f, 0.0f, 0.0f});
    CActor* target = mScene.spawnStandard("Hero", {0.0f, 0.0f, 8.0f});
    ASSERT_TRUE(owner && target);
    // A team unlike the -1 of a shot without owner, so the checks can tell a copied team from an
    // unset one.
    owner->mTeam = 3;

    struct Case {
        uint32_t kind;
        Vector3 expectedDirection;
        Vector3 expectedTarget;
        float expectedAngle;
        float expectedSpeed;
    };
    // Kind 0 drops the height for the direction, (3, 0, 4) / 5 = (0.6, 0, 0.8), but keeps it in
    // the target. Kind 1 puts its target 10000 units along the direction, hence (6000, 0, 8000).
    // Kind 2 aims from the origin at (0, 1.5, 8), whose length is the root of 2.25 + 64 = 66.25.
    // Kind 7 stands for an unknown kind and keeps the shot's resting values.
    const Case cases[] = {
        {0, {0.6f, 0.0f, 0.8f}, {3.0f, 5.0f, 4.0f}, 0.0f, 2.0f},           // towards the point, on the ground
        {1, {0.6f, 0.0f, 0.8f}, {6000.0f, 0.0f, 8000.0f}, 0.0f, 2.0f},     // along the direction
        {2, {0.0f, 1.5f / std::sqrt(66.25f), 8.0f / std::sqrt(66.25f)}, {0.0f, 1.5f, 8.0f}, 30.0f, 2.0f}, // at its centre
        {7, {1.0f, 0.0f, 0.0f}, {FLT_MAX, FLT_MAX, FLT_MAX}, 0.0f, 0.0f},  // no motion
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.kind);
        ShotSpawnParams params;
        params.mMotionKind = test.kind;
        params.mpOwner = owner;
        params.mpLauncher = owner;
        params.mAbilityId = 77;
        params.mStart = {0.0f, 0.0f, 0.0f};
        if (test.kind == 2)
            params.mpTargetActor = target;
        else
            params.mTarget = test.kind == 0 ? Vector3{3.0f, 5.0f, 4.0f} : Vector3{3.0f, 0.0f, 4.0f};
        params.mSpawnTag = 9;
        // The same angle is given to each kind, yet only kind 2 is expected to keep it; the others
        // read 0.
        params.mLaunchAngle = 30.0f;
        params.mLaunchSpeed = 2.0f;
        params.mFlightTime = 4.0f;

        auto* shot = componentAs<CShot>(getArchetypeRegistry()->spawn(ShotArchetype, &params, nullptr));
        ASSERT_NE(shot, nullptr);
        EXPECT_EQ(shot->getSourceAbilityId(), 77u);
        EXPECT_EQ(shot->mSpawnTag, 9u);
        EXPECT_EQ(shot->mSourceCharges, 0); // the owner's ability 77 does not exist
        expectNear(shot->getDirection(), test.expectedDirection);
        expectNear(*shot->getTargetPosition(), test.expectedTarget);
        EXPECT_EQ(shot->getLaunchAngle(), test.expectedAngle);
        EXPECT_EQ(shot->getLaunchSpeed(), test.expectedSpeed);
        // The owner is set in the parameters for kind 7 too, but a shot that is not launched takes
        // neither owner nor team from them.
        if (test.kind <= 2) {
            EXPECT_EQ(shot->getMotionKind(), test.kind);
            EXPECT_EQ(shot->getOwner(), owner);
            EXPECT_EQ(shot->getLauncher(), owner);
            EXPECT_EQ(shot->getTeam(), 3);
            EXPECT_EQ(shot->getTarget(), test.kind == 2 ? target : nullptr);
        } else {
            EXPECT_EQ(shot->getOwner(), nullptr);
            EXPECT_EQ(shot->getTeam(), -1);
        }
    }
}

namespace {

// What the seed-probe shot's builder saw of the shot it built.
uint64_t gBuiltWithId = 0;
uint32_t gBuiltWithSeed = 0;
void buildSeedProbe(CShot* shot, void*)
{
    // Keeps the low 48 bits, as the test does for its own reading, so the upper 16 bits of a world
    // id play no part in the comparison.
    gBuiltWithId = getWorldId(shot) & 0xffffffffffffull;
    gBuiltWithSeed = shot->getSeed();
}
// Exists before the tests run, being at namespace scope. The test selects it by the hash of this
// name, so the two strings must stay the same.
ShotDefinitionLink gSeedProbe("ArchetypeTest_SeedProbe", &buildSeedProbe);

} // namespace

// A peer's copy of a shot takes the authority's id before its builder runs,
// so the builder's seeded draws are the authority's; without an id the shot
// keeps the one it was spawned with.
TEST_F(ArchetypeTest, AShotGivenAnIdIsBuiltUnderIt)
{
    // Has to come before the spawns that name a definition by id.
    foldShotDefinitions();
    CActor* owner = mScene.spawnStandard("Hero", {0.0f, 0.0f, 0.0f});
    ASSERT_NE(owner, nullptr);
    for (const uint64_t given : {uint64_t(0x4242), uint64_t(0)}) {
        SCOPED_TRACE(given);
        ShotSpawnParams params;
        params.mMotionKind = CShot::kInDirection;
        params.mpOwner = owner;
        params.mpLauncher = owner;
        params.mTarget = {0.0f, 0.0f, 1.0f};
        params.mShotDefinitionId = Kiv::Base::hashFnv1a("ArchetypeTest_SeedProbe");
        params.mWorldId = given;
        // Cleared on each turn, so that an id left by the previous shot cannot pass for this one
        // if the builder did not run.
        gBuiltWithId = 0;
        auto* shot = componentAs<CShot>(getArchetypeRegistry()->spawn(ShotArchetype, &params, nullptr));
        ASSERT_NE(shot, nullptr);
        const uint64_t id = getWorldId(shot) & 0xffffffffffffull;
        if (given != 0) {
            EXPECT_EQ(id, given);
        }
        // With a given id of 0 no particular id is expected, only that the builder saw the one the
        // finished shot has. An id assigned after the builder ran would fail here.
        EXPECT_EQ(gBuiltWithId, id);
        EXPECT_EQ(gBuiltWithSeed, shot->getSeed());
    }
}

TEST_F(ArchetypeTest, ShotValueComesFromTheOwnersAbilityValueRecord)
{
    CActor* owner = mScene.spawnStandard("Hero");
    ASSERT_NE(owner, nullptr);
    CAbility* slash = findChild<CAbilitySet>(owner)->findChildAbility(Kiv::Base::hashFnv1a("Slash"));
    ASSERT_NE(slash, nullptr);

    ShotSpawnParams params;
    params.mpOwner = owner;
    params.mAbilityId = slash->getId();
    auto* plain = componentAs<CShot>(getArchetypeRegistry()->spawn(ShotArchetype, &params, nullptr));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->mSourceCharges, 0); // no value record

    // Base 10 with rounding mode 3, nearest. The record's negative fixed value means that the
    // value is computed, and 255 means that no attribute is read.
    const AbilityValueDefinition definition{10.0f, 3};
    const AbilityValueRecord record{-1.0f, &definition, 2.5f, 2.0f, 1.0f, nullptr, 255};
    // The ability keeps a pointer to the local record, which points to the local definition, so
    // both must outlive the spawn below.
    slash->mpValueRecord = &record;
    auto* valued = componentAs<CShot>(getArchetypeRegistry()->spawn(ShotArchetype, &params, nullptr));
    ASSERT_NE(valued, nullptr);
    EXPECT_EQ(valued->mSourceCharges, 24); // round((10 + 2.5) x 2) - 1

    const ActorSpawnParams bare{{0, 0, 0}, {0, 0, 1}, Kiv::Base::hashFnv1a("Hero")};
    // The ability id in the parameters is still that of Slash; only the owner changes, so the 0
    // comes from the missing ability set.
    params.mpOwner = componentAs<CActor>(getArchetypeRegistry()->spawn(BareActorArchetype, &bare, nullptr));
    ASSERT_NE(params.mpOwner, nullptr); // an actor without an ability set
    auto* ownerless = componentAs<CShot>(getArchetypeRegistry()->spawn(ShotArchetype, &params, nullptr));
    ASSERT_NE(ownerless, nullptr);
    EXPECT_EQ(ownerless->mSourceCharges, 0);
}

TEST(ShotValue, RecordsGiveTheirRoundedValue)
{
    AttributeSchema* schema = AttributeSchema::create();
    const uint32_t copy = schema->addAggregator(new CopyAggregator());
    AttributeDefinition definitions[1];
    // The current value 42.6 lies above the maximum of 40, so a reading of 40 proves that the
    // clamp was applied.
    AttributeDefinition::init(definitions[0], 4, copy, 0, "Power", 42.6f, 0.0f, 40.0f);
    schema->addDefinitions(definitions, 1);
    const uint8_t ids[] = {4};
    // Only attribute 4 is in this layout, which makes 9 an attribute the set lacks. The layout has
    // to be defined before the set is initialised from it.
    schema->defineLayout("Hero", ids, 1);
    AttributeSet attributes;
    attributes.init(schema, "Hero");

    struct Case {
        float fixed;
        float base;
        uint32_t rounding;
        float added;
        float factor;
        float offset;
        uint8_t attribute;
        int32_t expected;
    };
    // The source of the value is chosen in order: an attribute other than 255 beats the fixed
    // value, so 5 gives way to 40 or 0; a fixed value of 0 or more beats the computed one. The
    // offset comes off before the conversion: 5 - 1.5 = 3.5, truncated to 3. Too large a result
    // stops at the 32-bit maximum, and NaN gives 0.
    const Case cases[] = {
        {3.7f, 0.0f, 0, 0.0f, 1.0f, 0.0f, 255, 3},    // fixed, no rounding, truncated
        {0.0f, 9.0f, 0, 0.0f, 1.0f, 0.0f, 255, 0},    // a fixed value of 0 counts
        {-1.0f, 10.0f, 0, 2.0f, 1.5f, 0.0f, 255, 18}, // (base + added) x factor
        {2.1f, 0.0f, 1, 0.0f, 1.0f, 0.0f, 255, 3},    // up
        {2.9f, 0.0f, 2, 0.0f, 1.0f, 0.0f, 255, 2},    // down
        {2.5f, 0.0f, 3, 0.0f, 1.0f, 0.0f, 255, 3},    // nearest, half away from zero
        {-1.0f, -2.5f, 3, 0.0f, 1.0f, 0.0f, 255, -3}, // nearest, half away from zero
        {-1.0f, -2.5f, 7, 0.0f, 1.0f, 0.0f, 255, -2}, // unknown mode: as it is, truncated
        {5.0f, 0.0f, 0, 0.0f, 1.0f, 1.5f, 255, 3},    // less the offset, truncated
        {5.0f, 0.0f, 1, 0.0f, 1.0f, 0.0f, 4, 40},     // the attribute, clamped to its maximum
        {5.0f, 0.0f, 0, 0.0f, 1.0f, 0.0f, 9, 0},      // an attribute the set lacks reads 0
        {-1.0f, 1e20f, 0, 0.0f, 1.0f, 0.0f, 255, 2147483647}, // held within 32 bits
        {-1.0f, NAN, 0, 0.0f, 1.0f, 0.0f, 255, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << "fixed " << test.fixed << " base " << test.base << " mode "
                                        << test.rounding << " attribute " << int(test.attribute));
        const AbilityValueDefinition definition{test.base, test.rounding};
        // Holds pointers to the definition and the attribute set, which both live until the value
        // has been computed.
        const AbilityValueRecord record{test.fixed, &definition,   test.added, test.factor,
                                        test.offset, &attributes, test.attribute};
        EXPECT_EQ(computeAbilityValue(record), test.expected);
    }
    // The schema is created and destroyed through static calls and not tied to this scope, so the
    // test has to end it itself.
    AttributeSchema::destroy();
}
