// The boss patterns and the final boss's tree ticked in a small world: the
// approach block with each boss's row, an attack band, the shadow-move
// cycle by phase and attunement, the strikes and the phase-2 report.
#include "Common/Behaviors/AI/BossPatterns.h"
#include "Common/Behaviors/AI/BossTrees.h"
#include "Common/Behaviors/AI/TreeBuilding.h"
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Behavior/BehaviorTree.h"
#include "KivGameplay/Common/Behavior/BehaviorTreeContext.h"
#include "KivGameplay/Common/Behavior/BehaviorTreeRegistry.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "Testing/Scenarios/AiTreeScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Gameplay::BehaviorStatus;
using Kiv::Gameplay::BehaviorTreeBuilder;
using Kiv::Gameplay::CActor;
using Kiv::Math::Vector3;
using Kiv::Testing::AiTreeScene;
using Record = AiTreeScene::Record;
using Names = std::vector<std::string>;

constexpr float kStep = 0.1f;
constexpr const char* kPhase1 = "Buff_Boss_Morthane_P1";
constexpr const char* kPhase3 = "Buff_Boss_Morthane_P3";
// The phases follow the buffs: a boss holding neither the P1 nor the P3 buff is in phase 2, which
// is how the cases below with no buffs are meant.
constexpr const char* kGrasp = "Boss_Morthane_ShadowGrasp";
constexpr const char* kPursuit = "Morthane_Blink_ToShadowPursuit";
constexpr const char* kEvent = "Boss_Morthane_Phase2_Transition";

// This list both feeds allAbilities() and decides what isShadow() counts. A move missing here
// could not be played in these worlds, nor would the shadow tests see it. Grasp and Pursuit have a
// plain and an attuned form; Fracture and Charge appear only attuned.
const Names kShadowMoves = {"Morthane_Blink_ToShadowFracture_Attuned", "Boss_Morthane_ShadowGrasp_Attuned",
                            "Boss_Morthane_ShadowGrasp", "Boss_Morthane_ShadowCharge_Attuned",
                            "Morthane_Blink_ToShadowPursuit_Attuned", "Morthane_Blink_ToShadowPursuit"};

Names allAbilities()
{
    // After, Near and Far are not boss abilities: the small trees built below play them as markers
    // of which child ran.
    Names names = {"Boss_Morthane_BackAttack", "Boss_Morthane_ShadowKick", "Boss_Morthane_Slash",
                   "Boss_Morthane_DoubleStrike", "Boss_Morthane_SpinKick", "Boss_Morthane_Lunge",
                   "Morthane_Leap_Attack", "Morthane_Leap_Attack_Phase3", "After", "Near", "Far"};
    names.insert(names.end(), kShadowMoves.begin(), kShadowMoves.end());
    return names;
}

// Keeps order and repeats, one entry for each play, so tests can check both the sequence and the
// number of plays.
Names plays(const std::vector<Record>& records)
{
    Names names;
    for (const Record& record : records)
        if (record.mKind == Record::kPlay)
            names.push_back(record.mName);
    return names;
}

size_t countOf(const std::vector<Record>& records, Record::Kind kind)
{
    return size_t(std::count_if(records.begin(), records.end(), [&](const Record& r) { return r.mKind == kind; }));
}

bool isShadow(const std::string& name)
{
    return std::find(kShadowMoves.begin(), kShadowMoves.end(), name) != kShadowMoves.end();
}

Names shadowPlays(const std::vector<Record>& records)
{
    Names names;
    for (const std::string& name : plays(records))
        if (isShadow(name))
            names.push_back(name);
    return names;
}

// A failed set-up is reported here but does not stop the test, since EXPECT is not fatal. The
// fixed seed makes each run repeatable.
std::unique_ptr<AiTreeScene> scene(uint32_t seed = 11)
{
    auto made = std::make_unique<AiTreeScene>(allAbilities(), seed);
    EXPECT_TRUE(made->ready());
    return made;
}

int32_t variable(const AiTreeScene::Mob* mob, uint32_t key)
{
    // A key that was never written counts as 0, so a zero does not tell an untouched variable from
    // a reset one.
    const void* value = mob->mpContext->mMemory.find(key, false);
    int32_t result = 0;
    if (value)
        std::memcpy(&result, value, sizeof(result));
    return result;
}

// ------------------------------------------------------------ patterns

const BossApproachParams* gApproach = nullptr;

// The approach block, then a play that shows whether the root got past it.
void buildApproachTest(BehaviorTreeBuilder& builder, const char*)
{
    using namespace TreeBuilding;
    // A sequence moves on to the next child only after a success, so "After" is played when the
    // block succeeds and held back while a walk is still running.
    root<Kiv::Gameplay::SequenceNode>(builder);
    // The builder signature has no room for a row, so it comes through gApproach, which must be
    // set before the tree is built.
    addBossApproachBlock(builder, *gApproach);
    add<Kiv::Gameplay::PlayAbilityNode>(builder)->setAbilityName("After");
}

void addNear(BehaviorTreeBuilder& builder)
{
    // Static because the band is handed a pointer to the array, which must not dangle once this
    // function has returned.
    static const char* const kNear[] = {"Near"};
    // No lower bound: the near band starts at the boss itself and ends at 4.
    addAttackBand(builder, std::nullopt, 4.0f, AttackBandAbilities{kNear, 1});
}

void buildBandTest(BehaviorTreeBuilder& builder, const char*)
{
    using namespace TreeBuilding;
    static const char* const kFar[] = {"Far"};
    // A selector tries the far band only if the near one fails, so the order of the two calls
    // decides who gets an enemy at the shared edge.
    root<Kiv::Gameplay::SelectorNode>(builder);
    addNear(builder);
    addAttackBand(builder, 4.0f, 9.0f, AttackBandAbilities{kFar, 1});
}

// Unsigned angle on the ground plane, 0 to 180 degrees; height is ignored. Taking atan2 of cross
// and dot needs no unit vectors: (1, 0) and (0, 1) give dot 0 and cross 1, hence 90.
float angleDegrees(const Vector3& a, const Vector3& b)
{
    const float dot = a.x * b.x + a.z * b.z;
    const float cross = a.x * b.z - a.z * b.x;
    return std::fabs(std::atan2(cross, dot)) * 180.0f / 3.14159265f;
}

TEST(BossPatternsTest, ApproachBlockByBuffsAndDistances)
{
    struct Case {
        const char* name;
        // The rows differ from boss to boss, so a case is tied to its own: the two-boss phase buff
        // is tested on Tazlo's row, and standing still at distance 2 on Zorva's.
        const BossApproachParams* row;
        // Null leaves the boss without buffs.
        const char* buff; // on the boss
        float distance;
        bool marked;
        bool turns;
        bool walks;
        // False only while the block is still running, that is, while the boss walks. In the other
        // cases the block succeeds, even if it did nothing.
        bool pastBlock; // the root's later child ran on the first tick
    };
    const Case cases[] = {
        {"locked: no turn, no move, success", &kMorthaneApproach, "Buff_LockMovement", 0.8f, false, false, false, true},
        {"locked, far enemy", &kMorthaneApproach, "Buff_LockMovement", 10, false, false, false, true},
        {"phase buff of the row", &kTazloApproach, "Buff_Phase2_TWFight", 0.8f, false, false, false, true},
        {"phase buff, far enemy", &kTazloApproach, "Buff_Phase2_TWFight", 10, false, false, false, true},
        {"Zorva, enemy at 2: stands without turning", &kZorvaApproach, nullptr, 2, false, false, false, true},
        {"contact: turns", &kMorthaneApproach, nullptr, 0.8f, false, true, false, true},
        {"walking: running, the root waits", &kMorthaneApproach, nullptr, 10, false, false, true, false},
        {"marked enemy: ignored", &kMorthaneApproach, nullptr, 10, true, false, false, true},
        {"marked enemy in contact: ignored", &kMorthaneApproach, nullptr, 0.8f, true, false, false, true},
        {"nobody within the chase range", &kMorthaneApproach, nullptr, 70, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto world = scene();
        gApproach = c.row;
        Kiv::Gameplay::BehaviorTreeRegistry::add("Test_Approach", &buildApproachTest);
        // The enemy stands on the +x side while the boss faces +z, so a turn swings the forward
        // vector from z to x and cannot be mistaken for standing still.
        CActor* enemy = world->hero(c.distance, 0);
        if (c.marked)
            world->give(enemy, "Buff_Marker_DoNotTarget");
        AiTreeScene::Mob* boss = world->mob("Test_Approach", 0, 0); // facing +z
        if (c.buff)
            world->give(boss->mpActor, c.buff);
        const std::vector<Record> records = world->step(kStep);
        EXPECT_EQ(countOf(records, Record::kMove) > 0, c.walks);
        EXPECT_EQ(plays(records) == Names{"After"}, c.pastBlock);
        // The root repeats the block's state: Running during a walk, Success once "After" has been
        // played.
        EXPECT_EQ(boss->mpTree->mLastResult, c.pastBlock ? BehaviorStatus::Success : BehaviorStatus::Running);
        const Vector3 forward = boss->mpActor->getForward();
        // A turn is complete within the first tick. Without one the forward vector must stay as it
        // was, hence the much tighter tolerance on z.
        if (c.turns)
            EXPECT_NEAR(forward.x, 1.0f, 1e-4f);
        else
            EXPECT_NEAR(forward.z, 1.0f, 1e-6f);
    }
}

TEST(BossPatternsTest, GoalPointsOfEachRowLieInTheirBandAndArc)
{
    struct Row {
        const char* name;
        const BossApproachParams* params;
        // Smallest and largest distance from the enemy, not from the boss, at which a goal point
        // may lie.
        float nearest;
        float farthest;
    };
    const Row rows[] = {
        {"Boss_Morthane", &kMorthaneApproach, 1.45f, 2.05f}, {"Boss_Tazlo", &kTazloApproach, 1.31f, 1.99f},
        {"Boss_Wendolvast", &kWendolvastApproach, 2.5f, 7.5f}, {"Boss_Zorva", &kZorvaApproach, 1.31f, 1.99f},
        {"Ruzz_Default", &kRuzzApproach, 1.3f, 2.5f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto world = scene(3);
        gApproach = row.params;
        Kiv::Gameplay::BehaviorTreeRegistry::add("Test_Approach", &buildApproachTest);
        CActor* enemy = world->hero(20, 10);
        AiTreeScene::Mob* boss = world->mob("Test_Approach", 0, 0);
        // From the enemy at (20, 10) back to the boss's start at the origin. The allowed arc is
        // centred on this direction, so goals lie on the boss's side of the enemy.
        const Vector3 toBoss{-20, 0, -10};
        // Starts far above any real distance, so the first pick replaces it; the two maxima start
        // at 0 for the same reason.
        float low = 1e9f;
        float high = 0.0f;
        float widest = 0.0f;
        for (int pick = 0; pick < 1000; ++pick) {
            world->step(2.0f); // every cooldown has run out
            // The goal is measured relative to the enemy's position, since both the band and the
            // arc are laid around the enemy.
            const Vector3 goal = AiTreeScene::goalOf(boss);
            const Vector3 offset{goal.x - enemy->getPosition().x, 0, goal.z - enemy->getPosition().z};
            const float distance = std::hypot(offset.x, offset.z);
            low = std::min(low, distance);
            high = std::max(high, distance);
            widest = std::max(widest, angleDegrees(offset, toBoss));
        }
        EXPECT_GE(low, row.nearest - 1e-3f);
        EXPECT_LE(high, row.farthest + 1e-3f);
        // 37.5 degrees to either side, an arc of 75 in all. The angle has no sign, so one bound
        // covers both sides.
        EXPECT_LE(widest, 37.5f + 1e-2f);
        // The picks spread over the band and the arc.
        EXPECT_LT(low, row.nearest + 0.1f * (row.farthest - row.nearest));
        // Staying inside the band is not enough, as a constant goal would do that too: the
        // extremes must reach the outer tenths. For Wendolvast, 2.5 to 7.5, the lowest pick must
        // be below 3 and the highest above 7.
        EXPECT_GT(high, row.farthest - 0.1f * (row.farthest - row.nearest));
        EXPECT_GT(widest, 35.0f);
    }
}

// At exactly 4 the enemy stands on the edge both bands share. The near band claims it even when
// its only ability may not be played, so the selector never reaches "Far".
TEST(BossPatternsTest, AnEnemyOnTheInnerEdgeTakesTheNearBandAndNeverFallsThrough)
{
    for (bool nearMayPlay : {true, false}) {
        SCOPED_TRACE(nearMayPlay ? "near may play" : "near may not play");
        auto world = scene();
        Kiv::Gameplay::BehaviorTreeRegistry::add("Test_Band", &buildBandTest);
        world->hero(4.0f, 0);
        world->allow("Near", nearMayPlay);
        world->mob("Test_Band", 0, 0);
        const Names played = plays(world->run(10, kStep));
        // Ten steps give ten plays of "Near", or none at all; a single "Far" breaks either
        // comparison.
        EXPECT_EQ(played, nearMayPlay ? Names(10, "Near") : Names{});
    }
}

// ------------------------------------------------------------ final boss

struct Morthane {
    // Owns everything the two pointers below refer to, so they are valid only as long as it lives.
    // The scene is on the heap, so returning or moving this struct does not disturb them.
    std::unique_ptr<AiTreeScene> world;
    CActor* enemy = nullptr;
    AiTreeScene::Mob* boss = nullptr;
};

// The boss at the origin facing +z, one enemy at (x, z).
Morthane morthane(float x, float z, std::vector<const char*> buffs, uint32_t seed = 11)
{
    Morthane made;
    made.world = scene(seed);
    // The event shows up in the records only if the level listens for it, so this is done for each
    // boss, before the first tick.
    made.world->listenFor(kEvent);
    made.enemy = made.world->hero(x, z);
    made.boss = made.world->mob("Boss_Morthane", 0, 0);
    for (const char* buff : buffs)
        made.world->give(made.boss->mpActor, buff);
    return made;
}

TEST(MorthaneTest, NoShadowMoveBeforeTheGateInPhaseTwoOrWhileEngaged)
{
    struct Case {
        const char* name;
        std::vector<const char*> buffs;
        // Looked for between 9.9 s and 29.9 s, after the first 99 steps have shown that the gate
        // is still shut.
        bool shadows; // within 30 s
    };
    const Case cases[] = {
        {"phase 1", {kPhase1}, true},
        {"phase 3", {kPhase3}, true},
        {"phase 2", {}, false},
        {"engaged", {kPhase1, "Buff_Engaged"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Morthane m = morthane(0, 8, c.buffs);
        // Never before 10 s of real time.
        EXPECT_TRUE(shadowPlays(m.world->run(99, kStep)).empty());
        // The clock runs on from the first run, so this covers the next 20 s of the same fight.
        EXPECT_EQ(!shadowPlays(m.world->run(200, kStep)).empty(), c.shadows);
    }
}

TEST(MorthaneTest, PhaseOneWithoutAttunementPlaysThePlainMovesOncePerCycle)
{
    Morthane m = morthane(0, 8, {kPhase1});
    Names shadows;
    // Stepped one tick at a time so that the counter is checked after each one; a single long run
    // would show only its last value.
    for (int i = 0; i < 1500; ++i) {
        const Names now = shadowPlays(m.world->step(kStep));
        shadows.insert(shadows.end(), now.begin(), now.end());
        const int32_t used = variable(m.boss, kMorthaneShadowMovesUsedKey);
        ASSERT_GE(used, 0);
        // Four slots, so the counter can never pass 4, whichever of them the cycle managed to use.
        ASSERT_LE(used, 4);
    }
    // 150 s: at least five cycles, each one grasp and one pursuit.
    ASSERT_GE(shadows.size(), 10u);
    // The moves are taken in pairs, one pair to a cycle. Sets ignore which of the two came first,
    // while the same move twice would shrink to one element and fail. An odd move at the end, from
    // an unfinished cycle, is left out.
    for (size_t i = 0; i + 1 < shadows.size(); i += 2)
        EXPECT_EQ((std::set<std::string>{shadows[i], shadows[i + 1]}), (std::set<std::string>{kGrasp, kPursuit}))
            << i;
}

// The counterpart of the phase 1 test: there the cycle starts over after grasp and pursuit, here
// it waits for the Fracture and Charge slots, which cannot be filled without an attunement.
TEST(MorthaneTest, PhaseThreeNeverResetsWithAnUnattunedSlotOpen)
{
    Morthane m = morthane(0, 8, {kPhase3});
    const Names shadows = shadowPlays(m.world->run(1500, kStep));
    EXPECT_EQ(std::set<std::string>(shadows.begin(), shadows.end()), (std::set<std::string>{kGrasp, kPursuit}));
    // Two moves in 150 s: once both plain slots are used, the boss makes no further shadow move.
    EXPECT_EQ(shadows.size(), 2u);
    EXPECT_EQ(variable(m.boss, kMorthaneShadowMovesUsedKey), 2);
    EXPECT_EQ(variable(m.boss, kMorthaneFractureUsedKey), 0);
    EXPECT_EQ(variable(m.boss, kMorthaneChargeUsedKey), 0);

    // With the Fire attunement its slot is played once; Astral stays open.
    m.world->give(m.boss->mpActor, "Buff_SpiritualAttunement_Fire");
    const Names more = shadowPlays(m.world->run(600, kStep));
    EXPECT_EQ(more, Names{"Morthane_Blink_ToShadowFracture_Attuned"});
    // Three of four slots used, so there is still no reset and the plain moves do not come back.
    EXPECT_EQ(variable(m.boss, kMorthaneShadowMovesUsedKey), 3);
}

TEST(MorthaneTest, AnAttunedMoveThatMayNotBePlayedFallsBackToThePlainOne)
{
    struct Case {
        const char* attunement;
        const char* attuned;
        // Expected in place of the attuned move when that one is barred; both stand for the same
        // slot of the cycle.
        const char* plain;
        uint32_t slot;
    };
    const Case cases[] = {
        {"Buff_SpiritualAttunement_Zhelk", "Boss_Morthane_ShadowGrasp_Attuned", kGrasp, kMorthaneGraspUsedKey},
        {"Buff_SpiritualAttunement_Water", "Morthane_Blink_ToShadowPursuit_Attuned", kPursuit,
         kMorthanePursuitUsedKey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attunement);
        for (bool attunedMayPlay : {true, false}) {
            // A new boss for each setting, so no slot used in one run carries over into the other.
            Morthane m = morthane(0, 8, {kPhase1, c.attunement});
            m.world->allow(c.attuned, attunedMayPlay);
            const Names shadows = shadowPlays(m.world->run(300, kStep));
            const std::string expected = attunedMayPlay ? c.attuned : c.plain;
            // Exactly once in 30 s: the slot is used up by whichever form was played, and the
            // cycle does not get round to it a second time in that span.
            EXPECT_EQ(std::count(shadows.begin(), shadows.end(), expected), 1) << attunedMayPlay;
            // The other form must not appear at all, or one slot would have been played twice.
            EXPECT_EQ(std::count(shadows.begin(), shadows.end(), attunedMayPlay ? c.plain : c.attuned), 0);
        }
    }
}

// No shadow move can mix into these sets: the cases are either in phase 2 or hold Buff_Engaged,
// and both keep the shadow gate shut.
TEST(MorthaneTest, StrikesByDistanceSideAndBuffs)
{
    struct Case {
        const char* name;
        // Relative to a boss at the origin facing +z, so a negative z puts the enemy behind it.
        Vector3 enemy;
        std::vector<const char*> buffs;
        Names expected; // the strikes seen over 20 s, as a set
    };
    // Read together the rows bracket the ranges: the back attack needs an enemy behind and is
    // there at 3 but gone at 5, while the lunge is missing at 3 and present at 5 and 7.
    const Case cases[] = {
        {"enemy at 11: leap", {0, 0, 11}, {}, {"Morthane_Leap_Attack"}},
        {"Ninja at 11: shadow kick joins", {0, 0, 11}, {"Buff_SpiritualAttunement_Ninja"},
         {"Morthane_Leap_Attack", "Boss_Morthane_ShadowKick"}},
        {"phase 3 at 11: the phase-3 leap", {0, 0, 11}, {kPhase3, "Buff_Engaged"}, {"Morthane_Leap_Attack_Phase3"}},
        {"at 7: lunge and leap", {0, 0, 7}, {}, {"Boss_Morthane_Lunge", "Morthane_Leap_Attack"}},
        {"at 7 without dashing: nothing", {0, 0, 7}, {"Buff_DontDash_Marker"}, {}},
        {"phase 3 at 7 without dashing: nothing", {0, 0, 7}, {"Buff_DontDash_Marker", kPhase3, "Buff_Engaged"}, {}},
        {"at 3 in front: no back attack",
         {0, 0, 3},
         {},
         {"Boss_Morthane_Slash", "Boss_Morthane_DoubleStrike", "Boss_Morthane_SpinKick", "Morthane_Leap_Attack"}},
        {"at 3 behind: back attack too",
         {0, 0, -3},
         {},
         {"Boss_Morthane_BackAttack", "Boss_Morthane_Slash", "Boss_Morthane_DoubleStrike", "Boss_Morthane_SpinKick",
          "Morthane_Leap_Attack"}},
        {"at 5 behind: no back attack",
         {0, 0, -5},
         {},
         {"Boss_Morthane_SpinKick", "Boss_Morthane_Lunge", "Morthane_Leap_Attack"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Morthane m = morthane(c.enemy.x, c.enemy.z, c.buffs);
        const Names played = plays(m.world->run(200, kStep));
        // Comparing whole sets fails on a missing strike as well as on an unexpected one; order
        // and frequency are left open.
        EXPECT_EQ(std::set<std::string>(played.begin(), played.end()),
                  std::set<std::string>(c.expected.begin(), c.expected.end()));
    }
}

TEST(MorthaneTest, APauseAsLongAsTheIntervalOpensTheGateOnTheNextTick)
{
    Morthane m = morthane(0, 8, {kPhase1});
    EXPECT_TRUE(shadowPlays(m.world->step(kStep)).empty());
    // The paused step moves the real clock on by 14 s without a tick of play, which shows that the
    // gate is measured in real time and not in game time.
    m.world->step(14.0f, true); // paused: only the real clock runs
    // One move only: the time gained in the pause opens the gate once and does not release several
    // moves together.
    EXPECT_EQ(shadowPlays(m.world->step(kStep)).size(), 1u);
}

// The report needs the phase 1 buff and health at or below 0.1, and its flag in the boss's memory
// keeps it from being raised again.
TEST(MorthaneTest, ThePhaseTwoReportIsRaisedOnceInPhaseOne)
{
    struct Case {
        const char* name;
        float health;
        bool phase1;
        // Both the number of events expected and the value the sent flag must have afterwards.
        size_t raised;
    };
    const Case cases[] = {
        {"0.1 counts", 0.1f, true, 1},
        {"below", 0.02f, true, 1},
        {"above", 0.11f, true, 0},
        {"outside phase 1", 0.05f, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // At 30 the enemy is far beyond the strikes tested above, so the report does not depend on
        // a fight at close range.
        Morthane m = morthane(0, 30, c.phase1 ? std::vector<const char*>{kPhase1} : std::vector<const char*>{});
        m.world->setHealth(m.boss->mpActor, c.health);
        // Fifty ticks with the condition still true, so a report repeated on each tick would show
        // up as 50 and not as 1.
        EXPECT_EQ(countOf(m.world->run(50, kStep), Record::kLevelEvent), c.raised);
        EXPECT_EQ(variable(m.boss, kMorthanePhase2TransitionSentKey), int32_t(c.raised));
    }
    // Kept, lost and regained: still once.
    Morthane m = morthane(0, 30, {kPhase1});
    m.world->setHealth(m.boss->mpActor, 0.05f);
    EXPECT_EQ(countOf(m.world->run(20, kStep), Record::kLevelEvent), 1u);
    m.world->take(m.boss->mpActor, kPhase1);
    // Makes sure that the buff is really gone, or giving it back below would prove nothing.
    EXPECT_FALSE(m.world->holds(m.boss->mpActor, kPhase1));
    m.world->run(10, kStep);
    m.world->give(m.boss->mpActor, kPhase1);
    // Health is still 0.05 and phase 1 is back, so only the flag, which outlived the loss of the
    // buff, holds the event back.
    EXPECT_EQ(countOf(m.world->run(50, kStep), Record::kLevelEvent), 0u);
}

TEST(MorthaneTest, WithoutAbilitiesOrEnemiesTheBossFailsQuietly)
{
    {
        Morthane m = morthane(0, 8, {kPhase1});
        // Gone before the first tick, so the tree never sees an ability set in this world.
        m.world->removeAbilities(m.boss->mpActor);
        EXPECT_TRUE(plays(m.world->run(200, kStep)).empty());
    }
    // At 80 the enemy is beyond the chase range, as the approach test already finds nobody at 70:
    // the boss should neither strike nor walk, even with its phase 3 moves open.
    Morthane lonely = morthane(0, 80, {kPhase3});
    const std::vector<Record> records = lonely.world->run(200, kStep);
    EXPECT_TRUE(plays(records).empty());
    EXPECT_EQ(countOf(records, Record::kMove), 0u);
}

} // namespace
} // namespace Kiv::Solvane
