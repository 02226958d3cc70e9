/*
 * Checks how shots get their motion from the definition table and how the kinds of motion move,
 * turn and end a flight. The fixtures build a small world with throwers, dummies and shots; a test
 * then sets up a motion and steps it, either through CShot::update or by calling the motion
 * directly with a time step. Where launch frames, wobbles or timeouts matter, the world clock has
 * to move on before the step, since they are compared with world time. The definition table is
 * shared by the tests, so it is emptied around each one and folded only where builders should run.
 */
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivBase/World/WorldFrame.h"
#include "KivBase/World/WorldSetup.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CActorSet.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/CNavMesh.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Shots/ArcShotMotion.h"
#include "KivGameplay/Common/Shots/AttachedShotMotion.h"
#include "KivGameplay/Common/Shots/GuidedShotMotion.h"
#include "KivGameplay/Common/Shots/LinearShotMotion.h"
#include "KivGameplay/Common/Shots/ReturningShotMotion.h"
#include "KivGameplay/Common/Shots/ShotDefinitions.h"
#include "KivGameplay/Common/Shots/ShotMotion.h"
#include "KivGameplay/Common/Shots/WaveShotMotion.h"
#include "KivGameplay/Common/Tests/FloorNavMesh.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;
using Kiv::Math::Vector3;
using Kiv::Testing::ActorScene;
using Kiv::Testing::TestActor;

namespace {

constexpr float kPi = 3.14159265f;

// The two locators sit at different points so a test can tell which one was used: a returning shot
// is expected to end at (0, 1, 0), the "CenterBody" of a thrower at the origin, while attached
// shots name "Hand".
const TestActor kThrower{
    "Thrower",
    0.5f,
    {{"CenterBody", {}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}}, {"Hand", {}, {0.5f, 1.5f, 0.0f}, {0.0f, 0.0f, 0.0f}}},
    {},
    "",
};
// Has no locators, so the guided tests expect a shot homing on it to aim at the actor's plain
// position.
const TestActor kDummy{"Dummy", 0.5f, {}, {}, ""};

uint32_t hash(const char* name) { return Kiv::Base::hashFnv1a(name); }

// Compares each axis on its own. A tolerance of 0 demands exact equality, which some tests use to
// prove that a shot was placed on a point and did not merely fly close to it.
void expectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Height counts too. Tests divide this length by the time step to get the speed a shot really flew
// at.
float distance(const Vector3& a, const Vector3& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// The heading of a direction on the ground, degrees from +x towards +z.
float headingOf(const Vector3& d) { return std::atan2(d.z, d.x) * 180.0f / kPi; }

// The change from one heading to another, in (-180, 180].
float headingChange(float from, float to)
{
    float change = to - from;
    // Brings the difference back to the short way round: from 350 to 10 gives -340, which becomes
    // +20. A difference of exactly -180 becomes +180, so a half turn has one single
    // representation.
    while (change > 180.0f)
        change -= 360.0f;
    while (change <= -180.0f)
        change += 360.0f;
    return change;
}

// A per-shot draw as the models make it.
float draw(uint32_t seed, uint32_t offset, bool scrambled, float low, float high)
{
    // The state is local and starts from seed plus offset, so a draw depends on nothing drawn
    // before it. That lets a test recompute any single draw of a shot, in any order. The sum is
    // unsigned and may wrap.
    uint32_t state = seed + offset;
    if (scrambled)
        Kiv::Base::scrambleSeed(state);
    return Kiv::Base::randomFloat(state, low, high);
}

// A motion that answers what it is told and counts its steps.
class ScriptedMotion : public ShotMotion {
public:
    // Leaves the shot where it is, so whatever a test sees change on the shot comes from
    // CShot::update acting on the returned result.
    int32_t update(CShot* /*shot*/, float dt) override
    {
        ++mCalls;
        mLastDelta = dt;
        return mResult;
    }
    int32_t mResult = kShotKeepFlying;
    int mCalls = 0;
    float mLastDelta = 0.0f;
};

// ---- shot definitions of these tests (linked at start-up like content)

std::vector<std::string> gBuilt;
// Builders are plain function pointers without captures, so what they saw can only reach the tests
// through globals.
CShot* gBuiltShot = nullptr;
// Copied while the builder runs, because reading the shot after the spawn would not show whether
// the bonuses were already there at build time.
float gBuiltLaunchSpeed = 0.0f;
float gBuiltFlightTime = 0.0f;

// The builders append their own name, so comparing one vector checks both which of them ran and in
// what order.
void buildLinkedFirst(CShot*, void*) { gBuilt.push_back("first"); }
void buildLinkedLast(CShot*, void*) { gBuilt.push_back("last"); }
void buildUnnamed(CShot*, void*) { gBuilt.push_back("unnamed"); }
void buildRecording(CShot* shot, void* presentation)
{
    gBuilt.push_back("recording");
    gBuiltShot = shot;
    gBuiltLaunchSpeed = shot->getLaunchSpeed();
    gBuiltFlightTime = shot->getFlightTime();
    // The opaque pointer is taken to be an int. Whoever passes something other than null to this
    // builder must pass the address of an int.
    if (presentation)
        *static_cast<int*>(presentation) = 42;
}
void buildLinear(CShot* shot, void*)
{
    // The range of 8 differs from the 10 units to the target in the test that uses this builder,
    // so a total distance of 8 can only come from this launch.
    if (LinearShotMotion* motion = createShotMotion<LinearShotMotion>(shot))
        motion->launch(shot, 4.0f, 8.0f, 0.0f);
}

// Linked in this order: the list holds "last" first, so "first" is the later
// record of the name and wins the fold.
const ShotDefinitionLink kLinkedFirst{"ShotTest_Twice", &buildLinkedFirst};
const ShotDefinitionLink kLinkedLast{"ShotTest_Twice", &buildLinkedLast};
const ShotDefinitionLink kUnnamed{"", &buildUnnamed};
const ShotDefinitionLink kRecording{"ShotTest_Recording", &buildRecording};
const ShotDefinitionLink kLinear{"ShotTest_Linear", &buildLinear};

// A world with throwers (locators "CenterBody" 1 up and "Hand") and dummies,
// and shots from the shot archetype.
class ShotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        // Empties the table but not the list of links, so foldShotDefinitions can fill it again.
        // Tests that never fold get shots without a motion and put their own on them.
        clearShotDefinitions();
        gBuilt.clear();
        gBuiltShot = nullptr;
    }
    // Keeps a table folded by one test from building motions on the shots of the next.
    void TearDown() override { clearShotDefinitions(); }

    CActor* spawnActor(const char* definition, const Vector3& position, const Vector3& facing = {1.0f, 0.0f, 0.0f})
    {
        CActor* actor = mScene.spawnStandard(definition, position, facing);
        // A fatal ASSERT needs a function returning void, so a failed spawn is only recorded here
        // and null goes back to the caller, who has to check it before use.
        EXPECT_NE(actor, nullptr);
        return actor;
    }
    CShot* spawnShot(ShotSpawnParams& params)
    {
        auto* shot = componentAs<CShot>(getArchetypeRegistry()->spawn(ShotArchetype, &params, nullptr));
        EXPECT_NE(shot, nullptr);
        return shot;
    }
    // Launched towards a point, which is its target point.
    CShot* shotTo(const Vector3& start, const Vector3& point, CActor* launcher, uint32_t definitionId = 0)
    {
        ShotSpawnParams params;
        params.mMotionKind = CShot::kToLocation;
        // Owner and launcher are the same actor in these tests. Null is allowed and gives a shot
        // without a launcher, which the tests named for an orphan rely on.
        params.mpOwner = launcher;
        params.mpLauncher = launcher;
        params.mStart = start;
        params.mTarget = point;
        params.mShotDefinitionId = definitionId;
        return spawnShot(params);
    }
    // Homing on an actor, which is its target source.
    CShot* shotAt(const Vector3& start, CActor* target, CActor* launcher)
    {
        ShotSpawnParams params;
        // No target point is given: with this kind the shot takes it from the actor, and
        // updateTargetPosition follows the actor as it moves.
        params.mMotionKind = CShot::kAtActor;
        params.mpOwner = launcher;
        params.mpLauncher = launcher;
        params.mStart = start;
        params.mpTargetActor = target;
        return spawnShot(params);
    }
    // Moves the world on without stepping any shot. A test must step the motion itself, which is
    // why a scripted motion counts exactly one call after one advance and one CShot::update.
    void advance(float dt) { mScene.advance(dt); }

    ActorScene mScene{{kThrower, kDummy}};
};

// A thrower at the origin facing +x and a shot from the origin out to (10,0,0).
class ThrownShotTest : public ShotTest {
protected:
    void SetUp() override
    {
        ShotTest::SetUp();
        mpThrower = spawnActor("Thrower", {0.0f, 0.0f, 0.0f});
        mpShot = shotTo({0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, mpThrower);
        // A fatal failure in SetUp keeps the test body from running, so the tests of this fixture
        // use both pointers without checking them.
        ASSERT_TRUE(mpThrower && mpShot);
    }

    // Neither pointer owns its object. A test that frees the thrower leaves this one dangling and
    // must not use it afterwards.
    CActor* mpThrower = nullptr;
    CShot* mpShot = nullptr;
};

} // namespace

// ---------------------------------------------------------------- definition table

TEST_F(ShotTest, DefinitionTableBuildsByNameHashUntilCleared)
{
    CShot* shot = shotTo({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, nullptr);
    ASSERT_NE(shot, nullptr);
    int presentation = 0;

    buildShot(hash("ShotTest_Recording"), shot, &presentation); // nothing folded yet
    EXPECT_TRUE(gBuilt.empty());

    foldShotDefinitions();
    buildShot(hash("ShotTest_Recording"), shot, &presentation);
    buildShot(hash("ShotTest_Twice"), shot, nullptr);
    buildShot(0, shot, nullptr);
    buildShot(hash("ShotTest_Unregistered"), shot, nullptr);
    // Four calls but three entries: an unregistered hash is passed over without any builder
    // running, and the name that was linked twice runs only one of its two builders.
    EXPECT_EQ(gBuilt, (std::vector<std::string>{"recording", "first", "unnamed"}));
    EXPECT_EQ(gBuiltShot, shot);
    EXPECT_EQ(presentation, 42);

    gBuilt.clear();
    buildShot(hash("ShotTest_Recording"), nullptr, nullptr); // no shot: no builder call
    clearShotDefinitions();
    buildShot(hash("ShotTest_Recording"), shot, nullptr);
    // Covers both calls above: a filled table with no shot, and a live shot with an emptied table.
    EXPECT_TRUE(gBuilt.empty());

    // Folding again after a clear gives the same table.
    foldShotDefinitions();
    buildShot(hash("ShotTest_Twice"), shot, nullptr);
    EXPECT_EQ(gBuilt, (std::vector<std::string>{"first"}));
}

TEST_F(ShotTest, LaunchBuildsTheShotOfItsDefinitionInItsArena)
{
    foldShotDefinitions();
    CActor* thrower = spawnActor("Thrower", {0.0f, 0.0f, 0.0f});
    CShot* built = shotTo({0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, thrower, hash("ShotTest_Linear"));
    CShot* plain = shotTo({0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, thrower, hash("ShotTest_Unregistered"));
    ASSERT_TRUE(built && plain);

    // The cast gives null if no motion was built or if it has another type, so the next check
    // covers both.
    auto* motion = dynamic_cast<LinearShotMotion*>(built->getMotion());
    ASSERT_NE(motion, nullptr);
    EXPECT_FLOAT_EQ(motion->mTotalDistance, 8.0f);
    // The motion has to lie completely inside the shot's own arena block. The end is compared with
    // <= because it points one past the last byte, so an object that fills the block to its end
    // still passes.
    Kiv::Base::ArenaBlock* block = built->getArena().currentBlock();
    ASSERT_NE(block, nullptr);
    const auto* at = reinterpret_cast<const uint8_t*>(motion);
    EXPECT_GE(at, block->data());
    EXPECT_LE(at + sizeof(LinearShotMotion), block->data() + block->mCapacity);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(at) % 8, 0u);

    EXPECT_EQ(plain->getMotion(), nullptr); // an unregistered definition builds nothing
}

TEST_F(ShotTest, DefinitionBuilderSeesTheSpawnBonuses)
{
    foldShotDefinitions();
    CActor* thrower = spawnActor("Thrower", {0.0f, 0.0f, 0.0f});
    ShotSpawnParams params;
    params.mMotionKind = CShot::kToLocation;
    params.mpOwner = thrower;
    params.mpLauncher = thrower;
    params.mTarget = {10.0f, 0.0f, 0.0f};
    params.mShotDefinitionId = hash("ShotTest_Recording");
    // The builder runs inside the spawn, so the bonuses must travel in the parameters. Setting
    // them on the shot afterwards would be too late for a builder that reads them.
    params.mLaunchSpeed = 2.0f;
    params.mFlightTime = 3.0f;
    ASSERT_NE(spawnShot(params), nullptr);
    EXPECT_EQ(gBuilt, (std::vector<std::string>{"recording"}));
    EXPECT_EQ(gBuiltLaunchSpeed, 2.0f);
    EXPECT_EQ(gBuiltFlightTime, 3.0f);
}

// ---------------------------------------------------------------- stepping

TEST_F(ShotTest, MotionIsNotSteppedInTheFrameOfTheLaunch)
{
    CShot* shot = shotTo({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, nullptr);
    ASSERT_NE(shot, nullptr);
    ScriptedMotion* motion = createShotMotion<ScriptedMotion>(shot);
    ASSERT_NE(motion, nullptr);

    // The clock has not moved since the spawn, so this update still belongs to the launch frame
    // and must skip the motion.
    CShot::update(shot);
    EXPECT_EQ(motion->mCalls, 0);
    // CShot::update takes no time step of its own and passes on that of the frame. 0.125 has an
    // exact binary form, so the delta can be compared with EXPECT_EQ.
    advance(0.125f);
    CShot::update(shot);
    EXPECT_EQ(motion->mCalls, 1);
    EXPECT_EQ(motion->mLastDelta, 0.125f);
}

TEST_F(ShotTest, MotionResultsEndTheFlightWithTheirFlag)
{
    struct Case {
        int32_t result;
        uint8_t over;
        uint8_t completed;
    };
    // The two endings raise different flags: over sets mbMotionResult1, completed sets
    // mbMotionResult2, and never both. A flight that goes on leaves both at 0.
    const Case cases[] = {{kShotKeepFlying, 0, 0}, {kShotFlightOver, 1, 0}, {kShotFlightCompleted, 0, 1}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.result);
        CShot* shot = shotTo({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, nullptr);
        ASSERT_NE(shot, nullptr);
        ScriptedMotion* motion = createShotMotion<ScriptedMotion>(shot);
        ASSERT_NE(motion, nullptr);
        motion->mResult = test.result;
        advance(0.1f);
        CShot::update(shot);
        EXPECT_EQ(shot->mbMotionResult1, test.over);
        EXPECT_EQ(shot->mbMotionResult2, test.completed);
        // The settle time is stamped with the world time in the step that ends the flight. The
        // advance above moved the clock, so a stamp can be told from the 0 of a shot still flying.
        EXPECT_EQ(shot->mSettleTime, test.result == kShotKeepFlying ? 0.0f : getWorldTime());
        advance(0.1f);
        CShot::update(shot);
        EXPECT_EQ(motion->mCalls, test.result == kShotKeepFlying ? 2 : 1); // an ended flight is not stepped
    }
}

TEST_F(ShotTest, TheLastMotionStoredIsTheOneStepped)
{
    CShot* shot = shotTo({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, nullptr);
    ASSERT_NE(shot, nullptr);
    ScriptedMotion* first = createShotMotion<ScriptedMotion>(shot);
    ScriptedMotion* second = createShotMotion<ScriptedMotion>(shot);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(shot->getMotion(), second);
    advance(0.1f);
    CShot::update(shot);
    // Storing a second motion replaces the first as the one stepped, but the first object is still
    // read here, so its memory has to outlive the replacement.
    EXPECT_EQ(first->mCalls, 0);
    EXPECT_EQ(second->mCalls, 1);
}

// ---------------------------------------------------------------- attached

TEST_F(ShotTest, AttachedRidesOnTheOwnersLocatorHeadingTheWayItMoves)
{
    // The owner faces +z while the shot is launched towards +x, so the heading checked after
    // attach can only have come from the owner.
    CActor* owner = spawnActor("Thrower", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    CShot* shot = shotTo({5.0f, 0.0f, 5.0f}, {6.0f, 0.0f, 5.0f}, owner);
    ASSERT_TRUE(owner && shot);
    auto* motion = createShotMotion<AttachedShotMotion>(shot);
    ASSERT_NE(motion, nullptr);

    motion->attach(shot, owner, "Hand");
    expectNear(shot->getDirection(), {0.0f, 0.0f, 1.0f}); // the owner's facing

    Vector3 hand;
    // Asks the locator set for the hand instead of computing it, because the owner's facing turns
    // the locator's offset along with it.
    ASSERT_TRUE(findChild<CLocatorSet>(owner)->getPosition(hash("Hand"), hand, false));
    expectNear(motion->anchorPosition(), hand);

    // Far from the anchor: it jumps there and heads the way it went.
    EXPECT_EQ(motion->update(shot, 0.1f), kShotKeepFlying);
    expectNear(shot->getPosition(), hand);
    // The hand is 1.5 up, yet the expected heading leaves the height out: the shot jumps to the
    // full point but heads along the ground part of its move.
    const Vector3 moved{hand.x - 5.0f, 0.0f, hand.z - 5.0f};
    const float length = std::sqrt(moved.x * moved.x + moved.z * moved.z);
    expectNear(shot->getDirection(), {moved.x / length, 0.0f, moved.z / length});

    // At the anchor it takes the owner's facing, on the ground.
    owner->setTransformFromFacing({0.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f});
    ASSERT_TRUE(findChild<CLocatorSet>(owner)->getPosition(hash("Hand"), hand, false));
    // About 0.07 away on the ground, too little to count as a move. Taken from the move, the
    // heading would be the diagonal back to the hand; the expected one is the owner's facing.
    shot->setPosition({hand.x + 0.05f, hand.y, hand.z + 0.05f});
    EXPECT_EQ(motion->update(shot, 0.1f), kShotKeepFlying);
    expectNear(shot->getPosition(), hand);
    expectNear(shot->getDirection(), {-1.0f, 0.0f, 0.0f});

    // A locator the owner lacks: the owner's position.
    motion->attach(shot, owner, "NoSuchLocator");
    owner->setTransformFromFacing({3.0f, 0.0f, 4.0f}, {1.0f, 0.0f, 0.0f});
    EXPECT_EQ(motion->update(shot, 0.1f), kShotKeepFlying);
    expectNear(shot->getPosition(), {3.0f, 0.0f, 4.0f});
}

TEST_F(ShotTest, AttachedLosingItsRequiredBuffEndsTheFlight)
{
    // The buff is initialised with the address of this descriptor, so static storage keeps that
    // address valid for as long as the buff exists.
    static const BuffDescriptor kShield{"Shielded", 0, 1, 1, 0, {}, 0};
    CActor* owner = spawnActor("Thrower", {0.0f, 0.0f, 0.0f});
    CShot* shot = shotTo({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, owner);
    ASSERT_TRUE(owner && shot);
    auto* motion = createShotMotion<AttachedShotMotion>(shot);
    motion->attach(shot, owner, "Hand");
    motion->setRequiredBuff("Shielded");
    EXPECT_EQ(motion->mRequiredBuff, hash("Shielded"));

    // The buff is looked for from the first update on, with no grace period, so it has to be on
    // the owner before the shot is first stepped.
    EXPECT_EQ(motion->update(shot, 0.1f), kShotFlightOver); // not yet shielded

    CBuffSet* buffs = findChild<CBuffSet>(owner);
    ASSERT_NE(buffs, nullptr);
    auto* buff = static_cast<CBuff*>(createComponent(buffs, CBuff::sTypeIndex));
    ASSERT_NE(buff, nullptr);
    buff->init(0, "Shielded", &kShield, 0, 1, -1.0f);
    buffs->appendBuff(buff);
    EXPECT_EQ(motion->update(shot, 0.1f), kShotKeepFlying);

    // No time passes between the end of the buff and the next update, so an ended buff counts as
    // lost at once.
    buff->end();
    EXPECT_EQ(motion->update(shot, 0.1f), kShotFlightOver);

    // No buff set at all.
    freeComponentNow(buffs);
    EXPECT_EQ(motion->update(shot, 0.1f), kShotFlightOver);
}

TEST_F(ShotTest, AttachedWithoutALiveOwnerEndsTheFlight)
{
    CActor* owner = spawnActor("Thrower", {2.0f, 0.0f, 0.0f});
    CShot* shot = shotTo({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, owner);
    CShot* other = shotTo({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, owner);
    ASSERT_TRUE(owner && shot && other);

    // Lives on the stack and is never stored on the shot, so only the direct calls below step it.
    // Without an owner the anchor falls back to the origin.
    AttachedShotMotion never;
    EXPECT_EQ(never.update(shot, 0.1f), kShotFlightOver);
    expectNear(never.anchorPosition(), {0.0f, 0.0f, 0.0f});

    AttachedShotMotion onAShot;
    // A live handle is not enough: the motion also has to find that the component behind it is an
    // actor, or it would look for locators on a shot.
    onAShot.mOwner.set(other); // a live handle that is no actor
    EXPECT_EQ(onAShot.update(shot, 0.1f), kShotFlightOver);

    AttachedShotMotion gone;
    gone.attach(shot, owner, "");
    EXPECT_EQ(gone.update(shot, 0.1f), kShotKeepFlying);
    expectNear(shot->getPosition(), {2.0f, 0.0f, 0.0f});
    // From here on the owner may only be reached through the motion's handle, which notices that
    // its target is gone. The raw pointer is stale.
    freeComponentNow(owner);
    EXPECT_EQ(gone.update(shot, 0.1f), kShotFlightOver);
    EXPECT_EQ(gone.mOwner.target(), nullptr); // the stale handle was cleared
    expectNear(gone.anchorPosition(), {0.0f, 0.0f, 0.0f});
    expectNear(shot->getPosition(), {2.0f, 0.0f, 0.0f}); // left where it was
}

// ---------------------------------------------------------------- arc

namespace {

// Cubic Bezier point.
Vector3 bezier(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float t)
{
    // Reference curve, worked out apart from the motion under test. The four weights add up to 1;
    // at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8, so (0,0,0), (5,5,0) twice and (10,0,0) give (5,
    // 3.75, 0).
    const float u = 1.0f - t;
    const float b[4] = {u * u * u, 3.0f * t * u * u, 3.0f * t * t * u, t * t * t};
    return {b[0] * p0.x + b[1] * p1.x + b[2] * p2.x + b[3] * p3.x,
            b[0] * p0.y + b[1] * p1.y + b[2] * p2.y + b[3] * p3.y,
            b[0] * p0.z + b[1] * p1.z + b[2] * p2.z + b[3] * p3.z};
}

} // namespace

TEST_F(ShotTest, ArcWithDurationZeroLandsOnTheTargetAtOnce)
{
    CShot* shot = shotTo({0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, nullptr);
    ArcShotMotion arc;
    // The control point would raise the path, but with no duration there is no path to follow: the
    // first update must put the shot on the target and complete.
    arc.setStart(shot, 0.0f).addControlPoint(shot, 0.5f, 0.0f, 0.5f);
    EXPECT_EQ(arc.update(shot, 0.1f), kShotFlightCompleted);
    expectNear(shot->getPosition(), {10.0f, 0.0f, 0.0f});
}

TEST_F(ShotTest, ArcControlPointsFollowTheirCount)
{
    const float up = kPi / 4.0f; // tan = 1: raised as far as it lies ahead
    struct Case {
        const char* name;
        int points;
        Vector3 expectedMidpoint;
    };
    // From (0,0,0) to (10,0,0); P1 = (5, 5, 0); the second point, swung by
    // 45 degrees, is (5, 5, -5).
    const Case cases[] = {
        {"one point is used twice", 1, bezier({0, 0, 0}, {5, 5, 0}, {5, 5, 0}, {10, 0, 0}, 0.5f)},
        {"two points", 2, bezier({0, 0, 0}, {5, 5, 0}, {5, 5, -5}, {10, 0, 0}, 0.5f)},
        {"a third only counts", 3, bezier({0, 0, 0}, {5, 5, 0}, {5, 5, 0}, {10, 0, 0}, 0.5f)},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        CShot* shot = shotTo({0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, nullptr);
        ArcShotMotion arc;
        arc.setStart(shot, 1.0f);
        // The point lies 0.5 of the 10 units ahead and is raised by 5 times tan 45 = 5. A positive
        // swing goes towards -z here, opposite to the launch angles of the other motions, which
        // turn +x towards +z.
        for (int i = 0; i < test.points; ++i)
            arc.addControlPoint(shot, 0.5f, i == 0 ? 0.0f : kPi / 4.0f, up);
        EXPECT_EQ(arc.mControlPointCount, test.points);
        expectNear(arc.mFirstOffset, {5.0f, 5.0f, 0.0f});
        EXPECT_EQ(arc.update(shot, 0.5f), kShotKeepFlying);
        // One point gives (5, 3.75, 0). The second pulls the middle aside to z = 3/8 of -5 =
        // -1.875. With three, the curve is back to using the first point twice.
        expectNear(shot->getPosition(), test.expectedMidpoint);
        EXPECT_EQ(arc.update(shot, 0.5f), kShotFlightCompleted);
        expectNear(shot->getPosition(), {10.0f, 0.0f, 0.0f});
    }
}

TEST_F(ShotTest, ArcEndFollowsAMovingTargetWhileTheStartPointStays)
{
    CShot* shot = shotTo({0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, nullptr);
    ArcShotMotion arc;
    arc.setStart(shot, 1.0f).addControlPoint(shot, 0.5f, 0.0f, kPi / 4.0f);
    EXPECT_EQ(arc.update(shot, 0.5f), kShotKeepFlying);

    // Moved in mid-flight: the end of the curve is read afresh at every update, while the control
    // point keeps the offset worked out at set-up.
    shot->setTargetPosition({10.0f, 0.0f, 10.0f});
    const Vector3 before = shot->getPosition();
    EXPECT_EQ(arc.update(shot, 0.25f), kShotKeepFlying);
    // At t = 0.75 the weights are 1/64, 9/64, 27/64 and 27/64, which gives about (7.03, 2.81,
    // 4.22). The heading is then the straight line from the last position to this one, height
    // included.
    const Vector3 expected = bezier({0, 0, 0}, {5, 5, 0}, {5, 5, 0}, {10, 0, 10}, 0.75f);
    expectNear(shot->getPosition(), expected);
    expectNear(arc.mFirstOffset, {5.0f, 5.0f, 0.0f});
    const float moved = distance(expected, before);
    expectNear(shot->getDirection(), {(expected.x - before.x) / moved, (expected.y - before.y) / moved,
                                      (expected.z - before.z) / moved});

    EXPECT_EQ(arc.update(shot, 0.25f), kShotFlightCompleted);
    expectNear(shot->getPosition(), {10.0f, 0.0f, 10.0f});
}

TEST_F(ShotTest, ArcDurationBySpeedAndStraightFlightWithoutControlPoints)
{
    CShot* shot = shotTo({0.0f, 0.0f, 0.0f}, {6.0f, 0.0f, 8.0f}, nullptr);
    // Has to be set before setStartBySpeed, which works the duration out once from the distance
    // and the sum of both speeds.
    shot->mLaunchSpeed = 1.0f;
    ArcShotMotion arc;
    arc.setStartBySpeed(shot, 4.0f);
    EXPECT_FLOAT_EQ(arc.mDuration, 2.0f); // 10 units at 4 + 1

    EXPECT_EQ(arc.update(shot, 1.0f), kShotKeepFlying);
    expectNear(shot->getPosition(), {3.0f, 0.0f, 4.0f});
    expectNear(shot->getDirection(), {0.6f, 0.0f, 0.8f});
}

// ---------------------------------------------------------------- returning

namespace {

class ReturningTest : public ThrownShotTest {
protected:
    // One step of the motion with the world clock moved on.
    int32_t step(float dt)
    {
        // The clock goes first, so the motion sees the time at the end of the step it is asked to
        // make.
        advance(dt);
        return mMotion.update(mpShot, dt);
    }

    // Held by the fixture and not stored on the shot, so only step() drives it.
    ReturningShotMotion mMotion;
};

} // namespace

TEST_F(ReturningTest, EasingSetUpCorrectsTheOutboundTimeByMode)
{
    struct Case {
        uint32_t mode;
        float expected;
    };
    // Speed 5 for 10 units: 2 s, ramp 1 s.
    const Case cases[] = {{0, 2.5f}, {1, 1.3333333f}, {2, 3.0f - 0.25f * kPi}, {3, 3.0f}, {4, 2.5f}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.mode);
        ReturningShotMotion motion;
        motion.launch(mpShot, 0, 5.0f, 10.0f, 0.0f);
        EXPECT_FLOAT_EQ(motion.mTimeLeft, 2.0f);
        // In mode 0 the speed falls evenly to 0 over the ramp. The last second then covers 2.5
        // units instead of 5, and the missing 2.5 take another 0.5 s at full speed: 2 s become 2.5
        // s.
        motion.setEasing(test.mode, 1.0f);
        EXPECT_NEAR(motion.mTimeLeft, test.expected, 1e-5f);
        // Only the two low bits hold the mode, so mode 4 is stored as 0 and gets the same 2.5 s.
        // Setting the easing must leave the turn-on-first-hit bit that launch set.
        EXPECT_EQ(motion.mOptions & ReturningShotMotion::kEasingMask, test.mode & 3);
        EXPECT_EQ(motion.mOptions & ReturningShotMotion::kTurnOnFirstHit, ReturningShotMotion::kTurnOnFirstHit);
    }
}

TEST_F(ReturningTest, SpeedCurvesOnBothLegs)
{
    struct Case {
        uint32_t mode;
        float timeLeft; // picks the leg
        // Counted from the turn: positive is the time still to go on the way out, negative the
        // time since the turn on the way back.
        float t;
        float expected;
    };
    const float s = 5.0f;
    const float sine = s - s * std::sqrt(0.5f);
    const Case cases[] = {
        {0, 1.0f, 0.5f, 2.5f},  {0, 1.0f, 1.5f, s},   {1, 1.0f, 0.5f, 1.25f}, {2, 1.0f, 0.5f, sine},
        {3, 1.0f, 0.5f, s},     {0, 0.0f, -0.5f, 2.5f}, {0, 0.0f, 0.0f, 0.0f}, {0, 0.0f, -1.5f, s},
        {1, 0.0f, -0.5f, 1.25f}, {2, 0.0f, -0.5f, sine}, {3, -1.0f, -0.5f, s},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << test.mode << " t " << test.t);
        ReturningShotMotion motion;
        // The fields are set directly because launch and setEasing would also correct the time
        // left. With a ramp of 1 s, mode 0 at 0.5 gives 5 * 0.5 = 2.5 and mode 1 gives 5 * 0.25 =
        // 1.25; at 1.5 the ramp is over and the speed is the full 5.
        motion.mSpeed = s;
        motion.mRampTime = 1.0f;
        motion.mOptions = static_cast<uint8_t>(test.mode);
        motion.mTimeLeft = test.timeLeft;
        EXPECT_NEAR(motion.speedAt(test.t), test.expected, 1e-5f);
    }
}

TEST_F(ReturningTest, LinearEasingSlowsToTheTurnAndSpeedsUpAfterIt)
{
    mMotion.launch(mpShot, 0, 5.0f, 10.0f, 0.0f).setEasing(0, 1.0f);
    std::vector<float> strides;
    int turnStep = -1;
    float farthest = 0.0f;
    // 40 steps are 4 s: 15 steps at full speed, about 10 slowing down, about 10 speeding up again
    // and the rest at full speed towards the thrower.
    for (int i = 0; i < 40; ++i) {
        const Vector3 before = mpShot->getPosition();
        // Read before the step, so that the one step in which the time left runs out can be
        // recognised as the turn.
        const bool outbound = mMotion.mTimeLeft > 0.0f;
        EXPECT_EQ(step(0.1f), kShotKeepFlying);
        strides.push_back(distance(before, mpShot->getPosition()));
        farthest = std::max(farthest, before.x);
        if (outbound && mMotion.mTimeLeft <= 0.0f && turnStep < 0) {
            turnStep = i;
            EXPECT_EQ(mpShot->getTarget(), mpThrower); // it heads home
        }
    }
    // The time left is reduced by 0.1 again and again, and rounding decides whether the 25th step
    // or the one after it reaches 0.
    ASSERT_TRUE(turnStep == 24 || turnStep == 25) << turnStep; // 2.5 s
    EXPECT_NEAR(farthest, 10.0f, 1e-3f); // as far as full speed for 2 s would reach
    for (int i = 0; i < 15; ++i)
        EXPECT_NEAR(strides[i], 0.5f, 1e-4f) << i;
    for (int i = 15; i < turnStep; ++i)
        EXPECT_LT(strides[i], strides[i - 1]) << i; // slowing over the last second
    EXPECT_LT(strides[turnStep - 1], 0.05f);
    // Starts two steps after the turn, because the strides around it mix the end of one leg with
    // the start of the other.
    for (int i = turnStep + 2; i < turnStep + 10; ++i)
        EXPECT_GT(strides[i], strides[i - 1]) << i; // speeding up from 0
    for (int i = turnStep + 12; i < 40; ++i)
        EXPECT_NEAR(strides[i], 0.5f, 1e-4f) << i;
    EXPECT_LT(mpShot->getPosition().x, 10.0f - 0.5f * (40 - turnStep - 12));
    EXPECT_EQ(mpShot->mbMarked, 1);
}

TEST_F(ReturningTest, TurnsAtTheFirstHitWithoutFinishingTheOutboundLeg)
{
    mMotion.launch(mpShot, 0, 4.0f, 8.0f, 0.0f);
    EXPECT_EQ(step(0.5f), kShotKeepFlying);
    expectNear(mpShot->getPosition(), {2.0f, 0.0f, 0.0f});

    mpShot->onActorContact(mpThrower, nullptr); // the first hit
    EXPECT_EQ(step(0.25f), kShotKeepFlying);
    EXPECT_EQ(mMotion.mTimeLeft, -0.25f); // turned at 0, then one step back
    EXPECT_EQ(mpShot->getTarget(), mpThrower);
    // The update that notices the hit also flies the first piece back: from 2, at 4 per second for
    // 0.25 s, to 1.
    expectNear(mpShot->getPosition(), {1.0f, 0.0f, 0.0f});
    expectNear(mpShot->getDirection(), {-1.0f, 0.0f, 0.0f});
}

TEST_F(ReturningTest, WithoutTheTurnOnHitOptionAHitChangesNothing)
{
    mMotion.launch(mpShot, 0, 4.0f, 8.0f, 0.0f);
    // launch switches the turn on the first hit on, so the options can only be cleared after it.
    mMotion.mOptions = 0;
    mpShot->onActorContact(mpThrower, nullptr); // the first hit
    EXPECT_EQ(step(0.25f), kShotKeepFlying);
    EXPECT_FLOAT_EQ(mMotion.mTimeLeft, 1.75f);
    EXPECT_EQ(mpShot->getTarget(), nullptr);
}

TEST_F(ReturningTest, ARaisedCounterTurnsAtTheNextUpdateInEveryModeAndAZeroCounterKeepsTheOutboundLeg)
{
    // Raised after a step: the next update turns, however much time is left.
    mMotion.launch(mpShot, 0, 4.0f, 8.0f, 0.0f);
    EXPECT_EQ(step(0.5f), kShotKeepFlying);
    // The counter is a second way to call the shot back, separate from a contact: it turns the
    // shot whether or not the turn-on-hit option is set.
    mpShot->incrementCounter();
    EXPECT_EQ(step(0.25f), kShotKeepFlying);
    EXPECT_EQ(mMotion.mTimeLeft, -0.25f);
    EXPECT_EQ(mpShot->getTarget(), mpThrower);
    expectNear(mpShot->getPosition(), {1.0f, 0.0f, 0.0f});

    // A counter of 0 keeps the landed behaviour: out for the whole time.
    CShot* other = shotTo({0.0f, 0.0f, 0.0f}, {20.0f, 0.0f, 0.0f}, mpThrower);
    ASSERT_NE(other, nullptr);
    ReturningShotMotion plain;
    plain.launch(other, 0, 4.0f, 8.0f, 0.0f);
    // Three steps use 1.5 of the 2 s of the outbound leg, so 0.5 s must be left and the shot has
    // no target actor yet.
    for (int i = 0; i < 3; ++i) {
        advance(0.5f);
        EXPECT_EQ(plain.update(other, 0.5f), kShotKeepFlying);
    }
    EXPECT_FLOAT_EQ(plain.mTimeLeft, 0.5f);
    EXPECT_EQ(other->getTarget(), nullptr);

    // Without the turn-on-hit option a hit changes nothing, a raised counter
    // still turns the shot.
    ReturningShotMotion optionless;
    // The same shot gets a fresh motion. Its counter is still 0 and it has had no contact, so the
    // steps above leave nothing behind that could turn it.
    optionless.launch(other, 0, 4.0f, 8.0f, 0.0f).setTurnOnFirstHit(false);
    EXPECT_EQ(optionless.mOptions & ReturningShotMotion::kTurnOnFirstHit, 0);
    other->onActorContact(mpThrower, nullptr);
    advance(0.25f);
    EXPECT_EQ(optionless.update(other, 0.25f), kShotKeepFlying);
    EXPECT_FLOAT_EQ(optionless.mTimeLeft, 1.75f);
    other->incrementCounter();
    advance(0.25f);
    EXPECT_EQ(optionless.update(other, 0.25f), kShotKeepFlying);
    EXPECT_LE(optionless.mTimeLeft, 0.0f);
    EXPECT_EQ(other->getTarget(), mpThrower);
}

TEST_F(ReturningTest, OutboundTimeEndingWithTheStepTurnsThenCompletesOnTheLauncher)
{
    // 3 units at 3 per second take 1 s. The return speed is stored apart and becomes mSpeed only
    // at the turn, so the way out is not shortened.
    mMotion.launch(mpShot, 0, 3.0f, 3.0f, 0.0f).setReturnSpeed(6.0f);
    EXPECT_EQ(step(0.5f), kShotKeepFlying);
    EXPECT_EQ(mpShot->getTarget(), nullptr);
    EXPECT_EQ(step(0.5f), kShotKeepFlying); // time left 0.5 <= dt: the turn
    EXPECT_EQ(mMotion.mTimeLeft, 0.0f);
    EXPECT_EQ(mpShot->getTarget(), mpThrower);
    EXPECT_EQ(mMotion.mSpeed, 6.0f);
    // The turning step still flies the rest of the way out, so the shot is at the full 3 units;
    // the way back begins with the next step.
    expectNear(mpShot->getPosition(), {3.0f, 0.0f, 0.0f});
    expectNear(*mpShot->getTargetPosition(), {0.0f, 1.0f, 0.0f}); // its "CenterBody"

    // Back at 6 per second: not yet within 1.0 at 1.5, then within it at
    // 0.75 and placed on the locator.
    EXPECT_EQ(step(0.25f), kShotKeepFlying);
    expectNear(mpShot->getPosition(), {1.5f, 0.0f, 0.0f});
    // At x = 0.75 the shot is still at height 0 and the locator at height 1. With the height
    // counted it would be 1.25 away, so arrival within 1.0 is measured over the ground.
    EXPECT_EQ(step(0.125f), kShotFlightCompleted);
    expectNear(mpShot->getPosition(), {0.0f, 1.0f, 0.0f}, 0.0f);
}

TEST_F(ReturningTest, LauncherGoneAtTheTurnCompletesAtOnce)
{
    mMotion.launch(mpShot, 0, 4.0f, 1.0f, 0.0f);
    // The leg lasts 0.25 s, so the next step of 0.5 s reaches the turn and finds nobody to return
    // to. The flight then completes instead of going on without a target.
    freeComponentNow(mpThrower);
    EXPECT_EQ(step(0.5f), kShotFlightCompleted);
}

TEST_F(ReturningTest, ClearsTheHitListAtTheTurnWhenAsked)
{
    auto* hits = static_cast<CActorSet*>(createComponent(mpShot, CActorSet::sTypeIndex));
    ASSERT_NE(hits, nullptr);
    mpShot->mpHitActors = hits;
    mMotion.launch(mpShot, 0, 4.0f, 1.0f, 0.0f);
    EXPECT_EQ(step(0.125f), kShotKeepFlying);
    EXPECT_EQ(mpShot->mpHitActors, hits); // kept without the option

    ReturningShotMotion clearing;
    // 4 units at 4 per second last exactly the one step of 1 s made below, so the turn happens in
    // it. The option drops the shot's whole hit list, leaving the pointer null.
    clearing.launch(mpShot, 0, 4.0f, 4.0f, 0.0f).clearHitsOnReturn();
    EXPECT_EQ(clearing.mOptions, ReturningShotMotion::kTurnOnFirstHit | ReturningShotMotion::kClearHitsOnReturn);
    advance(1.0f);
    EXPECT_EQ(clearing.update(mpShot, 1.0f), kShotKeepFlying);
    EXPECT_EQ(mpShot->getTarget(), mpThrower);
    EXPECT_EQ(mpShot->mpHitActors, nullptr);
}

TEST_F(ReturningTest, OvershootBrakesToAStopAheadAndTurnsAgain)
{
    // 0.5 s of flight plus 0.25 s for the braking make 0.75 s, so the turn comes well within the
    // six steps allowed below.
    mMotion.launch(mpShot, 0, 4.0f, 2.0f, 0.0f).setEasing(0, 0.5f);
    for (int i = 0; i < 6 && mMotion.mTimeLeft > 0.0f; ++i)
        step(0.25f);
    ASSERT_LE(mMotion.mTimeLeft, 0.0f);
    EXPECT_EQ(step(0.25f), kShotKeepFlying);
    const Vector3 heading = mpShot->getDirection();
    ASSERT_LT(heading.x, 0.0f); // on the way home

    // The launcher jumps behind the shot: the shot now flies away from it.
    mpThrower->setTransformFromFacing({20.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
    // step() does not refresh the target point, so without this call the motion would still see
    // the thrower at its old place.
    mpShot->updateTargetPosition();
    const Vector3 at = mpShot->getPosition();
    step(0.25f);
    EXPECT_EQ(mpShot->getTarget(), nullptr); // the stop point no longer follows it
    // Braking evenly from 4 to 0 over 0.5 s takes 4 * 0.5 * 0.5 = 1 unit, so the stop point lies 1
    // unit ahead towards -x. The time left turns positive again: the braking is flown as another
    // outbound leg.
    expectNear(*mpShot->getTargetPosition(), {at.x - 4.0f * 0.5f * 0.5f, at.y, at.z});
    EXPECT_GT(mMotion.mTimeLeft, 0.0f);

    // Braking to the stop point, then it turns for home again.
    for (int i = 0; i < 4 && mMotion.mTimeLeft > 0.0f; ++i)
        step(0.25f);
    EXPECT_EQ(mpShot->getTarget(), mpThrower);
}

TEST_F(ReturningTest, AngledLaunchPutsTheTargetOnTheNewHeading)
{
    // The 1 starts from the thrower's facing, +x, and 90 degrees turn that to +z. The target point
    // moves along, 10 units out on the new heading.
    mMotion.launch(mpShot, 1, 5.0f, 10.0f, 90.0f);
    expectNear(mpShot->getDirection(), {0.0f, 0.0f, 1.0f});
    expectNear(*mpShot->getTargetPosition(), {0.0f, 0.0f, 10.0f});

    // An outbound distance set before the launch fixes how far it goes.
    CShot* other = shotTo({0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, mpThrower);
    other->mLaunchAngle = 30.0f;
    ReturningShotMotion motion;
    motion.setOutboundDistance(other, 6.0f);
    expectNear(*other->getTargetPosition(), {6.0f, 0.0f, 0.0f});
    // The shot's own 30 degrees and the 60 given here add up to 90, which swings the point set 6
    // units out from +x to +z.
    motion.launch(other, 0, 5.0f, 6.0f, 60.0f);
    expectNear(*other->getTargetPosition(), {0.0f, 0.0f, 6.0f});

    // Unturned, with the launcher's facing: only the heading changes.
    mpThrower->setTransformFromFacing({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f});
    CShot* facing = shotTo({0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, mpThrower);
    ReturningShotMotion straight;
    straight.launch(facing, 1, 5.0f, 10.0f, 0.0f);
    expectNear(facing->getDirection(), {0.0f, 0.0f, -1.0f});
    expectNear(*facing->getTargetPosition(), {10.0f, 0.0f, 0.0f});
}

TEST_F(ReturningTest, AngledLaunchWithoutALauncherMeasuresFromTheShotAndWarns)
{
    CShot* orphan = shotTo({2.0f, 0.0f, 0.0f}, {6.0f, 0.0f, 0.0f}, nullptr);
    // Has to exist before the launch, or the warning logged there would not be caught.
    Kiv::Testing::LogCapture log;
    ReturningShotMotion motion;
    motion.launch(orphan, 1, 5.0f, 4.0f, 90.0f);
    EXPECT_TRUE(log.contains("no launch actor"));
    expectNear(*orphan->getTargetPosition(), {2.0f, 0.0f, 4.0f});
    // 4 units at 5 per second last 0.8 s, so a single step of 1 s goes past the turn.
    advance(1.0f);
    EXPECT_EQ(motion.update(orphan, 1.0f), kShotFlightCompleted); // the turn finds no launcher
}

// ---------------------------------------------------------------- linear

namespace {

class LinearTest : public ThrownShotTest {
protected:
    int32_t step(LinearShotMotion& motion, float dt)
    {
        advance(dt);
        return motion.update(mpShot, dt);
    }
};

} // namespace

TEST_F(LinearTest, ReachesItsRangeInRangeOverSpeedSeconds)
{
    LinearShotMotion motion;
    motion.launch(mpShot, 4.0f, 8.0f, 0.0f);
    EXPECT_FLOAT_EQ(motion.mTotalDistance, 8.0f);
    // 8 units at 4 per second are 2 s, eight steps of 1 unit each. Running out of range is
    // reported as over, not as completed, and the target point stays at the end of the range
    // throughout.
    for (int i = 1; i <= 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(step(motion, 0.25f), i < 8 ? kShotKeepFlying : kShotFlightOver);
        expectNear(mpShot->getPosition(), {i * 1.0f, 0.0f, 0.0f});
        expectNear(*mpShot->getTargetPosition(), {8.0f, 0.0f, 0.0f});
    }
}

TEST_F(LinearTest, RangeIsMeasuredFromTheLauncherAndTheLaunchAngleTurnsIt)
{
    // The range counts from the launcher. Standing 2 units behind the shot, it has used up 2 of
    // the 8 and leaves 6.
    mpThrower->setTransformFromFacing({-2.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
    LinearShotMotion motion;
    motion.launch(mpShot, 4.0f, 8.0f, 0.0f);
    EXPECT_FLOAT_EQ(motion.mTotalDistance, 6.0f);

    CShot* turned = shotTo({0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, mpThrower);
    turned->mLaunchAngle = 45.0f;
    LinearShotMotion angled;
    // 45 degrees from the shot and 45 from the launch make a quarter turn from +x to +z.
    angled.launch(turned, 4.0f, 8.0f, 45.0f);
    expectNear(turned->getDirection(), {0.0f, 0.0f, 1.0f});

    CShot* orphan = shotTo({1.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, nullptr);
    Kiv::Testing::LogCapture log;
    LinearShotMotion fromShot;
    fromShot.launch(orphan, 4.0f, 3.0f, 0.0f);
    EXPECT_TRUE(log.contains("no launch actor"));
    EXPECT_FLOAT_EQ(fromShot.mTotalDistance, 3.0f);
}

TEST_F(LinearTest, AddedAnglesTurnTheLaunchHeadingWithTheShotsAndTheLaunchsOwn)
{
    // The target lies along +x; +90 degrees turns the heading to +z.
    struct Case {
        const char* name;
        std::vector<float> added;
        float shotAngle;
        float launchAngle;
        Vector3 heading;
    };
    const Case cases[] = {
        {"none", {}, 0.0f, 0.0f, {1.0f, 0.0f, 0.0f}},
        {"one side", {90.0f}, 0.0f, 0.0f, {0.0f, 0.0f, 1.0f}},
        {"the other side", {-90.0f}, 0.0f, 0.0f, {0.0f, 0.0f, -1.0f}},
        {"calls add up", {45.0f, 45.0f}, 0.0f, 0.0f, {0.0f, 0.0f, 1.0f}},
        {"with the shot's and the launch's angles", {90.0f}, 45.0f, 45.0f, {-1.0f, 0.0f, 0.0f}},
        {"cancelled by the launch's angle", {90.0f}, 0.0f, -90.0f, {1.0f, 0.0f, 0.0f}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        CShot* shot = shotTo({0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, mpThrower);
        shot->mLaunchAngle = test.shotAngle;
        LinearShotMotion motion;
        // Added before the launch, which sums all the angles into one heading. The fifth case
        // shows it: 90 + 45 + 45 = 180, so the shot flies towards -x.
        for (float degrees : test.added)
            motion.addAngle(degrees);
        motion.launch(shot, 4.0f, 8.0f, test.launchAngle);
        expectNear(shot->getDirection(), test.heading);
        EXPECT_FLOAT_EQ(motion.mTotalDistance, 8.0f); // the turn leaves the range
        advance(0.5f);
        EXPECT_EQ(motion.update(shot, 0.5f), kShotKeepFlying);
        expectNear(shot->getPosition(), {test.heading.x * 2.0f, 0.0f, test.heading.z * 2.0f});
    }
}

TEST_F(LinearTest, ABrakedSideLaunchFliesItsWholeRangeAtTheLowerBound)
{
    // Launched at 16 across its aim, braking by 25 per second down to 8: the
    // 16 units are flown in about 1.84 s, none faster than 16 or slower than 8.
    LinearShotMotion motion;
    // From 16 to 8 at 25 per second takes 0.32 s and covers 12 * 0.32 = 3.84 units. The other
    // 12.16 at 8 per second take 1.52 s, 1.84 s in all.
    motion.addAngle(90.0f).setAcceleration(-25.0f, 8.0f, 18.0f).launch(mpShot, 16.0f, 16.0f, 0.0f);
    int steps = 0;
    int32_t result = kShotKeepFlying;
    float lastSpeed = 0.0f;
    // The cap on the steps makes a flight that never ends fail the checks below instead of hanging
    // the run.
    while (result == kShotKeepFlying && steps < 600) {
        const Vector3 before = mpShot->getPosition();
        result = step(motion, 1.0f / 60.0f);
        ++steps;
        const float speed = distance(before, mpShot->getPosition()) * 60.0f;
        EXPECT_LE(speed, 16.0f + 1e-2f);
        // The last step stops at the end of the range and may be shorter than a full one, so the
        // lower bound holds only for the steps before it.
        if (result == kShotKeepFlying) {
            EXPECT_GE(speed, 8.0f - 1e-2f);
        }
        lastSpeed = speed;
    }
    EXPECT_EQ(result, kShotFlightOver);
    EXPECT_LE(lastSpeed, 8.0f + 1e-2f);
    EXPECT_NEAR(steps / 60.0f, 1.84f, 0.05f);
    expectNear(mpShot->getPosition(), {0.0f, 0.0f, 16.0f}, 1e-3f);
}

TEST_F(LinearTest, NeverLaunchedEndsAtItsFirstStep)
{
    // Without a launch there is no distance to fly, so the motion must report the end at once and
    // leave the shot where it is.
    LinearShotMotion motion;
    EXPECT_EQ(step(motion, 0.1f), kShotFlightOver);
    expectNear(mpShot->getPosition(), {0.0f, 0.0f, 0.0f});
}

TEST_F(LinearTest, TurnRateBendsTheFlightAndTheTargetStaysAtTheEndOfTheRange)
{
    // The shot's flight time is added to the turn rate, 80 + 10 = 90 degrees per second, and has
    // to be set before addTurnRate reads it.
    mpShot->mFlightTime = 10.0f;
    LinearShotMotion motion;
    motion.addTurnRate(80.0f).launch(mpShot, 2.0f, 4.0f, 0.0f);
    EXPECT_EQ(motion.mTurnRate, 90.0f);
    int steps = 0;
    int32_t result = kShotKeepFlying;
    while (result == kShotKeepFlying && steps < 100) {
        const Vector3 before = mpShot->getPosition();
        const float heading = headingOf(mpShot->getDirection());
        // Taken before the step. The expected target is the old position plus this distance along
        // the new heading, so the check also pins the order: turn first, then move.
        const float remaining = motion.mTotalDistance - motion.mTravelled;
        result = step(motion, 0.1f);
        ++steps;
        const Vector3 d = mpShot->getDirection();
        EXPECT_NEAR(headingChange(heading, headingOf(d)), 9.0f, 1e-3f);
        expectNear(*mpShot->getTargetPosition(),
                   {before.x + d.x * remaining, before.y + d.y * remaining, before.z + d.z * remaining});
    }
    EXPECT_EQ(result, kShotFlightOver);
    EXPECT_EQ(steps, 20); // 4 units at 2 per second, bent or not
}

TEST_F(LinearTest, AccelerationKeepsTheSpeedInItsRange)
{
    struct Case {
        float acceleration;
        float low, high;
    };
    const Case cases[] = {{10.0f, 2.0f, 6.0f}, {-10.0f, 2.0f, 6.0f}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.acceleration);
        CShot* shot = shotTo({0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, mpThrower);
        LinearShotMotion motion;
        // Starting at 4 and changing by 10 per second, the speed reaches 6 or 2 after 0.2 s and
        // must hold that bound for the rest of the second.
        motion.setAcceleration(test.acceleration, test.low, test.high).launch(shot, 4.0f, 100.0f, 0.0f);
        float last = 0.0f;
        for (int i = 0; i < 10; ++i) {
            advance(0.1f);
            const Vector3 before = shot->getPosition();
            motion.update(shot, 0.1f);
            const float speed = distance(before, shot->getPosition()) / 0.1f;
            EXPECT_GE(speed, test.low - 1e-3f);
            EXPECT_LE(speed, test.high + 1e-3f);
            last = speed;
        }
        EXPECT_NEAR(last, test.acceleration > 0.0f ? test.high : test.low, 1e-3f);
    }
}

// ---------------------------------------------------------------- wobbles

namespace {

// The heading changes of a straight flight with a heading wobble, one entry
// per step that turned.
std::vector<float> headingTurns(CShot* shot, ShotMotion& motion, ActorScene& scene, int steps, float dt)
{
    std::vector<float> turns;
    for (int i = 0; i < steps; ++i) {
        scene.advance(dt);
        const float before = headingOf(shot->getDirection());
        motion.update(shot, dt);
        const float change = headingChange(before, headingOf(shot->getDirection()));
        // Steps without a wobble event do not turn and are left out, so entry i belongs to event
        // i. This needs a flight that turns for no other reason, and an event that draws the same
        // angle twice running would leave no entry.
        if (std::fabs(change) > 1e-4f)
            turns.push_back(change);
    }
    return turns;
}

} // namespace

TEST_F(LinearTest, HeadingWobbleTurnsByTheChangeOfItsDrawnAngles)
{
    for (const bool randomSign : {false, true}) {
        SCOPED_TRACE(randomSign);
        CShot* shot = shotTo({0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, mpThrower);
        LinearShotMotion motion;
        // Equal lower and upper bounds fix the interval at 0.1 s, so the 12 steps of 0.05 s below
        // are enough for the three events checked.
        motion.setHeadingWobble(shot, randomSign, false, 0.1f, 0.1f, 12.0f, 20.0f).launch(shot, 1.0f, 1000.0f, 0.0f);
        EXPECT_EQ(motion.mHeadingWobble.mValue, 0.0f); // no random start: from 0
        EXPECT_EQ(motion.mHeadingWobble.mCounter, 0);

        const uint32_t seed = shot->getSeed();
        // The drawn angle is an offset from the unwobbled heading and does not pile up: an event
        // turns the shot by the new angle minus the old one. Draws of 15 and then 13 would turn it
        // by +15 and then -2.
        std::vector<float> angles{0.0f};
        for (uint32_t c = 1; c <= 3; ++c) {
            float angle = draw(seed, 957 * c + 6444, true, 12.0f, 20.0f);
            // The sign comes from a draw with its own offset, so switching random signs on leaves
            // the size of the angle as it was.
            if (randomSign && draw(seed, 333 * c + 9934, true, 0.0f, 1.0f) < 0.5f)
                angle = -angle;
            angles.push_back(angle);
        }
        const std::vector<float> turns = headingTurns(shot, motion, mScene, 12, 0.05f);
        ASSERT_GE(turns.size(), 3u);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(turns[i], angles[i + 1] - angles[i], 1e-3f) << i;
        EXPECT_GE(motion.mHeadingWobble.mCounter, 3);
    }
}

TEST_F(LinearTest, HeadingWobbleAddsToATurningFlight)
{
    LinearShotMotion motion;
    motion.setHeadingWobble(mpShot, false, false, 0.1f, 0.1f, 12.0f, 20.0f)
        .addTurnRate(10.0f)
        .launch(mpShot, 1.0f, 1000.0f, 0.0f);
    const uint32_t seed = mpShot->getSeed();
    const float angles[3] = {0.0f, draw(seed, 957 + 6444, true, 12.0f, 20.0f),
                             draw(seed, 2 * 957 + 6444, true, 12.0f, 20.0f)};
    // Every step turns 0.5 degrees; the steps of the events also by the
    // change of angle.
    std::vector<float> wobbles;
    for (int i = 0; i < 8; ++i) {
        advance(0.05f);
        const float before = headingOf(mpShot->getDirection());
        motion.update(mpShot, 0.05f);
        const float turn = headingChange(before, headingOf(mpShot->getDirection()));
        // 10 degrees per second over 0.05 s turn every step by 0.5. Whatever is left beyond that
        // is the wobble, and steps without an event drop out.
        if (std::fabs(turn - 0.5f) > 1e-3f)
            wobbles.push_back(turn - 0.5f);
    }
    ASSERT_GE(wobbles.size(), 2u);
    EXPECT_NEAR(wobbles[0], angles[1] - angles[0], 1e-3f);
    EXPECT_NEAR(wobbles[1], angles[2] - angles[1], 1e-3f);
}

TEST_F(LinearTest, HeadingWobbleWithRandomStartAndSignMayStartNegative)
{
    int negative = 0;
    for (int i = 0; i < 16; ++i) {
        CShot* shot = shotTo({0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, mpThrower);
        ASSERT_NE(shot, nullptr);
        LinearShotMotion motion;
        // Launched before the wobble is set up, unlike in the other tests, so that the heading can
        // be compared across the set-up call.
        motion.launch(shot, 1.0f, 10.0f, 0.0f);
        const Vector3 heading = shot->getDirection();
        motion.setHeadingWobble(shot, true, true, 0.1f, 0.4f, 12.0f, 20.0f);
        const uint32_t seed = shot->getSeed();
        // The starting angle, its sign and the time of the first event come from three draws with
        // offsets of their own. Nothing is rounded in between, so the test can ask for exact
        // equality.
        float expected = draw(seed, 777, true, 12.0f, 20.0f);
        if (draw(seed, 644, true, 0.0f, 1.0f) < 0.5f)
            expected = -expected;
        EXPECT_EQ(motion.mHeadingWobble.mValue, expected);
        EXPECT_EQ(motion.mHeadingWobble.mNextTime, getWorldTime() + draw(seed, 190, true, 0.1f, 0.4f));
        expectNear(shot->getDirection(), heading); // the set-up turns nothing
        negative += expected < 0.0f;
    }
    // Relies on the shots having different seeds: with a single seed all 16 would share one sign
    // and the count could stay at 0.
    EXPECT_GT(negative, 0);
}

TEST_F(LinearTest, ShotsWithTheSameSeedWobbleAlike)
{
    LinearShotMotion first;
    LinearShotMotion second;
    for (LinearShotMotion* motion : {&first, &second}) {
        motion->setHeadingWobble(mpShot, true, true, 0.1f, 0.4f, 12.0f, 20.0f)
            .setTurnWobble(mpShot, false, false, 0.3f, 0.4f, -5.0f, 5.0f)
            .launch(mpShot, 13.0f, 1000.0f, 0.0f);
    }
    for (int i = 0; i < 60; ++i) {
        advance(1.0f / 30.0f);
        // Both motions drive the same shot, and therefore the same seed. Its state is saved here
        // and put back before the second update, so both start each step from the same place and
        // heading.
        const Kiv::Math::Matrix4 transform = mpShot->mTransform;
        const Vector3 heading = mpShot->mDirection;
        first.update(mpShot, 1.0f / 30.0f);
        const Vector3 firstPosition = mpShot->getPosition();
        const Vector3 firstHeading = mpShot->getDirection();
        mpShot->mTransform = transform;
        mpShot->mDirection = heading;
        second.update(mpShot, 1.0f / 30.0f);
        // Equal input through equal arithmetic must give equal bits, so no tolerance is allowed.
        ASSERT_EQ(mpShot->getPosition().x, firstPosition.x) << i;
        ASSERT_EQ(mpShot->getPosition().z, firstPosition.z) << i;
        ASSERT_EQ(mpShot->getDirection().x, firstHeading.x) << i;
    }
    // Makes sure the 2 s flown held several events of both kinds; otherwise the comparison would
    // only have covered a straight flight.
    EXPECT_GT(first.mHeadingWobble.mCounter, 3);
    EXPECT_GT(first.mTurnWobble.mCounter, 1);
    EXPECT_EQ(first.mTurnWobble.mValue, second.mTurnWobble.mValue);
}

TEST_F(LinearTest, WobbleEventsDrawByModelAndFireByTheirOwnClockRule)
{
    const uint32_t seed = mpShot->getSeed();
    LinearShotMotion linear;
    linear.setHeadingWobble(mpShot, false, false, 0.1f, 0.1f, 12.0f, 20.0f)
        .setTurnWobble(mpShot, false, false, 0.1f, 0.1f, -5.0f, 5.0f)
        .launch(mpShot, 1.0f, 1000.0f, 0.0f);
    GuidedShotMotion guided;
    guided.setHeadingWobble(mpShot, false, false, 0.1f, 0.1f, 12.0f, 20.0f)
        .setTurnWobble(mpShot, false, false, 0.1f, 0.1f, -5.0f, 5.0f)
        .setSpeed(mpShot, 1.0f);

    // Due exactly now: a heading event fires, a turn event waits.
    advance(0.05f);
    const float now = getWorldTime();
    // The due time is overwritten with the current time to hit the boundary exactly. A heading
    // event fires at or after its due time, a turn event only strictly after it.
    for (ShotWobble* wobble : {&linear.mHeadingWobble, &linear.mTurnWobble, &guided.mHeadingWobble,
                               &guided.mTurnWobble})
        wobble->mNextTime = now;
    linear.update(mpShot, 0.05f);
    guided.update(mpShot, 0.05f);
    EXPECT_EQ(linear.mHeadingWobble.mCounter, 1);
    EXPECT_EQ(linear.mTurnWobble.mCounter, 0);
    EXPECT_EQ(guided.mHeadingWobble.mCounter, 1);
    EXPECT_EQ(guided.mTurnWobble.mCounter, 0);

    // The linear model scrambles its interval and value draws, the guided one
    // does not.
    EXPECT_EQ(linear.mHeadingWobble.mValue, draw(seed, 957 + 6444, true, 12.0f, 20.0f));
    EXPECT_EQ(guided.mHeadingWobble.mValue, draw(seed, 957 + 6444, false, 12.0f, 20.0f));
    EXPECT_NE(linear.mHeadingWobble.mValue, guided.mHeadingWobble.mValue);

    // One more frame puts the clock past the due time, so the waiting turn events fire now in both
    // models.
    advance(0.05f);
    linear.update(mpShot, 0.05f);
    guided.update(mpShot, 0.05f);
    EXPECT_EQ(linear.mTurnWobble.mCounter, 1);
    EXPECT_EQ(linear.mTurnWobble.mValue, draw(seed, 557 + 12444, true, -5.0f, 5.0f));
    EXPECT_EQ(guided.mTurnWobble.mCounter, 1);
    EXPECT_EQ(guided.mTurnWobble.mValue, draw(seed, 557 + 12444, false, -5.0f, 5.0f));
}

// ---------------------------------------------------------------- timeout

namespace {

// A level whose navigation mesh (id 0x2cd52ea3, or another) is a 10 x 10
// floor from the origin.
class TimeoutTest : public LinearTest {
protected:
    void TearDown() override
    {
        resetWorld(); // the meshes go before the manager
        // Only a manager created by this fixture is destroyed. One that already existed belongs to
        // someone else and stays.
        if (mbOwnManager)
            NavigationManager::destroy();
        LinearTest::TearDown();
    }
    NavigationManager* manager()
    {
        NavigationManager* navigation = NavigationManager::current();
        if (!navigation) {
            navigation = NavigationManager::create();
            mbOwnManager = true;
        }
        return navigation;
    }
    void addFloor(uint32_t meshId)
    {
        NavigationManager* manager = this->manager();
        ASSERT_NE(manager, nullptr);
        // One level is shared by all floors of a test, so a later mesh joins the earlier ones and
        // does not replace them.
        if (!mpLevel)
            mpLevel = spawnComponent(CLevel::sTypeIndex, nullptr);
        Kiv::Testing::addFloorNavMesh(manager, mpLevel, {0.0f, 0.0f, 10.0f, 10.0f}, meshId);
    }
    // Steps of 0.25 s until the flight ends (at most 40); the step count.
    int stepsUntilOver(CShot* shot, LinearShotMotion& motion)
    {
        for (int i = 1; i <= 40; ++i) {
            advance(0.25f);
            if (motion.update(shot, 0.25f) != kShotKeepFlying)
                return i;
        }
        // 0 cannot be a real step count, so it stands for a flight still going after 10 s,
        // matching the expected value in the cases.
        return 0;
    }

    bool mbOwnManager = false;
    Component* mpLevel = nullptr;
};

} // namespace

TEST_F(TimeoutTest, OffTheMeshTheFlightEndsOnceTheTimeoutHasPassed)
{
    struct Case {
        const char* name;
        uint32_t addMesh; // added before the case; 0: none
        Vector3 start;
        int expectedSteps; // 0: never within 10 s
    };
    // In order: the meshes stay for the later cases.
    const Case cases[] = {
        {"a level without the mesh", 0, {1.0f, 0.0f, 5.0f}, 3},
        {"only another mesh", 0x12345678u, {1.0f, 0.0f, 5.0f}, 3},
        {"over the mesh every step", kShotTimeoutMeshId, {1.0f, 0.0f, 5.0f}, 0},
        {"off the mesh", 0, {50.0f, 0.0f, 50.0f}, 3},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        if (test.addMesh != 0)
            addFloor(test.addMesh);
        CShot* shot = shotTo(test.start, {test.start.x + 10.0f, 0.0f, test.start.z}, mpThrower);
        // The range is measured from the launcher, so the thrower moves to the start of each shot.
        // Otherwise the distance left would change from case to case.
        mpThrower->setTransformFromFacing(test.start, {1.0f, 0.0f, 0.0f});
        LinearShotMotion motion;
        motion.setTimeout(0.6f).launch(shot, 0.25f, 100.0f, 0.0f); // 2.5 units in 10 s
        // The launch starts the clock of the timeout, so even a shot that is never over the mesh
        // gets the full 0.6 s.
        EXPECT_EQ(motion.mTimeout.mLastOverMesh, getWorldTime());
        // After steps of 0.25 s the time off the mesh is 0.25, 0.5 and 0.75. Only the third
        // exceeds 0.6, hence 3.
        EXPECT_EQ(stepsUntilOver(shot, motion), test.expectedSteps);
    }
}

// ---------------------------------------------------------------- guided

namespace {

// An actor must carry this flag for a guided shot to keep following it; clearing it makes the shot
// lose its target.
constexpr uint64_t kTargetable = 1ull << 17;

// A thrower at the origin facing +x and a dummy at (10, 0, 0) that can be
// aimed at.
class GuidedTest : public ShotTest {
protected:
    void SetUp() override
    {
        ShotTest::SetUp();
        mpThrower = spawnActor("Thrower", {0.0f, 0.0f, 0.0f});
        mpDummy = spawnActor("Dummy", {10.0f, 0.0f, 0.0f});
        ASSERT_TRUE(mpThrower && mpDummy);
        // Without the flag the motion would treat the dummy as a lost target from the first step.
        changeWorldFlags(mpDummy, kTargetable, true);
    }
    // One frame: the shot's target point follows its target, then the step.
    int32_t step(CShot* shot, GuidedShotMotion& motion, float dt)
    {
        advance(dt);
        shot->updateTargetPosition();
        return motion.update(shot, dt);
    }

    CActor* mpThrower = nullptr;
    CActor* mpDummy = nullptr;
};

} // namespace

TEST_F(GuidedTest, TurnRateStartsBelowZeroAndSetUpsAddToIt)
{
    CShot* shot = shotTo({0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, mpThrower);
    shot->mFlightTime = 5.0f;
    GuidedShotMotion motion;
    // A rate below zero means no limit on turning, and the set-ups add to this -1. A launch with
    // 50 gives 49, and a test that wants 90 degrees per second passes 91.
    EXPECT_EQ(motion.mTurnRate, -1.0f);
    motion.launch(shot, 0, 50.0f, 0.0f);
    EXPECT_EQ(motion.mTurnRate, 49.0f);
    // setSpeed also adds the shot's flight time of 5: 49 + 5 = 54. setFlightTime with 0 adds it
    // once more for 59, while 1 leaves the rate alone.
    motion.setSpeed(shot, 3.0f);
    EXPECT_EQ(motion.mTurnRate, 54.0f);
    EXPECT_EQ(motion.mSpeed, 3.0f);
    motion.setFlightTime(shot, 1, 2.0f); // keeps the turn rate
    EXPECT_EQ(motion.mTurnRate, 54.0f);
    motion.setFlightTime(shot, 0, 2.0f);
    EXPECT_EQ(motion.mTurnRate, 59.0f);
}

TEST_F(GuidedTest, LaunchTurnsFromTheAimOrTheLaunchersFacing)
{
    mpThrower->setTransformFromFacing({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    CShot* facing = shotTo({0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, mpThrower);
    GuidedShotMotion straight;
    straight.launch(facing, 1, 0.0f, 0.0f);
    expectNear(facing->getDirection(), {0.0f, 0.0f, 1.0f});

    CShot* turned = shotTo({0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, mpThrower);
    turned->mLaunchAngle = 10.0f;
    GuidedShotMotion angled;
    angled.launch(turned, 0, 0.0f, 20.0f);
    // The shot's 10 degrees and the launch's 20 add up to 30, which is pi / 6.
    const Vector3 expected{std::cos(kPi / 6.0f), 0.0f, std::sin(kPi / 6.0f)};
    expectNear(turned->getDirection(), expected);
    expectNear(angled.mLastDirection, expected);
}

TEST_F(GuidedTest, AimAtTargetPointFixesARaisedPoint)
{
    struct Case {
        uint32_t includeHeight;
        Vector3 expected;
    };
    // The dummy stands 4 up and the point is raised by 10: without its height the aim is at 10,
    // with it at 14.
    const Case cases[] = {{0, {10.0f, 10.0f, 1.0f}}, {1, {10.0f, 14.0f, 1.0f}}};
    mpDummy->setTransformFromFacing({10.0f, 4.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
    for (const Case& test : cases) {
        SCOPED_TRACE(test.includeHeight);
        CShot* shot = shotAt({0.0f, 0.0f, 0.0f}, mpDummy, mpThrower);
        ASSERT_EQ(shot->getTarget(), mpDummy);
        GuidedShotMotion motion;
        motion.aimAtTargetPoint(shot, test.includeHeight, 10.0f);
        expectNear(*shot->getTargetPosition(), test.expected);
        EXPECT_EQ(shot->getTarget(), nullptr); // no longer follows the dummy
    }
}

TEST_F(GuidedTest, FlightTimeArrivesWhenTheTimeHasPassed)
{
    CShot* shot = shotTo({0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, mpThrower);
    GuidedShotMotion motion;
    motion.setFlightTime(shot, 0, 0.9f);
    const int32_t expected[] = {kShotKeepFlying, kShotKeepFlying, kShotKeepFlying, kShotFlightCompleted};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(step(shot, motion, 0.25f), expected[i]);
        // A step covers 0.25 / 0.9 of the 10 units, about 2.78. Three steps end at 8.33; the
        // fourth takes the clock to 1.0 s, past the 0.9, so the shot is put exactly on its aim and
        // does not overshoot.
        if (expected[i] == kShotKeepFlying)
            expectNear(shot->getPosition(), {(i + 1) * 10.0f / 3.6f, 0.0f, 0.0f});
    }
    expectNear(shot->getPosition(), {10.0f, 0.0f, 0.0f}, 0.0f);

    // Time up with the aim far away: the last step covers all of it.
    CShot* late = shotTo({0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, mpThrower);
    GuidedShotMotion lateMotion;
    lateMotion.setFlightTime(late, 0, 0.5f).disableArrival();
    step(late, lateMotion, 0.25f);
    step(late, lateMotion, 0.25f);
    expectNear(late->getPosition(), {10.0f, 0.0f, 0.0f});
    late->setTargetPosition({50.0f, 0.0f, 0.0f});
    // The flight time is used up, so there is nothing to spread the 40 units over and one step
    // crosses them all. With arrival disabled it still reports that it keeps flying.
    EXPECT_EQ(step(late, lateMotion, 0.25f), kShotKeepFlying);
    expectNear(late->getPosition(), {50.1f, 0.0f, 0.0f});
}

TEST_F(GuidedTest, ArrivalAtSpeedPlacesTheShotOnItsAim)
{
    CShot* shot = shotTo({0.0f, 0.0f, 0.0f}, {1.5f, 0.0f, 0.0f}, mpThrower);
    GuidedShotMotion motion;
    // 4 per second make 1 unit a step, so the aim at 1.5 is reached in the second. The aim height
    // lifts the final point by 0.5.
    motion.setSpeed(shot, 4.0f).setAimHeight(0.5f);
    EXPECT_EQ(step(shot, motion, 0.25f), kShotKeepFlying);
    EXPECT_EQ(step(shot, motion, 0.25f), kShotFlightCompleted);
    expectNear(shot->getPosition(), {1.5f, 0.5f, 0.0f}, 0.0f);

    CShot* through = shotTo({0.0f, 0.0f, 0.0f}, {1.5f, 0.0f, 0.0f}, mpThrower);
    GuidedShotMotion passing;
    passing.setSpeed(through, 4.0f).disableArrival();
    // Four steps carry the shot well past the aim at 1.5, which must neither stop it nor end the
    // flight.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(step(through, passing, 0.25f), kShotKeepFlying);
}

TEST_F(GuidedTest, TurnPerStepNeverExceedsTheRateEitherWay)
{
    for (const float side : {1.0f, -1.0f}) {
        SCOPED_TRACE(side);
        CShot* shot = shotTo({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 10.0f * side}, mpThrower);
        shot->setHeading({1.0f, 0.0f, 0.0f});
        GuidedShotMotion motion;
        // 91 added to the initial -1 gives the 90 degrees per second, 9 per step. The heading
        // stays at +x, a quarter turn off the aim.
        motion.setSpeed(shot, 1.0f).launch(shot, 0, 91.0f, 0.0f); // 90 degrees per second
        float heading = headingOf(shot->getDirection());
        // While turning, the shot drifts towards +x, so the aim ends up slightly more than 90
        // degrees from the first heading and all ten steps use the full rate.
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(step(shot, motion, 0.1f), kShotKeepFlying);
            const float turned = headingChange(heading, headingOf(shot->getDirection()));
            EXPECT_NEAR(turned, 9.0f * side, 1e-3f) << i; // the short way, at the full rate
            heading = headingOf(shot->getDirection());
        }
        // Facing the aim now, it stops turning.
        for (int i = 0; i < 5; ++i) {
            step(shot, motion, 0.1f);
            const float turned = headingChange(heading, headingOf(shot->getDirection()));
            EXPECT_LE(std::fabs(turned), 9.0f + 1e-3f) << i;
            heading = headingOf(shot->getDirection());
        }
        const Vector3 toAim{-shot->getPosition().x, 0.0f, 10.0f * side - shot->getPosition().z};
        EXPECT_NEAR(headingChange(heading, headingOf(toAim)), 0.0f, 0.5f);
    }
}

TEST_F(GuidedTest, WithoutATurnRateItPointsStraightAtItsAimEveryStep)
{
    CShot* shot = shotAt({0.0f, 0.0f, 0.0f}, mpDummy, mpThrower);
    GuidedShotMotion motion;
    motion.setSpeed(shot, 2.0f);
    for (int i = 0; i < 8; ++i) {
        // The dummy moves before the step, which then refreshes the target point. The expected
        // heading is therefore from the shot's old position to the dummy's new one.
        mpDummy->setTransformFromFacing({10.0f, 0.0f, 2.0f * i}, {1.0f, 0.0f, 0.0f});
        const Vector3 before = shot->getPosition();
        EXPECT_EQ(step(shot, motion, 0.25f), kShotKeepFlying);
        const Vector3 aim = mpDummy->getPosition();
        const float length = distance(aim, before);
        const Vector3 expected{(aim.x - before.x) / length, (aim.y - before.y) / length, (aim.z - before.z) / length};
        expectNear(shot->getDirection(), expected);
        expectNear(shot->getPosition(), {before.x + expected.x * 0.5f, before.y, before.z + expected.z * 0.5f});
    }
}

TEST_F(GuidedTest, ALostTargetIsGivenUpForGood)
{
    struct Case {
        const char* name;
        void (*lose)(CActor* target);
        // Tells the loop below not to touch the target again, since its pointer is stale once it
        // has been freed.
        bool destroys;
    };
    const Case cases[] = {
        {"loses bit 17", [](CActor* target) { changeWorldFlags(target, kTargetable, false); }, false},
        {"gains bit 11", [](CActor* target) { changeWorldFlags(target, 1ull << 11, true); }, false},
        {"gains bit 12", [](CActor* target) { changeWorldFlags(target, 1ull << 12, true); }, false},
        {"is destroyed", [](CActor* target) { freeComponentNow(target); }, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        CActor* target = spawnActor("Dummy", {10.0f, 0.0f, 0.0f});
        changeWorldFlags(target, kTargetable, true);
        CShot* shot = shotAt({0.0f, 0.0f, 0.0f}, target, mpThrower);
        GuidedShotMotion motion;
        motion.setSpeed(shot, 2.0f).flyStraightWhenTargetLost();
        EXPECT_EQ(step(shot, motion, 0.25f), kShotKeepFlying);
        EXPECT_EQ(motion.mbTargetLost, 0);

        // Moved aside before it is lost: a shot that still followed the dummy or its last point
        // would bend towards +z.
        target->setTransformFromFacing({10.0f, 0.0f, 10.0f}, {1.0f, 0.0f, 0.0f});
        test.lose(target);
        const Vector3 heading = shot->getDirection();
        for (int i = 0; i < 4; ++i) {
            const Vector3 before = shot->getPosition();
            EXPECT_EQ(step(shot, motion, 0.25f), kShotKeepFlying);
            expectNear(shot->getDirection(), heading); // straight on, not towards (10, 0, 10)
            expectNear(shot->getPosition(), {before.x + heading.x * 0.5f, 0.0f, before.z + heading.z * 0.5f});
            // 3ull << 11 covers bits 11 and 12, so together with bit 17 the target is restored in
            // every respect the cases change. The loss must be remembered all the same.
            if (i == 1 && !test.destroys) { // it comes back: the shot still flies straight
                changeWorldFlags(target, 3ull << 11, false);
                changeWorldFlags(target, kTargetable, true);
            }
        }
        EXPECT_EQ(motion.mbTargetLost, 1);
    }
}

TEST_F(GuidedTest, WithoutFlyingStraightALostTargetsLastPointStaysTheAim)
{
    CShot* shot = shotAt({0.0f, 0.0f, 0.0f}, mpDummy, mpThrower);
    GuidedShotMotion motion;
    motion.setSpeed(shot, 2.0f);
    step(shot, motion, 0.25f);
    mpDummy->setTransformFromFacing({10.0f, 0.0f, 10.0f}, {1.0f, 0.0f, 0.0f});
    // Hands the shot the dummy's new place while it still exists, so that (10, 0, 10) is the last
    // point known when the dummy is freed.
    shot->updateTargetPosition();
    freeComponentNow(mpDummy);
    EXPECT_EQ(step(shot, motion, 0.25f), kShotKeepFlying);
    EXPECT_EQ(motion.mbTargetLost, 1);
    expectNear(*shot->getTargetPosition(), {10.0f, 0.0f, 10.0f});
    // Taken between the steps, because the next one aims from the position where the last one
    // ended.
    const Vector3 p = shot->getPosition();
    const float length = distance({10.0f, 0.0f, 10.0f}, p);
    EXPECT_EQ(step(shot, motion, 0.25f), kShotKeepFlying);
    expectNear(shot->getDirection(), {(10.0f - p.x) / length, 0.0f, (10.0f - p.z) / length});

    // Shots that do not home on an actor never lose a target.
    CShot* atPoint = shotTo({0.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}, mpThrower);
    GuidedShotMotion pointMotion;
    pointMotion.setSpeed(atPoint, 1.0f).flyStraightWhenTargetLost();
    step(atPoint, pointMotion, 0.25f);
    EXPECT_EQ(pointMotion.mbTargetLost, 0);
}

TEST_F(GuidedTest, BelowTheFloorTheShotAndItsAimFlyLevelAtIt)
{
    // Shot and aim are both raised to -101, so although the given points differ by 50 in height,
    // no slope is left and the shot flies level.
    CShot* shot = shotTo({0.0f, -150.0f, 0.0f}, {10.0f, -200.0f, 0.0f}, mpThrower);
    GuidedShotMotion motion;
    motion.setSpeed(shot, 2.0f);
    EXPECT_EQ(step(shot, motion, 0.5f), kShotKeepFlying);
    expectNear(shot->getPosition(), {1.0f, -101.0f, 0.0f});
    expectNear(shot->getDirection(), {1.0f, 0.0f, 0.0f});
    expectNear(motion.mLastDirection, {1.0f, 0.0f, 0.0f});
}

TEST_F(GuidedTest, WithoutSpeedOrFlightTimeItTurnsInPlace)
{
    CShot* shot = shotTo({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 10.0f}, mpThrower);
    shot->setHeading({1.0f, 0.0f, 0.0f});
    GuidedShotMotion motion;
    // Turning needs neither speed nor flight time: 90 degrees per second for 0.1 s turn it by 9
    // degrees on the spot.
    motion.launch(shot, 0, 91.0f, 0.0f);
    EXPECT_EQ(step(shot, motion, 0.1f), kShotKeepFlying);
    expectNear(shot->getPosition(), {0.0f, 0.0f, 0.0f});
    EXPECT_NEAR(headingOf(shot->getDirection()), 9.0f, 1e-3f);
}

TEST_F(GuidedTest, OffTheMeshTooLongEndsTheFlight)
{
    CShot* shot = shotTo({0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, mpThrower);
    GuidedShotMotion motion;
    motion.setSpeed(shot, 1.0f).setTimeout(0.6f);
    EXPECT_EQ(step(shot, motion, 0.25f), kShotKeepFlying);
    EXPECT_EQ(step(shot, motion, 0.25f), kShotKeepFlying);
    EXPECT_EQ(step(shot, motion, 0.25f), kShotFlightOver); // no level mesh: never over it
}

TEST_F(TimeoutTest, AMeshWithoutASlotIsNeverAskedAbout)
{
    ASSERT_NE(manager(), nullptr);
    mpLevel = spawnComponent(CLevel::sTypeIndex, nullptr);
    // Created directly under the level, without going through addFloorNavMesh, so it carries the
    // name hash the timeout looks for but has no slot in the manager.
    auto* mesh = static_cast<CNavMesh*>(createComponent(mpLevel, CNavMesh::sTypeIndex));
    ASSERT_NE(mesh, nullptr);
    mesh->mNameHash = kShotTimeoutMeshId; // its slot stays -1
    ASSERT_EQ(mesh->getSlot(), -1);

    CShot* shot = shotTo({1.0f, 0.0f, 5.0f}, {11.0f, 0.0f, 5.0f}, mpThrower);
    mpThrower->setTransformFromFacing({1.0f, 0.0f, 5.0f}, {1.0f, 0.0f, 0.0f});
    LinearShotMotion motion;
    motion.setTimeout(0.6f).launch(shot, 0.25f, 100.0f, 0.0f);
    Kiv::Testing::LogCapture log; // a query of slot -1 would log a Warning
    EXPECT_EQ(stepsUntilOver(shot, motion), 3);
    // The mesh is found by its name, so the slot has to be checked before the manager is queried.
    // The shot then counts as off the mesh and ends at the third step, with nothing logged.
    EXPECT_EQ(log.count(), 0u);
}

TEST_F(ShotTest, TheWaveMotionFliesItsKeptDistanceAtItsSpeedThenCompletes)
{
    struct Case {
        const char* name;
        float angle;
        Vector3 heading; // of the flight
    };
    const Case cases[] = {
        {"straight toward the target", 0.0f, {1.0f, 0.0f, 0.0f}},
        {"turned a quarter", 90.0f, {0.0f, 0.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CActor* thrower = spawnActor("Thrower", {0.0f, 0.0f, 0.0f});
        CShot* shot = shotTo({0.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}, thrower);
        ASSERT_NE(shot, nullptr);
        auto* wave = createShotMotion<WaveShotMotion>(shot);
        ASSERT_NE(wave, nullptr);
        EXPECT_EQ(wave->mModeBits, WaveShotMotion::kModeBase);
        wave->setFloatParameter(30.0f);
        // Moves the target point from 5 to 12 units out and keeps that distance, which configure's
        // turn leaves unchanged.
        wave->place(shot, 12.0f);
        expectNear(*shot->getTargetPosition(), {12.0f, 0.0f, 0.0f});
        wave->setFlag3();
        EXPECT_EQ(wave->mModeBits, WaveShotMotion::kModeBase | WaveShotMotion::kModeFlag3);
        wave->configure(shot, true, 20.0f, 10.0f, c.angle);
        EXPECT_FLOAT_EQ(wave->mSpeed, 20.0f);
        // 10 / 20 gives 0.5 s, which would be over after five steps. That the flight takes six
        // shows that the kept 12 units end it and not this time.
        EXPECT_FLOAT_EQ(wave->mTime, 0.5f);
        wave->setMode(0, 1.0f);
        // 2 per step of 0.1 s: six steps cover the 12, the sixth completes.
        for (int step = 1; step <= 6; ++step) {
            // The world clock stands still here: the motion advances by the step it is given
            // alone.
            const int32_t result = wave->update(shot, 0.1f);
            expectNear(shot->getPosition(), {c.heading.x * 2.0f * step, 0.0f, c.heading.z * 2.0f * step}, 1e-3f);
            EXPECT_EQ(result, step < 6 ? kShotKeepFlying : kShotFlightCompleted) << step;
        }
        EXPECT_FLOAT_EQ(wave->mFloatParameter, 30.0f) << "kept, the path does not bend";
    }
}
