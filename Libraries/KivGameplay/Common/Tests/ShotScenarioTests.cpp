/*
 * Plays one fixed plan of shots through a live actor scene twice and compares the traces: bit for
 * bit between the runs, then rounded to four decimals against a stored CSV. A spawned shot gets
 * its motion from the build function whose definition name hashes to the id in the spawn
 * parameters, and that function picks its tuning from the first payload byte. Each frame moves the
 * actors, updates the world, fires the shots that are due and then records. The clock and the shot
 * definitions are reset before anything spawns, so the second run starts as the first did.
 */
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Components/ComponentType.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Shots/ArcShotMotion.h"
#include "KivGameplay/Common/Shots/AttachedShotMotion.h"
#include "KivGameplay/Common/Shots/GuidedShotMotion.h"
#include "KivGameplay/Common/Shots/LinearShotMotion.h"
#include "KivGameplay/Common/Shots/ReturningShotMotion.h"
#include "KivGameplay/Common/Shots/ShotDefinitions.h"
#include "KivGameplay/Common/Shots/ShotMotion.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/SourceTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

// Twenty shots of the five motion models fly for 200 frames of 1/30 s among
// moving actors; their paths, written as CSV, must be the same in every run
// and match the golden file beside this test.

using namespace Kiv::Gameplay;
using Kiv::Math::Vector3;

namespace {

constexpr int kSteps = 200;
constexpr float kFrame = 1.0f / 30.0f;
// Rows fall on frames 0, 10, 20 and so on, plus the frame in which a shot ends. Changing this, the
// frame count or the plan changes the rows and so calls for a new golden file.
constexpr int kRecordEvery = 10;
// World flag the targets carry from their spawn; target 1 loses it in frame 90.
constexpr uint64_t kTargetable = 1ull << 17;

// "Hand" is both the launch point of every shot and the point the attached shots hold on to. It is
// looked up by this name in two places, so a rename must reach both.
const Kiv::Testing::TestActor kThrower{
    "ScenarioThrower",
    0.5f,
    {{"CenterBody", {}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}}, {"Hand", {}, {0.4f, 1.2f, 0.3f}, {0.0f, 0.0f, 0.0f}}},
    {},
    "",
};
const Kiv::Testing::TestActor kTarget{"ScenarioTarget", 0.5f, {}, {}, ""};
// The name must equal the one buildAttached passes to setRequiredBuff. The buff is initialised
// with a pointer to this descriptor, which at namespace scope outlives both scenes.
const BuffDescriptor kShield{"ScenarioShield", 0, 1, 1, 0, {}, 0};

// The variant a definition builds, from the first byte of the shot's payload.
int variantOf(const CShot* shot) { return shot->mPayload[0]; }

// Like the other build functions, returns quietly when no motion could be created; runScenario
// then fails on its getMotion check.
void buildLinear(CShot* shot, void*)
{
    LinearShotMotion* motion = createShotMotion<LinearShotMotion>(shot);
    if (!motion)
        return;
    switch (variantOf(shot)) {
    case 0: // the game's wobbling bolt
        motion->setTimeout(10.0f)
            .setHeadingWobble(shot, true, false, 0.1f, 0.4f, 12.0f, 20.0f)
            .setTurnWobble(shot, false, false, 0.3f, 0.4f, -5.0f, 5.0f)
            .launch(shot, 13.25f, 30.0f, 0.0f);
        break;
    case 1: // bending and speeding up
        motion->addTurnRate(40.0f).setAcceleration(6.0f, 4.0f, 16.0f).launch(shot, 8.0f, 25.0f, 15.0f);
        break;
    // 0.3 s is nine frames, so shot 10, fired in frame 16, is due to end near frame 25, between
    // two sampled frames. The extra row for a shot that has just ended catches such cases.
    default: // off any mesh: ends after its timeout
        motion->setTimeout(0.3f)
            .setHeadingWobble(shot, true, true, 0.05f, 0.2f, 5.0f, 30.0f)
            .launch(shot, 10.0f, 40.0f, -20.0f);
        break;
    }
}

void buildGuided(CShot* shot, void*)
{
    GuidedShotMotion* motion = createShotMotion<GuidedShotMotion>(shot);
    if (!motion)
        return;
    switch (variantOf(shot)) {
    // The plan sends this variant at targets 1 and 2, the two that are taken away during the run.
    case 0: // homing, giving up on a lost target
        motion->setSpeed(shot, 9.0f).flyStraightWhenTargetLost().launch(shot, 1, 80.0f, 0.0f);
        break;
    // 1.5 s is 45 frames: shot 6, fired in frame 8, is timed for about frame 53, and shot 16,
    // fired in frame 31, for about frame 76.
    case 1: // lobbed at a fixed point above the target in a given time
        motion->setAimHeight(0.25f).aimAtTargetPoint(shot, 0, 10.0f).setFlightTime(shot, 1, 1.5f);
        break;
    default: // wobbling and accelerating
        motion->setSpeed(shot, 6.0f)
            .setAcceleration(3.0f, 2.0f, 12.0f)
            .setHeadingWobble(shot, true, true, 0.2f, 0.5f, 5.0f, 15.0f)
            .setTurnWobble(shot, true, false, 0.3f, 0.6f, 20.0f, 60.0f)
            .launch(shot, 0, 120.0f, 30.0f);
        break;
    }
}

void buildArc(CShot* shot, void*)
{
    ArcShotMotion* motion = createShotMotion<ArcShotMotion>(shot);
    if (!motion)
        return;
    switch (variantOf(shot)) {
    case 0:
        motion->setStart(shot, 1.2f).addControlPoint(shot, 0.4f, 0.3f, 0.8f);
        break;
    default:
        motion->setStartBySpeed(shot, 8.0f)
            .addControlPoint(shot, 0.3f, -0.5f, 1.0f)
            .addControlPoint(shot, 0.3f, 0.5f, 0.6f);
        break;
    }
}

void buildReturning(CShot* shot, void*)
{
    ReturningShotMotion* motion = createShotMotion<ReturningShotMotion>(shot);
    if (!motion)
        return;
    switch (variantOf(shot)) {
    case 0:
        motion->launch(shot, 1, 10.0f, 8.0f, 0.0f).setEasing(0, 0.5f).clearHitsOnReturn();
        break;
    default:
        motion->setReturnSpeed(14.0f).setOutboundDistance(shot, 6.0f);
        motion->launch(shot, 0, 9.0f, 6.0f, -35.0f).setEasing(0, 1.0f);
        break;
    }
}

// Holds on to the owner, so the path follows the thrower's stroll and not the planned target.
// Variant 1 also depends on the shield, which has to be in the buff set before shot 9 is fired in
// frame 14.
void buildAttached(CShot* shot, void*)
{
    AttachedShotMotion* motion = createShotMotion<AttachedShotMotion>(shot);
    if (!motion)
        return;
    motion->attach(shot, shot->getOwner(), "Hand");
    if (variantOf(shot) == 1)
        motion->setRequiredBuff("ScenarioShield");
}

// The names must match the strings in kPlan, which runScenario hashes into definition ids. No
// other line refers to these objects; they take effect through foldShotDefinitions.
const ShotDefinitionLink kLinear{"Scenario_Linear", &buildLinear};
const ShotDefinitionLink kGuided{"Scenario_Guided", &buildGuided};
const ShotDefinitionLink kArc{"Scenario_Arc", &buildArc};
const ShotDefinitionLink kReturning{"Scenario_Returning", &buildReturning};
const ShotDefinitionLink kAttached{"Scenario_Attached", &buildAttached};

struct PlannedShot {
    int step;             // the frame it is fired in
    const char* definition;
    // Becomes payload byte 0, which variantOf reads back.
    uint8_t variant;
    // Must be 0 to 2, since it indexes three-element arrays without a check.
    int target;           // the target actor it flies at or towards
    // A homing shot needs its target alive when fired. The last one aimed at target 2 leaves in
    // frame 22, long before that actor is freed in frame 120.
    bool homing;          // launched at the actor rather than at its position
};

// Fired by the thrower from its hand over the first second and a half.
const PlannedShot kPlan[20] = {
    {0, "Scenario_Linear", 0, 0, false},    {1, "Scenario_Guided", 0, 1, true},
    {2, "Scenario_Arc", 0, 2, false},       {3, "Scenario_Returning", 0, 0, false},
    {4, "Scenario_Attached", 0, 0, false},  {6, "Scenario_Linear", 1, 1, false},
    {8, "Scenario_Guided", 1, 2, true},     {10, "Scenario_Arc", 1, 0, false},
    {12, "Scenario_Returning", 1, 1, false}, {14, "Scenario_Attached", 1, 2, false},
    {16, "Scenario_Linear", 2, 2, false},   {18, "Scenario_Guided", 2, 0, true},
    {20, "Scenario_Linear", 0, 1, false},   {22, "Scenario_Guided", 0, 2, true},
    {25, "Scenario_Arc", 0, 1, false},      {28, "Scenario_Returning", 0, 2, false},
    {31, "Scenario_Guided", 1, 0, true},    {34, "Scenario_Linear", 1, 0, false},
    {38, "Scenario_Guided", 2, 1, true},    {45, "Scenario_Arc", 1, 2, false},
};

// Where the actors stand in a frame: the thrower strolls round the origin,
// the targets circle at their own distances and speeds.
Vector3 throwerAt(int step)
{
    const float a = 0.02f * static_cast<float>(step);
    return {1.5f * std::cos(a), 0.0f, 1.5f * std::sin(a)};
}

// Computed from the frame number alone, with nothing accumulated, so both runs place the targets
// identically. The negative speed sends target 1 round the other way.
Vector3 targetAt(int index, int step)
{
    const float radius[3] = {9.0f, 12.0f, 6.0f};
    const float speed[3] = {0.03f, -0.02f, 0.05f};
    const float phase[3] = {0.0f, 2.0f, 4.0f};
    // Target 2 in frame 20: 4.0 + 0.05 * 20 = 5 rad, which puts it at about (1.70, 1.0, -5.75).
    const float a = phase[index] + speed[index] * static_cast<float>(step);
    return {radius[index] * std::cos(a), 0.5f * static_cast<float>(index), radius[index] * std::sin(a)};
}

// Steps the shots in world phase 3, as the shot's registration does: put in
// place here when the registration in use leaves the phase empty.
void stepShotsInPhase3()
{
    ComponentType* type = getComponentType(CShot::sTypeIndex);
    ASSERT_NE(type, nullptr);
    if (!type->mInstanceHandlers[3])
        type->mInstanceHandlers[3] = &CShot::update;
    // Fails if some other handler holds the phase, as the shots would then be stepped differently.
    // The second run finds the handler the first one left.
    ASSERT_EQ(type->mInstanceHandlers[3], &CShot::update);
}

// The world clock is process-wide: each run starts it from 0.
void rewindWorldTime()
{
    const float time = getWorldTime();
    const float raw = getRawWorldTime();
    // The last two arguments are time steps, so stepping back by the current value lands on
    // exactly 0. A later start would round the float times differently and could break the
    // bit-for-bit comparison. The frame number still goes forward.
    beginWorldFrame(0, 0, getFrameNumber() + 1, -raw, -time);
    ASSERT_EQ(getWorldTime(), 0.0f);
}

struct Traces {
    std::vector<std::string> csv;   // rounded, for the golden file
    std::vector<std::string> exact; // every bit, for run against run
};

// Returns void with the traces in a parameter because the ASSERT macros of GoogleTest need a void
// function.
void runScenario(Traces& out)
{
    Kiv::Testing::ActorScene scene({kThrower, kTarget});
    ASSERT_TRUE(scene.loaded());
    stepShotsInPhase3();
    rewindWorldTime();
    // Dropping the old definitions and folding the links in again must come before the first
    // spawn, which looks its definition up by id.
    clearShotDefinitions();
    foldShotDefinitions();

    CActor* thrower = scene.spawnStandard("ScenarioThrower", throwerAt(0), {1.0f, 0.0f, 0.0f});
    ASSERT_NE(thrower, nullptr);
    CActor* targets[3] = {};
    for (int i = 0; i < 3; ++i) {
        targets[i] = scene.spawnStandard("ScenarioTarget", targetAt(i, 0), {1.0f, 0.0f, 0.0f});
        ASSERT_NE(targets[i], nullptr);
        changeWorldFlags(targets[i], kTargetable, true);
    }
    CBuffSet* buffs = findChild<CBuffSet>(thrower);
    ASSERT_NE(buffs, nullptr);
    auto* shield = static_cast<CBuff*>(createComponent(buffs, CBuff::sTypeIndex));
    ASSERT_NE(shield, nullptr);
    shield->init(0, "ScenarioShield", &kShield, 0, 1, -1.0f);
    buffs->appendBuff(shield);

    out.csv.push_back("step,shot,x,y,z,dx,dz,state");
    // Pointers stay here to the end of the run and are read after a shot has ended, so the shots
    // have to outlive the loop.
    CShot* shots[20] = {};
    uint8_t ended[20] = {};
    // Pass 0 makes no update: it fires shot 0 and records it at its start. The inclusive bound
    // therefore gives 200 updates in 201 passes.
    for (int step = 0; step <= kSteps; ++step) {
        if (step > 0) {
            // The clock and the actors move before updateWorld, so shots steer by this frame's
            // positions. Firing comes after it, so a new shot is recorded where it was launched
            // and first moves in the next frame.
            scene.advance(kFrame);
            const Vector3 at = throwerAt(step);
            const Vector3 next = throwerAt(step + 1);
            thrower->setTransformFromFacing(at, {next.x - at.x, 0.0f, next.z - at.z});
            for (int i = 0; i < 3; ++i) {
                if (targets[i])
                    targets[i]->setTransformFromFacing(targetAt(i, step), {1.0f, 0.0f, 0.0f});
            }
            if (step == 60)
                shield->end(); // the shielded attachment falls off
            if (step == 90)
                changeWorldFlags(targets[1], kTargetable, false); // homing shots lose it
            if (step == 120) { // and this one is gone
                freeComponentNow(targets[2]);
                // Cleared so that the placing loop above skips the freed actor in later frames.
                targets[2] = nullptr;
            }
            updateWorld();
        }

        for (int i = 0; i < 20; ++i) {
            const PlannedShot& plan = kPlan[i];
            if (plan.step != step)
                continue;
            Vector3 hand;
            ASSERT_TRUE(findChild<CLocatorSet>(thrower)->getPosition(Kiv::Base::hashFnv1a("Hand"), hand, false));
            uint8_t payload[16] = {plan.variant};
            ShotSpawnParams params;
            params.mpOwner = thrower;
            params.mpLauncher = thrower;
            params.mStart = hand;
            params.mShotDefinitionId = Kiv::Base::hashFnv1a(plan.definition);
            params.mpPayload = payload;
            if (plan.homing) {
                params.mMotionKind = CShot::kAtActor;
                params.mpTargetActor = targets[plan.target];
            } else {
                // A fixed point: where the target stands in the firing frame, not where it goes
                // afterwards.
                params.mMotionKind = CShot::kToLocation;
                params.mTarget = targetAt(plan.target, step);
            }
            shots[i] = componentAs<CShot>(getArchetypeRegistry()->spawn(ShotArchetype, &params, nullptr));
            ASSERT_NE(shots[i], nullptr);
            // A motion here shows that the definition was found and its build function got past
            // creation.
            ASSERT_NE(shots[i]->getMotion(), nullptr);
            // The run lasts about 6.7 s, so 60 s cannot run out within it.
            shots[i]->setLifetime(60.0f); // the paths are followed past the default lifetime
        }

        for (int i = 0; i < 20; ++i) {
            CShot* shot = shots[i];
            if (!shot)
                continue;
            // 0 means still flying. If both results are set, the first one wins.
            const uint8_t state = shot->mbMotionResult1 ? 1 : shot->mbMotionResult2 ? 2 : 0;
            const bool justEnded = state != 0 && !ended[i];
            ended[i] = state != 0;
            // A shot that ends in frame 53 gets a row there, then its usual rows from frame 60 on;
            // ended[i] keeps the extra row from repeating.
            if (step % kRecordEvery != 0 && !justEnded && step != kSteps)
                continue;
            const Vector3 p = shot->getPosition();
            const Vector3 d = shot->getDirection();
            char line[160];
            std::snprintf(line, sizeof(line), "%d,%d,%.4f,%.4f,%.4f,%.4f,%.4f,%u", step, i, p.x, p.y, p.z, d.x, d.z,
                          state);
            out.csv.push_back(line);
            // %a prints the float's full value in hexadecimal, so a difference in the last bit
            // shows. It also includes the vertical direction, which the CSV leaves out.
            std::snprintf(line, sizeof(line), "%d,%d,%a,%a,%a,%a,%a,%a,%u", step, i, p.x, p.y, p.z, d.x, d.y, d.z,
                          state);
            out.exact.push_back(line);
        }
    }
    clearShotDefinitions();
}

// The golden file beside this source.
std::string findGolden()
{
    return Kiv::Testing::sourcePath("Libraries/KivGameplay/Common/Tests/ShotScenario.csv");
}

// A file that cannot be opened gives an empty list, which the test reports as a missing golden
// file. Carriage returns and blank lines are dropped, so line endings do not affect the
// comparison.
std::vector<std::string> readLines(const std::string& path)
{
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

} // namespace

TEST(ShotScenario, TwentyShotsFlyTheSamePathsInEveryRun)
{
    Traces first;
    Traces second;
    runScenario(first);
    // A failed ASSERT leaves only the function it stands in, so the test has to ask whether
    // runScenario broke off.
    ASSERT_FALSE(HasFatalFailure());
    runScenario(second);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(first.exact, second.exact);

    // Every shot flew, and every model ended some flight in its own way.
    int over = 0;
    int completed = 0;
    // The state is the last character of a row; the header ends in a letter and counts for
    // neither. An ended shot is counted in each later row too, so the sums are not numbers of
    // shots.
    for (const std::string& line : first.csv) {
        over += line.back() == '1';
        completed += line.back() == '2';
    }
    EXPECT_GT(over, 0);
    EXPECT_GT(completed, 0);

    const std::string path = findGolden();
    const std::vector<std::string> expected = readLines(path);
    ASSERT_FALSE(expected.empty()) << "golden file missing: " << path;
    // Equal sizes are required before the loop indexes both lists.
    ASSERT_EQ(first.csv.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(first.csv[i], expected[i]) << "line " << i + 1 << " of " << path;
}
