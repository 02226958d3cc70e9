// The two Streets bosses' callbacks and helpers, one table each: the
// lunge's front cone, the facing and the point ahead with their fallbacks,
// the chase's target point, the random landing points of the oil blobs and
// the mortar movers, the shells' flight times, the boss-kind test, the leap
// point near an arena locator, the stored landing point and the strike
// marker's flag bit, which no listening child hears of.
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Tazlo.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Wendolvast.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyAbilities.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Components/GameComponentHooks.h"
#include "Common/Tests/ContentWorld.h"
#include "Common/Tests/SolvaneWorld.h"
#include "KivBase/Components/Component.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnBlocks.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "Testing/DesignImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;

// Turns the degrees in the cone test's table into radians for std::sin and std::cos, so 180
// becomes about 3.14159.
constexpr float kDegrees = 3.14159265f / 180.0f;

// Puts one boss at (2, 1.5, 3), facing +z, and gives it one ability. The context is bound to that
// ability, and the callbacks find the boss through it. Most expected numbers in the tests below
// come from this position and facing, so moving the boss here changes them all.
class BossCallbacks : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        mpBoss = mWorld.addActor(0, {2.0f, 1.5f, 3.0f}, 2, {0.0f, 0.0f, 1.0f});
        ASSERT_NE(mpBoss, nullptr);
        mpAbility = mWorld.addAbility(mpBoss, 1);
        ASSERT_NE(mpAbility, nullptr);
        // Comes last because it needs the ability. Tests that want a context without an owner
        // declare a TimelineContext and leave out this call.
        mContext.init(mpAbility, 0.0f);
    }

    Testing::ContentWorld mWorld;
    G::CActor* mpBoss = nullptr;
    G::CAbility* mpAbility = nullptr;
    G::TimelineContext mContext;
};

// The limit lies between the two nearest cases: the cosine of 49 degrees is about 0.656 and that
// of 50 degrees about 0.643. A new threshold has to stay between those values or the table must
// change with it.
TEST_F(BossCallbacks, TheFrontConeHoldsWithinAbout49DegreesOfTheFacing)
{
    struct Case {
        const char* name;
        float degrees; // from the facing, at 3 units
        bool select;
        bool expected;
    };
    const Case cases[] = {{"49 degrees", 49.0f, true, true},   {"50 degrees", 50.0f, true, false},
                          {"straight ahead", 0.0f, true, true}, {"behind", 180.0f, true, false},
                          {"nobody selected", 0.0f, false, false}};
    G::CActor* hero = mWorld.addActor(0, {}, 1);
    ASSERT_NE(hero, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The ability lives through the whole table, so a hero left selected by an earlier case
        // would still count. The last case, with nobody selected, puts the hero straight ahead and
        // would come out true without this.
        mpAbility->clearSelection();
        const float a = c.degrees * kDegrees;
        // Places the hero on a circle of radius 3 around the boss, with the angle measured from
        // +z: 0 degrees gives x 2, z 6 and 180 degrees gives x 2, z 0. The hero's own facing stays
        // along +x and plays no part in the expected results.
        hero->setTransformFromFacing({2.0f + 3.0f * std::sin(a), 0.0f, 3.0f + 3.0f * std::cos(a)}, {1.0f, 0.0f, 0.0f});
        if (c.select)
            mpAbility->addSelectedActor(hero);
        EXPECT_EQ(Tazlo::Callbacks::selectionInFrontCone(mContext), c.expected);
    }
    // The first selected actor on the boss itself: the negated facing, no.
    mpAbility->clearSelection();
    // Same x and z as the boss and only the height differs, so there is no flat direction from one
    // to the other to compare with the facing.
    hero->setTransformFromFacing({2.0f, 0.0f, 3.0f}, {1.0f, 0.0f, 0.0f});
    mpAbility->addSelectedActor(hero);
    EXPECT_FALSE(Tazlo::Callbacks::selectionInFrontCone(mContext));
}

TEST_F(BossCallbacks, FacingAndThePointAheadFallBackBelowAHundredth)
{
    struct Case {
        const char* name;
        Vector3 forward;
        Vector3 facing;
    };
    // The expected facing is the forward vector brought to length 1: (3, 0, 4) has length 5 and
    // gives (0.6, 0, 0.8). Below a length of 0.01 it is +x instead, which also keeps a zero vector
    // from being divided by its own length.
    const Case cases[] = {{"along z", {0.0f, 0.0f, 2.0f}, {0.0f, 0.0f, 1.0f}},
                          {"diagonal", {3.0f, 0.0f, 4.0f}, {0.6f, 0.0f, 0.8f}},
                          {"shorter than 0.01", {0.005f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},
                          {"zero", {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Writes the forward axis straight into the matrix, so that vectors of length 2, 5, 0.005
        // and 0 reach the helper as they are. The position is left alone, which is why the point
        // ahead is still counted from (2, 1.5, 3).
        mpBoss->mTransform.m[8] = c.forward.x;
        mpBoss->mTransform.m[9] = c.forward.y;
        mpBoss->mTransform.m[10] = c.forward.z;
        const Vector3 facing = Tazlo::ownerFacing(mContext);
        EXPECT_NEAR(facing.x, c.facing.x, 1e-5f);
        EXPECT_NEAR(facing.z, c.facing.z, 1e-5f);
        Vector3 ahead{};
        Tazlo::pointAheadOfOwner(G::BlockContextRef(mContext), mpBoss, ahead);
        // The point is one unit along the facing at the boss's own height; the diagonal case gives
        // (2.6, 1.5, 3.8).
        EXPECT_NEAR(ahead.x, 2.0f + c.facing.x, 1e-5f);
        EXPECT_NEAR(ahead.y, 1.5f, 1e-5f);
        EXPECT_NEAR(ahead.z, 3.0f + c.facing.z, 1e-5f);
    }
}

TEST_F(BossCallbacks, TheChaseRunsAtTheFirstSelectedActorElseThreeAhead)
{
    // Nobody is selected yet, so the point is three units along +z from the boss: 3 + 3 = 6.
    const Vector3 ahead = Tazlo::Callbacks::chaseTargetPoint(mContext);
    EXPECT_NEAR(ahead.x, 2.0f, 1e-5f);
    EXPECT_NEAR(ahead.z, 6.0f, 1e-5f);
    G::CActor* first = mWorld.addActor(0, {-4.0f, 0.0f, 9.0f}, 1);
    G::CActor* second = mWorld.addActor(0, {7.0f, 0.0f, 1.0f}, 1);
    // The order of these two calls decides the result, since the chase takes the actor selected
    // first and not the nearest one.
    mpAbility->addSelectedActor(first);
    mpAbility->addSelectedActor(second);
    const Vector3 chased = Tazlo::Callbacks::chaseTargetPoint(mContext);
    EXPECT_NEAR(chased.x, -4.0f, 1e-5f);
    EXPECT_NEAR(chased.z, 9.0f, 1e-5f);
}

TEST_F(BossCallbacks, RandomPointsStayInTheirRingsAtTheirHeights)
{
    // A fixed seed makes draws taken from std::rand repeat from run to run, so the lower bounds on
    // the farthest point don't fail by chance.
    std::srand(264);
    float farthest = 0.0f;
    for (int i = 0; i < 10000; ++i) {
        const Vector3 p = Tazlo::Callbacks::randomOilSpillPoint(mContext);
        EXPECT_FLOAT_EQ(p.y, 1.5f);
        // Measures on the ground plane from the boss; the height has its own check above.
        farthest = std::max(farthest, std::hypot(p.x - 2.0f, p.z - 3.0f));
    }
    // The small allowance covers single-precision rounding at the very edge of the ring.
    EXPECT_LE(farthest, 10.5f + 1e-4f);
    EXPECT_GT(farthest, 9.0f) << "the draws reach toward the outer edge";

    // The second ring is centred on the ability's target and not on the boss. The height of 0.25,
    // unlike the boss's 1.5, shows which of the two was used.
    mpAbility->setTargetPosition({-10.0f, 0.25f, 20.0f});
    farthest = 0.0f;
    for (int i = 0; i < 10000; ++i) {
        const Vector3 p = Wendolvast::Callbacks::randomPointNearTarget(mContext);
        EXPECT_FLOAT_EQ(p.y, 0.25f);
        farthest = std::max(farthest, std::hypot(p.x + 10.0f, p.z - 20.0f));
    }
    EXPECT_LE(farthest, 4.5f + 1e-4f);
    EXPECT_GT(farthest, 4.0f);
}

// The arguments are the lower and upper bound, an amount added on top, and a raw random draw that
// is scaled by RAND_MAX.
TEST(BossShells, FlightTimesOfTheBarrageAndTheBigShot)
{
    // The barrage draws t from 1.0 up to 1.3 (the topmost draws round to
    // 1.3 in single precision); the big shot's draw has no effect.
    for (int32_t draw : {0, 1, 1 << 30, (1 << 30) + (1 << 29), RAND_MAX - 1000}) {
        const float t = Wendolvast::shellFlightTime(1.0f, 1.3f, 0.0f, draw);
        EXPECT_GE(t, 1.0f);
        EXPECT_LT(t, 1.3f);
    }
    EXPECT_LE(Wendolvast::shellFlightTime(1.0f, 1.3f, 0.0f, RAND_MAX), 1.3f);
    // Half the range gives 1.0 + 0.5 * 0.3 = 1.15. The draw 1 << 30 is half only where RAND_MAX is
    // 2^31 - 1.
    EXPECT_NEAR(Wendolvast::shellFlightTime(1.0f, 1.3f, 0.0f, 1 << 30), 1.15f, 1e-5f);
    // With both bounds at 0.9 the span is zero, so the lowest and highest draws agree and only the
    // added amount counts: k = 3 gives 0.9 + 0.3 = 1.2.
    const float expected[] = {0.9f, 1.0f, 1.1f, 1.2f, 1.3f, 1.4f};
    for (int k = 0; k < 6; ++k)
        for (int32_t draw : {0, RAND_MAX})
            EXPECT_NEAR(Wendolvast::shellFlightTime(0.9f, 0.9f, 0.1f * float(k), draw), expected[k], 1e-5f) << k;
}

TEST(BossKind, TheHitActorIsABossWhenItsDefinitionListsKind2)
{
    Testing::DesignWorld world;
    ASSERT_TRUE(world.ready());
    Kiv::Testing::DesignImage image;
    auto tagged = [&image](const char* name, std::initializer_list<int32_t> values) {
        const uint32_t record = image.record(ActorLayout::kSize);
        std::vector<uint32_t> tags;
        for (int32_t tag : values) {
            // Each tag is a four-byte record of its own, and the actor's list refers to those
            // records instead of holding the numbers inline.
            tags.push_back(image.record(4));
            image.i32(tags.back(), tag);
        }
        // An actor without tags gets no list at all, so the test for kind 2 has to cope with the
        // field as the bare record leaves it.
        if (!tags.empty())
            image.list(record + ActorLayout::kTags, tags);
        image.symbol(record, "Actor", name);
    };
    // Kind 2 stands second here, so a test that looked only at the first tag would fail.
    tagged("BossLast", {5, 2});
    tagged("NotBoss", {1, 3});
    tagged("Untagged", {});
    ASSERT_TRUE(image.load());
    G::CActor* actor = world.addPlayer();
    G::ShotContext context;
    context.mpContextActor = actor;
    struct Case {
        const char* definition;
        bool expected;
    };
    const Case cases[] = {{"BossLast", true}, {"NotBoss", false}, {"Untagged", false}, {"Missing", false}};
    for (const Case& c : cases) {
        // One actor serves every case by taking on another definition's id. "Missing" has no
        // record in the image, and a definition that can't be found counts as no boss.
        actor->mDefinitionId = hashFnv1a(c.definition);
        EXPECT_EQ(Tazlo::Callbacks::hitActorHasKind2(context), c.expected) << c.definition;
    }
    context.mpContextActor = nullptr;
    EXPECT_FALSE(Tazlo::Callbacks::hitActorHasKind2(context));
}

TEST_F(BossCallbacks, TheLeapLandsFiveFromItsLocatorOnTheTargetsSide)
{
    mpAbility->setTargetPosition({0.0f, 0.0f, 10.0f});
    // No level: five from the world origin toward the target.
    Vector3 p = Wendolvast::Callbacks::dashPointNearLocatorA(mContext);
    EXPECT_NEAR(p.z, 5.0f, 1e-5f);
    EXPECT_NEAR(p.x, 0.0f, 1e-5f);
    // A level without the locator: the same.
    G::CLevel* level = mWorld.addLevel();
    ASSERT_NE(level, nullptr);
    p = Wendolvast::Callbacks::dashPointNearLocatorB(mContext);
    EXPECT_NEAR(p.z, 5.0f, 1e-5f);
    // With the locators: each from its own.
    auto place = [level](uint32_t locator, float x, float z) {
        // An identity matrix moved to (x, 0, z), with the translation in elements 12 to 14.
        Kiv::Math::Matrix4 at{};
        at.m[0] = at.m[5] = at.m[10] = at.m[15] = 1.0f;
        at.m[12] = x;
        at.m[14] = z;
        level->getLocatorSet()->setLocator(locator, at, 0, true);
    };
    // From (10, 10) the target at (0, 10) lies along -x, so the landing point is x = 10 - 5 = 5
    // with z still 10.
    place(Wendolvast::kBounceLocatorA, 10.0f, 10.0f);
    place(Wendolvast::kBounceLocatorB, 0.0f, 0.0f);
    p = Wendolvast::Callbacks::dashPointNearLocatorA(mContext);
    EXPECT_NEAR(p.x, 5.0f, 1e-5f);
    EXPECT_NEAR(p.z, 10.0f, 1e-5f);
    p = Wendolvast::Callbacks::dashPointNearLocatorB(mContext);
    EXPECT_NEAR(p.z, 5.0f, 1e-5f);
    // The target on the locator: along the default direction.
    mpAbility->setTargetPosition({10.0f, 0.0f, 10.0f});
    p = Wendolvast::Callbacks::dashPointNearLocatorA(mContext);
    EXPECT_NEAR(p.x, 15.0f, 1e-5f);
    EXPECT_NEAR(p.z, 10.0f, 1e-5f);
}

TEST_F(BossCallbacks, TheStoredLandingPointIsTheBossesPositionUntilADashStoresOne)
{
    Vector3 p = EffectsLocator::storedLandingPoint(mContext);
    EXPECT_FLOAT_EQ(p.x, 2.0f);
    EXPECT_FLOAT_EQ(p.z, 3.0f);
    // This context was never bound to an ability, so there is no boss whose position could be used
    // and the point is the origin.
    G::TimelineContext none;
    p = EffectsLocator::storedLandingPoint(none);
    EXPECT_FLOAT_EQ(p.x, 0.0f);
}

// The landing-point locator: with placement 1 it is projected onto the
// navigation mesh within the distance and spawns only there (off the mesh
// it spawns nothing); with 0 it stands wherever the point is.
TEST_F(BossCallbacks, TheLandingPointLocatorKeepsToTheMeshOnlyWithPlacementOne)
{
    // The element list is built while this scratch arena is open on the ability's arena, and the
    // matching close comes after the last case has read its elements.
    G::ScratchArena scope{};
    G::ScratchArena::open(&scope, &mpAbility->mArena);
    struct Case {
        uint32_t placement;
        bool onMesh;
    };
    for (const Case& c : {Case{0, false}, Case{1, true}}) {
        SCOPED_TRACE(c.placement);
        EffectsLocator::ElementList list = EffectsLocator::spawnAtLandingPoint(c.placement, 8.0f, 15.0f);
        ASSERT_EQ(list.mCount, 1u);
        auto* spawn = dynamic_cast<G::AB_SpawnActor*>(list.mpFirst);
        ASSERT_NE(spawn, nullptr);
        // The two flags go together: one moves the point onto the mesh, the other refuses the
        // spawn when no mesh is found.
        EXPECT_EQ(spawn->mParams.hasFlag(G::kSpawnProjectOnNavMesh), c.onMesh);
        EXPECT_EQ(spawn->mParams.hasFlag(G::kSpawnRequireNavMesh), c.onMesh);
        if (c.onMesh) {
            EXPECT_FLOAT_EQ(spawn->mParams.mNavRadius, 8.0f);
        }
    }
    G::ScratchArena::close(&scope);
}

TEST_F(BossCallbacks, TheStrikeMarkerSetsBit33AndNoOther)
{
    // The flags are compared as a whole with their earlier value, so a bit lost or added besides
    // bit 33 fails the test.
    const uint64_t before = G::getWorldFlags(mpBoss);
    Tazlo::setOwnerFlagBit33(mContext);
    EXPECT_EQ(G::getWorldFlags(mpBoss), before | 0x200000000ull);
    EXPECT_EQ(G::ActorStateFlags::OnRadar, 0x200000000ull);
    // Again: nothing more; without an owner: nothing at all.
    Tazlo::setOwnerFlagBit33(mContext);
    EXPECT_EQ(G::getWorldFlags(mpBoss), before | 0x200000000ull);
    G::TimelineContext none;
    // Nothing can be read back without an owner; returning normally is the check.
    Tazlo::setOwnerFlagBit33(none);
}

// A child of the boss that records the flag-change messages it is sent.
class CFlagListener : public G::Component {
public:
    static uint32_t sTypeIndex;
};
uint32_t CFlagListener::sTypeIndex = 0;

// Shared at file level because the message handler is a plain function with no state of its own.
// Whoever reads it must clear it first.
std::vector<uint64_t> gHeardMasks;

// Pushes a fixed 1 for each message and not the mask that was sent, so only the number of entries
// has a meaning.
void onFlagsChanged(G::Component*, uint32_t, ...) { gHeardMasks.push_back(1); }

void registerListener(G::ComponentRegistry& registry)
{
    registerGameComponent<CFlagListener>(registry, "CFlagListener", 8);
    registry.addMessageHandler(G::Component::kMsgWorldFlagsChanged, &onFlagsChanged);
}

// The strike marker writes the bit directly: a child listening for flag
// changes hears nothing of it, while a change through the message path
// reaches it.
TEST(BossStrikeMarker, AChildListeningForFlagChangesHearsNothing)
{
    Testing::SolvaneWorld world(&Testing::setTestCapacities, GameRole::kHost, &registerListener);
    ASSERT_TRUE(world.ready());
    auto* boss = G::componentAs<G::CActor>(G::spawnComponent(G::CActor::sTypeIndex, nullptr));
    ASSERT_NE(boss, nullptr);
    // The listener has to be a child of the boss before the flag is written, or its silence would
    // prove nothing.
    ASSERT_NE(G::createComponent(boss, CFlagListener::sTypeIndex), nullptr);
    G::Component* set = G::createComponent(boss, G::CAbilitySet::sTypeIndex);
    ASSERT_NE(set, nullptr);
    auto* ability = G::componentAs<G::CAbility>(G::createComponent(set, G::CAbility::sTypeIndex));
    ASSERT_NE(ability, nullptr);
    G::TimelineContext context;
    context.init(ability, 0.0f);
    // Drops whatever was heard while the boss and its children were being created.
    gHeardMasks.clear();
    const uint64_t before = G::getWorldFlags(boss);
    Tazlo::setOwnerFlagBit33(context);
    EXPECT_EQ(G::getWorldFlags(boss), before | 0x200000000ull);
    EXPECT_TRUE(gHeardMasks.empty());
    // Bit 34, a different one from the marker's, so this is a change of its own. It shows that the
    // listener works and that the silence above came from the direct write.
    G::Component::setFlags(boss, 0x400000000ull, true);
    EXPECT_EQ(gHeardMasks.size(), 1u) << "the listener hears the message path";
    gHeardMasks.clear();
}

TEST_F(BossCallbacks, TheDeathsHoldUntilTheTeleportOutMarker)
{
    EXPECT_FALSE(Tazlo::bearerHasTeleportOut(mContext));
    // The same context answers differently before and after the grant, so the marker is looked up
    // at each call and not remembered.
    mWorld.grant(mpBoss, Tazlo::kTeleportOut);
    EXPECT_TRUE(Tazlo::bearerHasTeleportOut(mContext));
    G::TimelineContext none;
    EXPECT_FALSE(Tazlo::bearerHasTeleportOut(none));
}

} // namespace
} // namespace Kiv::Solvane
