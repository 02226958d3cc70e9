// Dashes and knockbacks in a headless world: a floor with a navigation mesh,
// a blocker zone, a wall, and the moves, teleports and variables the blocks
// leave behind.
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Blocks/BlockFactories.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/Dash.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/Tests/ActingScene.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace Kiv::Gameplay {
namespace {

using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;
using Kiv::Testing::ActedRecord;

// Each test passes these hashes to the params and looks the same hashes up again in the ability's
// script memory. A test that sets no hash for a variable has no key to find it under.
const uint32_t kShortened = hashFnv1a("dashShortened");
const uint32_t kDuration = hashFnv1a("dashDuration");
const uint32_t kPosition = hashFnv1a("dashPosition");
const uint32_t kBlocked = hashFnv1a("dashBlocked");

// Two decimals, so that the result can be compared as text with an ActedRecord. A tiny negative
// coordinate prints as -0.00 and does not equal 0.00. A text longer than the buffer is cut by
// snprintf instead of running past it.
std::string position(const Vector3& v)
{
    char text[64];
    std::snprintf(text, sizeof(text), "(%.2f, %.2f, %.2f)", double(v.x), double(v.y), double(v.z));
    return text;
}

// Builds real blocks through their factories, runs them with mTimeline and checks two outputs: the
// actions the scene recorded and the variables in the script memory of mpStrike. dash() clears no
// variables, so a test that runs several dashes has to expect different values, or check for
// absence before anything was written, to tell a new write from an old one.
class DashTest : public Kiv::Testing::ActingSceneTest {
protected:
    void SetUp() override
    {
        // The base class goes first because mTimeline is bound to its mpStrike on the next line.
        ActingSceneTest::SetUp();
        mTimeline.init(mpStrike, 0.016f);
    }

    // Runs AB_Dash built by its factory with the record on the hero.
    std::vector<ActedRecord> dash(DashParams params)
    {
        // The factory gets a pointer to the local copy of the params, so a caller that needs its
        // record again passes DashParams(params) and keeps the original.
        TimelineElement* element = makeTimelineElement<AB_Dash, DashParams>(&params);
        // An EXPECT with an if, not an ASSERT: a fatal assertion returns without a value and does
        // not compile in a function that returns a vector.
        EXPECT_NE(element, nullptr);
        if (element) {
            element->update(mTimeline);
            // Only the destructor runs. The element was not made with new here, so it must not be
            // deleted.
            element->~TimelineElement();
        }
        // Hands over what was recorded since the last call, so a loop can expect a count of 1 in
        // each round.
        return takeActions();
    }

    // A missing variable reads as -999, which stays distinct from the -1 that the shortened
    // duration holds when nothing cut the move. The bytes are copied, so the stored value needs no
    // particular alignment.
    float abilityFloat(uint32_t hash)
    {
        BehaviorMemory* memory = mpStrike->peekScriptMemory();
        const void* value = memory ? memory->find(hash, false) : nullptr;
        float result = -999.0f;
        if (value)
            std::memcpy(&result, value, sizeof(result));
        return result;
    }
    bool abilityHas(uint32_t hash)
    {
        BehaviorMemory* memory = mpStrike->peekScriptMemory();
        return memory && memory->find(hash, false);
    }
    // Copies three floats, so the hash must belong to a variable stored as a whole vector. A
    // missing one reads as -999 in each component.
    Vector3 abilityVector(uint32_t hash)
    {
        BehaviorMemory* memory = mpStrike->peekScriptMemory();
        const void* value = memory ? memory->find(hash, false) : nullptr;
        Vector3 result{-999.0f, -999.0f, -999.0f};
        if (value)
            std::memcpy(&result, value, sizeof(result));
        return result;
    }

    TimelineContext mTimeline;
};

struct ShortDashCase {
    const char* name;
    // Runs on freshly constructed params, so what a case does not set keeps its default.
    std::function<void(DashParams&)> configure;
    size_t actions;
};

TEST_F(DashTest, AMoveShorterThanATenthSendsNothingExceptInModesTenAndEleven)
{
    // The first two cases set a speed of 5, so the missing action can only come from the distance:
    // 0.05 and 0 are both below 0.1. The last two also cover no distance, yet each must send one
    // action because of its mode.
    const std::vector<ShortDashCase> cases = {
        {"point 0.05 away", [](DashParams& p) { p.setDestinationPoint({0.05f, 0.0f, 0.0f}, 0.0f, false).setSpeed(5.0f); }, 0},
        {"stay (mode 0)", [](DashParams& p) { p.setSpeed(5.0f); }, 0},
        {"stay in place (mode 11)", [](DashParams& p) { p.setStayInPlace(2.0f); }, 1},
        {"no actor found (mode 10)",
         [](DashParams& p) {
             p.mDestinationMode = DashParams::kLocatorActor;
             // The plus sign turns the lambda into a plain function pointer, which the cast can
             // then store in the untyped callback slot. The callback returns null, so the dash has
             // no actor to go to.
             p.mpfnCallback = reinterpret_cast<DashParams::AnyFn>(+[](BlockContextRef) -> CActor* { return nullptr; });
             p.mRateMode = DashParams::kRatePassOn;
             p.mRate = makeFloatValue(1.0f);
         },
         1},
    };
    for (const ShortDashCase& c : cases) {
        DashParams params;
        c.configure(params);
        EXPECT_EQ(dash(std::move(params)).size(), c.actions) << c.name;
    }
}

TEST_F(DashTest, StayInPlaceWithAZeroRateStillSendsAnActionOfKindZero)
{
    DashParams params;
    params.setStayInPlace(0.0f);
    const std::vector<ActedRecord> acted = dash(std::move(params));
    ASSERT_EQ(acted.size(), 1u);
    // The whole text is compared, so a change in the facing, the kind, the speed or the absent
    // target fails here too. The point goes through onFloor, which keeps the floor's height out of
    // the expected string.
    EXPECT_EQ(acted[0].text, "move hero to " + position(onFloor({0.0f, 0.0f, 0.0f})) + " face (0.00, 0.00, 0.00) kind 0 speed 0.00 target -");
    EXPECT_TRUE(acted[0].replicated); // the server moves a non-player actor for everybody
}

TEST_F(DashTest, TheMaximumDistancePullsTheDestinationBackAlongTheLine)
{
    DashParams params;
    // The destination lies 8 away in the direction (0.6, 0.8). Cut to the maximum of 5 it becomes
    // (0.6 * 5, 0.8 * 5) = (3, 4).
    params.setDestinationPoint(onFloor({8.0f * 0.6f, 0.0f, 8.0f * 0.8f}), 0.0f, false).setSpeed(10.0f).setMaximumDistance(5.0f);
    params.setIgnoreNavigation(true);
    // A copy is handed over because the same params run a second time below with navigation
    // switched on.
    std::vector<ActedRecord> acted = dash(DashParams(params));
    ASSERT_EQ(acted.size(), 1u);
    // With navigation ignored nothing adjusts the point, so it is compared as an exact float. The
    // run on the mesh below allows 0.05.
    EXPECT_FLOAT_EQ(acted[0].point.x, 3.0f);
    EXPECT_FLOAT_EQ(acted[0].point.z, 4.0f);
    EXPECT_EQ(acted[0].subKind, 6u);
    EXPECT_EQ(acted[0].flags, 1u); // ignore navigation travels with the move

    // On the navigation mesh the solver keeps the pulled-back point.
    params.setIgnoreNavigation(false);
    acted = dash(std::move(params));
    ASSERT_EQ(acted.size(), 1u);
    EXPECT_NEAR(acted[0].point.x, 3.0f, 0.05f);
    EXPECT_NEAR(acted[0].point.z, 4.0f, 0.05f);
    EXPECT_NEAR(acted[0].value, 10.0f, 1e-5f);
}

// The second component of the ground vector is the world's z, so (0, -1) points along negative z.
void southward(BlockContextRef, CActor*, Kiv::Math::Vector2& out) { out = {0.0f, -1.0f}; }

struct FloorEdgeCase {
    const char* name;
    float startZ;
    float endZ; // where the move ends
    bool shortened;
};

TEST_F(DashTest, ADashTimedByItsDurationThatTheFloorsEdgeCutsShortKeepsItsDuration)
{
    // A dash of 21 in 0.2 s along a direction: the solver keeps it on the
    // floor (20 from the centre), and the cut move still takes the whole
    // 0.2 s, at the cut distance over 0.2 (it is slower, it does not end
    // early).
    const FloorEdgeCase cases[] = {
        {"clear", 10.0f, -11.0f, false},
        {"past the edge", -4.0f, -20.0f, true},
    };
    // The clear case goes from 10 to 10 - 21 = -11 and is sent at 21 / 0.2 = 105. The other would
    // end at -4 - 21 = -25, stops at -20 and is sent at 16 / 0.2 = 80.
    for (const FloorEdgeCase& c : cases) {
        place(mpHero, {0.0f, 0.0f, c.startZ});
        DashParams params;
        params.setDirectionCallback(&southward, 21.0f).setDuration(0.2f).setRateScale(1.0f);
        params.setSkipWallCheck(true).setWideWallCheck();
        params.mDurationVariable = kDuration;
        params.mShortenedDurationVariable = kShortened;
        const std::vector<ActedRecord> acted = dash(std::move(params));
        ASSERT_EQ(acted.size(), 1u) << c.name;
        EXPECT_NEAR(acted[0].point.z, c.endZ, 0.5f) << c.name;
        // Worked out from the recorded end point, not from endZ, so the loose 0.5 allowed for the
        // edge does not leak into the speed check.
        EXPECT_NEAR(acted[0].value, (c.startZ - acted[0].point.z) / 0.2f, 1e-3f) << c.name;
        EXPECT_FLOAT_EQ(abilityFloat(kDuration), 0.2f) << c.name;
        // The shortened duration holds the time of a move that was cut and -1 for one that was
        // not. Here the cut move has the same 0.2 in both variables.
        EXPECT_FLOAT_EQ(abilityFloat(kShortened), c.shortened ? 0.2f : -1.0f) << c.name;
    }
}

struct ClipCase {
    const char* name;
    Vector3 start;
    Vector3 destination;
    size_t actions;
    // Not looked at when actions is 0, so the 0 in that row is only a filler.
    float endX; // when an action is sent
};

TEST_F(DashTest, BlockerZonesStopDashesThatEnterThemButNotOnesThatLeave)
{
    ASSERT_NE(addBlocker({5.0f, 0.0f, 0.0f}, 1.0f), nullptr);
    // The zone reaches from x = 4 to x = 6. A start at 3.7 is 0.3 before the boundary and sends
    // nothing, although 0.3 is more than the shortest move that is otherwise sent. The line z = 2
    // passes 1 outside the zone.
    const std::vector<ClipCase> cases = {
        {"leaving from inside", {5.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, 1, 10.0f},
        {"entering stops at the boundary", {0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, 1, 4.0f},
        {"starting within 0.5 stays", {3.7f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, 0, 0.0f},
        {"passing beside it", {0.0f, 0.0f, 2.0f}, {10.0f, 0.0f, 2.0f}, 1, 10.0f},
    };
    for (const ClipCase& c : cases) {
        place(mpHero, c.start);
        DashParams params;
        params.setDestinationPoint(c.destination, 0.0f, false).setSpeed(10.0f);
        const std::vector<ActedRecord> acted = dash(std::move(params));
        // Fatal, because the check below reads acted[0], which must exist. The case with no action
        // has no record to read.
        ASSERT_EQ(acted.size(), c.actions) << c.name;
        if (c.actions) {
            EXPECT_NEAR(acted[0].point.x, c.endX, 0.1f) << c.name;
        }
    }
}

TEST_F(DashTest, AWallHitOnlyByTheCentreRayDoesNotShortenAWideCheckedDash)
{
    addWall(4.95f, -0.1f, 5.05f, 0.1f); // a post 0.2 wide across the centre line
    // The post stays up for both rounds, so the wide check is the only difference between them.
    for (const bool wide : {false, true}) {
        place(mpHero, {0.0f, 0.0f, 0.0f});
        DashParams params;
        params.setDestinationPoint({10.0f, 0.0f, 0.0f}, 0.0f, false).setSpeed(10.0f).setSkipWallCheck(false);
        params.mDurationVariable = kDuration;
        params.mShortenedDurationVariable = kShortened;
        if (wide)
            params.setWideWallCheck();
        const std::vector<ActedRecord> acted = dash(std::move(params));
        ASSERT_EQ(acted.size(), 1u) << wide;
        // The narrow check stops at the near face of the post, x = 4.95. The wide one runs the
        // full 10.
        EXPECT_NEAR(acted[0].point.x, wide ? 10.0f : 4.95f, 0.1f) << wide;
        // Must be negative exactly when the check is wide: -1 for the uncut move, a positive time
        // for the one the post stopped.
        EXPECT_EQ(abilityFloat(kShortened) < 0.0f, wide) << wide;
    }
    // A wall that also blocks both side rays stops the wide check too.
    addWall(6.95f, -1.0f, 7.05f, 1.0f);
    // The post still stands at 4.95, so an end at 6.95 shows both that the wide check passed it
    // again and that the wider wall stopped it.
    DashParams params;
    params.setDestinationPoint({10.0f, 0.0f, 0.0f}, 0.0f, false).setSpeed(10.0f).setSkipWallCheck(false).setWideWallCheck();
    const std::vector<ActedRecord> acted = dash(std::move(params));
    ASSERT_EQ(acted.size(), 1u);
    EXPECT_NEAR(acted[0].point.x, 6.95f, 0.1f);
}

TEST_F(DashTest, TheFourVariablesAreWrittenWhenTheirHashesAreSet)
{
    ASSERT_NE(addBlocker({5.0f, 0.0f, 0.0f}, 1.0f), nullptr);
    DashParams params;
    // The zone's boundary is at x = 4, so at speed 8 the cut move lasts 4 / 8 = 0.5 s, and both
    // durations must hold that value.
    params.setDestinationPoint({10.0f, 0.0f, 0.0f}, 0.0f, false).setSpeed(8.0f);
    params.setPositionVariable(kPosition).setBlockedVariable(kBlocked);
    params.mShortenedDurationVariable = kShortened;
    params.mDurationVariable = kDuration;
    // Runs a copy, so the variable hashes and the speed are still set for the second dash below.
    const std::vector<ActedRecord> acted = dash(DashParams(params));
    ASSERT_EQ(acted.size(), 1u);
    // The hero starts at x = 0, so the end point's x is also the distance travelled.
    const float travelled = acted[0].point.x;
    EXPECT_NEAR(travelled, 4.0f, 0.1f);
    EXPECT_NEAR(abilityFloat(kDuration), travelled / 8.0f, 0.01f);
    EXPECT_NEAR(abilityFloat(kShortened), travelled / 8.0f, 0.01f); // the blocker cut it short
    // Stays 0 although the zone cut the move: a shortened dash that still moves does not count as
    // blocked.
    EXPECT_FLOAT_EQ(abilityFloat(kBlocked), 0.0f);
    EXPECT_NEAR(abilityVector(kPosition).x, travelled, 1e-4f);

    // A clear way: the shortened duration reads -1.
    place(mpHero, {0.0f, 0.0f, 3.0f});
    // Replaces only the destination. At z = 3 the path clears the zone, and 8 units at speed 8
    // take 1 s.
    params.setDestinationPoint({8.0f, 0.0f, 3.0f}, 0.0f, false);
    ASSERT_EQ(dash(std::move(params)).size(), 1u);
    EXPECT_FLOAT_EQ(abilityFloat(kShortened), -1.0f);
    EXPECT_NEAR(abilityFloat(kDuration), 1.0f, 0.02f);
}

TEST_F(DashTest, SilentStopsWriteOnlyTheStartPosition)
{
    struct StopCase {
        const char* name;
        std::function<void(DashParams&)> configure;
        // Runs after the server role is set to true and before the hero is placed, so a case can
        // change the world the dash will see.
        std::function<void()> arrange;
    };
    const std::vector<StopCase> cases = {
        {"missing level locator",
         [](DashParams& p) { p.setDestinationLocator(hashFnv1a("Nowhere"), 0.0f, false).setSpeed(5.0f); }, [] {}},
        {"not the server", [](DashParams& p) { p.setDestinationPoint({6.0f, 0.0f, 0.0f}, 0.0f, false).setSpeed(5.0f); },
         [] { setServer(false); }},
    };
    for (const StopCase& c : cases) {
        // Set again in each round, so a case that turns the server off does not affect the ones
        // after it.
        setServer(true);
        c.arrange();
        place(mpHero, {1.0f, 0.0f, 2.0f});
        DashParams params;
        c.configure(params);
        params.setPositionVariable(kPosition);
        params.mDurationVariable = kDuration;
        EXPECT_TRUE(dash(std::move(params)).empty()) << c.name;
        // Meaningful only because no dash in this test writes the duration. A single dash that got
        // through would leave the variable behind for the later cases.
        EXPECT_FALSE(abilityHas(kDuration)) << c.name;
        // The hero starts at (1, 0, 2), so a 1 here is the start and not the destination's 6.
        EXPECT_NEAR(abilityVector(kPosition).x, 1.0f, 1e-5f) << c.name;
        EXPECT_NEAR(abilityVector(kPosition).z, 2.0f, 1e-5f) << c.name;
    }
    // The last case leaves the server role off, so it is switched on again before the test ends.
    setServer(true);
}

TEST_F(DashTest, AZeroSpeedSendsNoActionButTheVariablesAreWritten)
{
    DashParams params;
    // Dividing 6 units by a speed of 0 has no finite result. The dash must write a duration of 0
    // and still store the destination.
    params.setDestinationPoint({6.0f, 0.0f, 0.0f}, 0.0f, false).setSpeed(0.0f).setPositionVariable(kPosition);
    params.mDurationVariable = kDuration;
    EXPECT_TRUE(dash(std::move(params)).empty());
    EXPECT_NEAR(abilityVector(kPosition).x, 6.0f, 0.05f);
    EXPECT_FLOAT_EQ(abilityFloat(kDuration), 0.0f);

    DashParams noAction;
    // Here the speed is valid and setNoAction holds the move back. The duration is still 6 / 3 = 2
    // s, and the negative x shows that the position was written anew and not left over from the
    // first dash.
    noAction.setDestinationPoint({-6.0f, 0.0f, 0.0f}, 0.0f, false).setSpeed(3.0f).setNoAction();
    noAction.setPositionVariable(kPosition);
    noAction.mDurationVariable = kDuration;
    EXPECT_TRUE(dash(std::move(noAction)).empty());
    EXPECT_NEAR(abilityVector(kPosition).x, -6.0f, 0.05f);
    EXPECT_NEAR(abilityFloat(kDuration), 2.0f, 0.02f);
}

TEST_F(DashTest, ALevelLocatorIsADestination)
{
    Kiv::Math::Matrix4 at{};
    // The ones on the diagonal make an identity rotation. Elements 12 and 14 hold the translation
    // in x and z, so the locator stands at (-6, 0, 2).
    at.m[0] = at.m[5] = at.m[10] = at.m[15] = 1.0f;
    at.m[12] = -6.0f;
    at.m[14] = 2.0f;
    ASSERT_NE(mpLevel->getLocatorSet(), nullptr);
    // Stored under the hash of the name that the params use below. A different spelling would
    // leave the dash without a destination, and it would send nothing.
    mpLevel->getLocatorSet()->setLocator(hashFnv1a("Gate"), at, 0, false);
    DashParams params;
    params.setDestinationLocatorRawByName("Gate", 4.0f, 0.0f);
    const std::vector<ActedRecord> acted = dash(std::move(params));
    ASSERT_EQ(acted.size(), 1u);
    EXPECT_NEAR(acted[0].point.x, -6.0f, 0.05f);
    EXPECT_NEAR(acted[0].point.z, 2.0f, 0.05f);
    EXPECT_EQ(acted[0].subKind, 3u);
    EXPECT_FLOAT_EQ(acted[0].value, 4.0f);
}

TEST_F(DashTest, FacingModesAboveFiveFaceTheCurrentFacing)
{
    // The facing is given with length 3 on purpose. Modes 4 and 9 must return it as a unit vector,
    // (0, 0, 1).
    mpHero->setTransformFromFacing({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 3.0f});
    struct FacingCase {
        uint8_t mode;
        Vector3 expected;
    };
    for (const FacingCase& c : std::vector<FacingCase>{{2, {6.0f, 0.0f, 0.0f}},
                                                       {3, {-6.0f, 0.0f, 0.0f}},
                                                       {4, {0.0f, 0.0f, 1.0f}},
                                                       {5, {0.0f, 1.0f, 0.0f}},
                                                       {9, {0.0f, 0.0f, 1.0f}}}) {
        DashParams params;
        // Ignoring navigation keeps the destination at exactly (6, 0, 0). Modes 2 and 3 return the
        // way to it and its opposite at full length, so a point shifted by the mesh would break
        // the 1e-4 tolerance.
        params.setDestinationPoint({6.0f, 0.0f, 0.0f}, 0.0f, false).setSpeed(5.0f).setIgnoreNavigation(true);
        // Only mode 5 uses this vector. It points upwards, so it cannot be mistaken for the hero's
        // facing or for the way to the destination.
        params.setFacing(c.mode, Vector3{0.0f, 1.0f, 0.0f});
        const std::vector<ActedRecord> acted = dash(std::move(params));
        ASSERT_EQ(acted.size(), 1u);
        EXPECT_NEAR(acted[0].facing.x, c.expected.x, 1e-4f) << int(c.mode);
        EXPECT_NEAR(acted[0].facing.y, c.expected.y, 1e-4f) << int(c.mode);
        EXPECT_NEAR(acted[0].facing.z, c.expected.z, 1e-4f) << int(c.mode);
    }
}

TEST_F(DashTest, FinishingTheAbilityPutsTheOwnerBackOnTheMesh)
{
    place(mpHero, {2.0f, 0.0f, 25.0f}); // beyond the floor's edge at z = 20
    DashParams params;
    TimelineElement* element = makeTimelineElement<AB_Dash, DashParams>(&params);
    ASSERT_NE(element, nullptr);
    // The element is finished without a single update, so the one action recorded must come from
    // finish alone.
    element->finish(mTimeline);
    element->~TimelineElement();
    const std::vector<ActedRecord> acted = takeActions();
    ASSERT_EQ(acted.size(), 1u);
    EXPECT_EQ(acted[0].kind, "teleport");
    // The nearest point on the mesh is at the edge, so z goes from 25 to about 20.
    EXPECT_NEAR(acted[0].point.z, 20.0f, 0.3f);
    EXPECT_FALSE(acted[0].replicated); // local only under the world option
}

// ---- knockback ---------------------------------------------------------------

void awayFromHero(BlockContextRef context, CActor* actor, Kiv::Math::Vector2& out)
{
    // The ability's owner is the default, and a shot in the context replaces it with the shot's
    // owner. This lets one callback serve both kinds of knockback.
    const CActor* owner = context.ability() ? context.ability()->getOwnerActor() : nullptr;
    if (context.shot() && context.shot()->mpShot)
        owner = context.shot()->mpShot->getOwner();
    // Leaves out as the caller set it.
    if (!owner)
        return;
    // Not normalised. Only the direction counts: an actor 2 away is still pushed by the 3 given to
    // setDirectionCallback, not by 2 or 6.
    out = {actor->getPosition().x - owner->getPosition().x, actor->getPosition().z - owner->getPosition().z};
}

TEST_F(DashTest, KnockbackSkipsImmuneActorsUnlessAskedWhileTheOthersMove)
{
    CActor* immune = spawn("immune", {2.0f, 0.0f, 0.0f}, kFoeTeam);
    CActor* plain = spawn("plain", {0.0f, 0.0f, 2.0f}, kFoeTeam);
    ASSERT_TRUE(immune && plain);
    // This flag is what makes the knockback pass over the actor. Both actors are foes and both are
    // selected, so nothing else that matters sets them apart.
    changeWorldFlags(immune, 1ull << 16, true);
    mpStrike->addSelectedActor(immune);
    mpStrike->addSelectedActor(plain);
    // Both rounds expect the plain actor to end at z = 2 + 3 = 5, which relies on the recorded
    // move not shifting the actor itself.
    for (const bool includeImmune : {false, true}) {
        KnockbackParams params;
        params.setDirectionCallback(&awayFromHero, 3.0f).setSpeed(6.0f);
        params.mTargets = kTargetsSelection;
        params.mbIncludeImmune = includeImmune ? 1 : 0;
        TimelineElement* element = makeTimelineElement<AB_Knockback, KnockbackParams>(&params);
        ASSERT_NE(element, nullptr);
        element->update(mTimeline);
        element->~TimelineElement();
        const std::vector<ActedRecord> acted = takeActions();
        std::vector<std::string> movers;
        for (const ActedRecord& record : acted) {
            movers.push_back(record.actor);
            EXPECT_EQ(record.subKind, 6u);
            EXPECT_FLOAT_EQ(record.value, 6.0f);
        }
        // The order matters: movers come in the order they were selected. The plain actor is
        // therefore last in both rounds, which the check on acted.back() needs.
        EXPECT_EQ(movers, includeImmune ? (std::vector<std::string>{"immune", "plain"})
                                        : (std::vector<std::string>{"plain"}));
        // Pushed 3 further from the hero.
        EXPECT_NEAR(acted.back().point.z, 5.0f, 0.05f);
    }
}

TEST_F(DashTest, AShotKnockbackMovesItsTargetsAndWritesNoVariable)
{
    CActor* foe = spawn("foe", {2.0f, 0.0f, 0.0f}, kFoeTeam);
    ASSERT_NE(foe, nullptr);
    auto* shot = static_cast<CShot*>(createComponent(mpHero, CShot::sTypeIndex));
    ASSERT_NE(shot, nullptr);
    // The hero launches the shot from the origin, so awayFromHero pushes the foe along +x, from 2
    // to 5.
    shot->launchToLocation(0, mpHero, mpHero, {0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, nullptr);
    ShotContext context;
    context.init(shot, 0.0f);
    // The params aim at kShotTargetContextActor, so this field alone decides who is moved.
    context.mpContextActor = foe;

    KnockbackParams params;
    params.setDirectionCallback(&awayFromHero, 3.0f).setSpeed(6.0f);
    // Both hashes are set deliberately, so that their absence below shows that the shot version
    // writes neither.
    params.setPositionVariable(kPosition);
    params.mDurationVariable = kDuration;
    params.mTargets = kShotTargetContextActor;
    ShotBlock* block = makeShotBlock<SB_Knockback, KnockbackParams>(&params);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->execute(context), kBlockDone);
    const std::vector<ActedRecord> acted = takeActions();
    ASSERT_EQ(acted.size(), 1u);
    EXPECT_EQ(acted[0].actor, "foe");
    EXPECT_NEAR(acted[0].point.x, 5.0f, 0.05f);
    BehaviorMemory* variables = context.getVariables();
    // Either the shot has no variables at all or it has none under these keys. The ability's
    // memory is checked as well, in case the write went there.
    EXPECT_TRUE(!variables || (!variables->find(kPosition, false) && !variables->find(kDuration, false)));
    EXPECT_FALSE(abilityHas(kPosition));

    // Kind 0 moves nobody; cancelling puts the shot's owner back on the mesh.
    KnockbackParams none;
    ShotBlock* idle = makeShotBlock<SB_Knockback, KnockbackParams>(&none);
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->execute(context), kBlockDone);
    EXPECT_TRUE(takeActions().empty());
    // The idle block has moved nobody, yet cancelling it still sends one teleport, and for the
    // hero, not for the foe that is the target.
    idle->cancel(context);
    const std::vector<ActedRecord> placed = takeActions();
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].kind, "teleport");
    EXPECT_EQ(placed[0].actor, "hero");
    block->~ShotBlock();
    idle->~ShotBlock();
}

TEST_F(DashTest, ABuffDashMovesTheBearerAndWritesTheBuffsVariables)
{
    CActor* foe = spawn("foe", {3.0f, 0.0f, 0.0f}, kFoeTeam);
    ASSERT_NE(foe, nullptr);
    EvalContext context;
    // Makes the foe the bearer of the buff. The dash must move it and not the hero.
    context.init(foe);
    DashParams params;
    params.setDestinationPoint({3.0f, 0.0f, 6.0f}, 0.0f, false).setDuration(2.0f);
    BuildingBlock* block = makeBuffBlock<BB_Dash, DashParams>(&params);
    ASSERT_NE(block, nullptr);
    // Both calls come before the records are taken, so the single action expected below also shows
    // that apply adds no second one.
    EXPECT_EQ(block->execute(context), 1);
    block->apply(context); // activate does nothing
    const std::vector<ActedRecord> acted = takeActions();
    ASSERT_EQ(acted.size(), 1u);
    EXPECT_EQ(acted[0].actor, "foe");
    EXPECT_NEAR(acted[0].value, 3.0f, 0.05f); // 6 units in 2 seconds
    block->~BuildingBlock();
}

TEST_F(DashTest, TheDashDirectionsFaceTheOwnersWayOrItsTargetPointOrFallBack)
{
    using Kiv::Math::Vector2;
    CActor* owner = mTimeline.getOwnerActor();
    ASSERT_NE(owner, nullptr);
    struct Case {
        const char* name;
        Vector3 facing;
        Vector3 target; // relative to the owner
        // Ground vectors hold the world's x and z as their x and y.
        Vector2 ground;
        Vector2 toward;
    };
    const Case cases[] = {
        {"along +z, target along +x", {0.0f, 0.0f, 1.0f}, {3.0f, 0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 0.0f}},
        {"diagonal, target behind", {1.0f, 0.0f, 1.0f}, {0.0f, 0.0f, -4.0f}, {0.70710678f, 0.70710678f}, {0.0f, -1.0f}},
        {"target on the owner: (1, 0)", {0.0f, 0.0f, -1.0f}, {0.001f, 0.0f, 0.0f}, {0.0f, -1.0f}, {1.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        owner->setTransformFromFacing(owner->getPosition(), c.facing);
        const Vector3 at = owner->getPosition();
        // Given relative to the owner, so the table holds wherever the scene puts the owner.
        mpStrike->setTargetPosition({at.x + c.target.x, at.y + c.target.y, at.z + c.target.z});
        // Starts at a value no case expects, so a function that leaves its output alone fails.
        Vector2 out{9.0f, 9.0f};
        AbilityDirections::ownerGroundFacing(BlockContextRef(mTimeline), nullptr, out);
        EXPECT_NEAR(out.x, c.ground.x, 1e-4f);
        EXPECT_NEAR(out.y, c.ground.y, 1e-4f);
        AbilityDirections::towardTargetPoint(BlockContextRef(mTimeline), nullptr, out);
        EXPECT_NEAR(out.x, c.toward.x, 1e-4f);
        EXPECT_NEAR(out.y, c.toward.y, 1e-4f);
    }
    // Without an owner: (1, 0).
    TimelineContext nobody;
    // The context above was never given an ability, so it has no owner to ask for a facing.
    Vector2 out{9.0f, 9.0f};
    AbilityDirections::ownerGroundFacing(BlockContextRef(nobody), nullptr, out);
    EXPECT_FLOAT_EQ(out.x, 1.0f);
    EXPECT_FLOAT_EQ(out.y, 0.0f);
    AbilityDirections::towardTargetPoint(BlockContextRef(nobody), nullptr, out);
    EXPECT_FLOAT_EQ(out.x, 1.0f);
}

} // namespace
} // namespace Kiv::Gameplay
