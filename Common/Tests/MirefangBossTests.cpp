// Mirefang on the enemy stage, as the game builds him: hard mode's and the
// boosts' health and damage, the hit reaction's stagger answer, the
// charge's length at three attack tempos and its own-team hits, the chase
// lunge's three endings, the spawn and the death held for the teleport-out
// marker, the rats he kills and his multi-kill windows; and Ruzz's
// target-behind tests and rotate animations.
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Mirefang.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Ruzz.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Helpers/DamageHelpers.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/PlayerInfoOps.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/LevelEventRecorder.h"
#include "Common/Tests/StageActorSteps.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionActorDestroy.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionModifyAttribute.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CQueuedAbility.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/EnemyStage.h"
#include "Testing/TimeHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace Kiv::Solvane {
namespace {

using namespace Kiv::Gameplay;
using namespace Kiv::Testing::EnemyStage;
using Kiv::Base::hashFnv1a;
using Testing::StageSteps::setBase;
using Testing::StageSteps::give;
using Testing::StageSteps::take;
using Testing::StageSteps::holds;
using Testing::StageSteps::health;
using Testing::StageSteps::maximumHealth;
using Kiv::Math::Vector3;

constexpr float kDelta = 0.01f;

// Names what the stage is to provide. Besides the buffs that the tests give or look for
// themselves, the list holds some that no test here mentions, such as the warning indicators and
// Buff_HideMesh, so a name without a match in the tests is not by that alone a leftover.
StageOptions bossStage()
{
    StageOptions options;
    options.mAbilities = {"Mirefang_Spawn", "Mirefang_Death", "Mirefang_Charge", "Mirefang_ChaseLunge"};
    // The bite and the hit reaction go in as key and name pairs, unlike the four plain abilities
    // above. These are the two that the tests expect to find queued by something else: the bite by
    // the end of a chase, the reaction by a staggered hit.
    options.mKeyedAbilities = {{"Mirefang_ChaseLunge_Success", "Mirefang_ChaseLunge_Success"},
                               {"Mirefang_Hit_Reaction", "Mirefang_Hit_Reaction"}};
    options.mBuffs = {Mirefang::kHardMode,
                      "Buff_Boss_Mirefang_EnrageModifiers",
                      "Buff_Boss_Mirefang_PostZorva",
                      "Buff_Boss_Mirefang_PostMorthane",
                      "Buff_Boss_Ruzz_Variant_B",
                      "Buff_Boss_Ruzz_Variant_C",
                      Ruzz::kHardMode,
                      "Buff_Boss_Ruzz_PostTW",
                      Mirefang::kHitReactionBuff,
                      "Buff_Increase_AttackSpeed",
                      "Buff_Stagger_Power",
                      "Buff_Boss_Narrative_TeleportOut",
                      "Buff_Intangibility",
                      "Buff_HidePlaque",
                      "Buff_HideMesh",
                      "Buff_IncreaseStance",
                      "Buff_OverrideCamera",
                      "Buff_SelfSpeed",
                      "Buff_AbilityWarningIndicator_Line",
                      "Buff_AbilityWarningIndicator_Cone60",
                      "Buff_AbilityWarningIndicator_Cone90",
                      "Buff_Boss"};
    options.mbMovable = true;
    options.mbShippedProps = true;
    return options;
}

// Measures on the ground plane: y is left out, so a difference in height does not count towards
// the 12 that the chase test expects.
float distance(CActor* a, CActor* b)
{
    const Vector3 p = a->getPosition();
    const Vector3 q = b->getPosition();
    return std::sqrt((p.x - q.x) * (p.x - q.x) + (p.z - q.z) * (p.z - q.z));
}

// True for a queued ability as well as for a running one. A true answer therefore does not tell
// whether the ability has started, while a false one after a wait means that it has both left the
// queue and finished.
bool queued(CActor* actor, const char* ability)
{
    return CQueuedAbility::isQueuedOrRunning(actor, static_cast<int32_t>(hashFnv1a(ability)));
}

// One stage per test, with Mirefang as the plain tier's fighter, an ally from the non-elite tier
// and the hero. The cases inside a test share that stage, so each loop must undo its buffs, health
// and positions before the next case. The boss faces -z in the combat tests, which makes "ahead of
// him" a smaller z.
class MirefangBoss : public ::testing::Test {
protected:
    MirefangBoss() : mTimebase(1, 1, true)
    {
        // Types are registered and both roles switched on before the stage is built, since the
        // stage is set up and run under them. The time base is a member initialised ahead of this
        // body, so it is in force as well.
        registerStartupTypes();
        setServer(true);
        setClient(true);
        mpStage = std::make_unique<Stage>(bossStage());
    }
    ~MirefangBoss() override
    {
        // The stage goes first, while the roles and the player list that it ran under are still in
        // place; only then are those cleared. The pacing variable is put back here too, so that a
        // tempo test that stops early cannot shorten the waits of the next test.
        mpStage.reset();
        LevelVariables::setInt(kRogueVar_HasActivated_Shimmering_Pacing, 0);
        ActorHelpers::clearLocalPlayers();
        setServer(false);
        setClient(false);
    }
    void SetUp() override
    {
        // An ASSERT stops SetUp at this point, and with a fatal failure here gtest does not run
        // the test body, so the tests can use the three actors without checking them again.
        ASSERT_TRUE(mpStage->ready());
        mpBoss = mpStage->enemy(kPlain);
        mpAlly = mpStage->enemy(kNonElite);
        mpHero = mpStage->hero();
        ASSERT_NE(mpBoss, nullptr);
        ASSERT_NE(mpAlly, nullptr);
        ASSERT_NE(mpHero, nullptr);
        for (CActor* actor : {mpHero, mpBoss, mpAlly}) {
            // Attribute 1 is the maximum health and attribute 0 the current health. The large
            // value lets the hero and the ally survive every blow in these tests, the largest
            // being 165, so a loss can be read as a plain difference.
            setBase(actor, 1, 100000.0f);
            setBase(actor, 0, 100000.0f);
        }
        // The boss gets 1000 so that the expected values read as factors: 4000 is four times, 1100
        // a tenth more. The 5000 blow in the stagger test counts as a killing hit because of this
        // number.
        setBase(mpBoss, 1, 1000.0f);
        setBase(mpBoss, 0, 1000.0f);
        // The ally is parked far from the fight. Tests that need him in reach move him there and
        // bring him back to this spot afterwards, as he can be hurt by the boss's own attacks.
        Stage::place(mpAlly, {40.0f, 0.0f, 40.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(mpBoss, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
        run(2);
    }
    void run(uint32_t frames)
    {
        for (uint32_t i = 0; i < frames; ++i)
            mpStage->frame(kDelta);
    }
    // Plays the ability on the target and answers the seconds it ran; each
    // frame first runs `during`.
    template <class During>
    float playAndTime(const char* ability, CActor* target, During during)
    {
        // Acts on whatever mpBoss points to at the time, which the test of Ruzz's variants uses by
        // pointing it at another fighter.
        Stage::play(mpBoss, ability, target);
        CAbility* running = Stage::ability(mpBoss, ability);
        // The -1 stands for an ability that the boss does not have. It lies outside every expected
        // duration, so the caller's EXPECT_NEAR fails instead of reading a null pointer.
        if (!running)
            return -1.0f;
        // The first frame runs before the loop and without `during`, and the + 1 in the result
        // counts it. An ability that stops in its 80th frame leaves frames at 79 and gives 80 x
        // 0.01 = 0.8 s. The limit of 3000 turns an ability that does not end into a result of
        // about 30 s, which fails the timing check rather than hanging the test.
        uint32_t frames = 0;
        run(1);
        while (running->isRunning() && frames < 3000) {
            during();
            run(1);
            ++frames;
        }
        return float(frames + 1) * kDelta;
    }
    float playAndTime(const char* ability, CActor* target)
    {
        return playAndTime(ability, target, [] {});
    }

    Kiv::Testing::ScopedTimebase mTimebase;
    std::unique_ptr<Stage> mpStage;
    CActor* mpBoss = nullptr;
    CActor* mpAlly = nullptr;
    CActor* mpHero = nullptr;
};

TEST_F(MirefangBoss, HardModeQuadruplesHealthUntilItEndsAndTheBoostsAddTheirShares)
{
    struct Case {
        const char* buff;
        float maximum;
    };
    const Case cases[] = {{Mirefang::kHardMode, 4000.0f},
                          {"Buff_Boss_Mirefang_PostZorva", 1100.0f},
                          {"Buff_Boss_Mirefang_PostMorthane", 1300.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buff);
        // Starting at half health is what makes the refill visible: under the first boost the
        // health must go from 500 to 1100, not merely keep its share or gain the added 100.
        setBase(mpBoss, 0, 500.0f);
        give(mpBoss, c.buff);
        run(1);
        EXPECT_NEAR(maximumHealth(mpBoss), c.maximum, 0.5f);
        EXPECT_NEAR(health(mpBoss), c.maximum, 0.5f) << "refilled at application";
        // With the buff gone the maximum must be back at exactly 1000, since the next case
        // computes its own share from that base. A remainder left by hard mode would spoil the two
        // boosts after it.
        take(mpBoss, c.buff);
        run(1);
        EXPECT_NEAR(maximumHealth(mpBoss), 1000.0f, 0.5f);
    }
}

TEST_F(MirefangBoss, TheBitesDamageGrowsWithHardModeAndTheBoosts)
{
    // The success bite deals 30 in its cone (hard mode's shot is not
    // played): term 2 adds 1.0 for hard mode, 0.25 enraged, 0.1 per boost.
    struct Case {
        const char* name;
        std::vector<const char*> buffs;
        float factor;
    };
    // The shares add up inside one term and do not multiply: hard and enraged is 1 + 1.0 + 0.25 =
    // 2.25, or 67.5 damage, where multiplying would give 2 x 1.25 = 2.5 and 75. The 0.05 tolerance
    // on the damage tells the two apart.
    const Case cases[] = {{"plain", {}, 1.0f},
                          {"enraged", {"Buff_Boss_Mirefang_EnrageModifiers"}, 1.25f},
                          {"post-Zorva", {"Buff_Boss_Mirefang_PostZorva"}, 1.1f},
                          {"hard and enraged", {Mirefang::kHardMode, "Buff_Boss_Mirefang_EnrageModifiers"}, 2.25f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* buff : c.buffs)
            give(mpBoss, buff);
        // The lunge of 7 takes the boss from z = 9 to z = 2, with the hero 2 straight ahead of
        // him. That is well inside the cone, so the bite lands in each case and only its strength
        // varies.
        Stage::place(mpHero, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(mpBoss, {0.0f, 0.0f, 9.0f}, {0.0f, 0.0f, -1.0f});
        run(1);
        const float before = health(mpHero);
        playAndTime("Mirefang_ChaseLunge_Success", mpHero);
        EXPECT_NEAR(before - health(mpHero), 30.0f * c.factor, 0.05f);
        // The buffs must come off before the next case, because the factors are stated for exactly
        // the buffs listed and a leftover would be added to them.
        for (const char* buff : c.buffs)
            take(mpBoss, buff);
        setBase(mpHero, 0, 100000.0f);
        run(1);
    }
}

TEST_F(MirefangBoss, TheSuccessBiteHitsOnlyInsideItsConeAhead)
{
    // He lunges 7.0 from z = 9 towards the hero at the origin and bites
    // ahead: 60 degrees at radius 8, hard mode 90 degrees at radius 10. His
    // ally (hit as well, outside the sparing switch) stands near the landing.
    struct Case {
        const char* name;
        bool hard;
        Vector3 ally;
        bool hit;
    };
    // Angles are taken from the landing point (0, 0, 2), facing -z. The ally at (2.5, 0, -1) is 3
    // ahead and 2.5 aside, about 39.8 degrees off and 3.9 away: outside the plain half-angle of 30
    // degrees, inside hard mode's 45. The one at z = 6 stands on the lunge's own path, so these
    // cases also show that passing over him does no damage.
    const Case cases[] = {{"ahead", false, {0.5f, 0.0f, -1.5f}, true},
                          {"behind him", false, {0.0f, 0.0f, 6.0f}, false},
                          {"at his side", false, {4.0f, 0.0f, 2.0f}, false},
                          {"40 degrees off, plain", false, {2.5f, 0.0f, -1.0f}, false},
                          {"40 degrees off, hard", true, {2.5f, 0.0f, -1.0f}, true},
                          {"behind him, hard", true, {0.0f, 0.0f, 6.0f}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.hard)
            give(mpBoss, Mirefang::kHardMode);
        Stage::place(mpHero, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(mpBoss, {0.0f, 0.0f, 9.0f}, {0.0f, 0.0f, -1.0f});
        Stage::place(mpAlly, c.ally, {0.0f, 0.0f, 1.0f});
        run(1);
        // The ally is the one measured, since the hero has to stay at the origin as the lunge's
        // target. Whether he was hit is a yes or no here; the amounts are covered by the damage
        // test.
        const float before = health(mpAlly);
        playAndTime("Mirefang_ChaseLunge_Success", mpHero);
        // Every angle in the table assumes this landing. If the lunge's length changed, this check
        // would fail next to the cone results and explain them.
        EXPECT_NEAR(mpBoss->getPosition().z, 2.0f, 0.3f) << "the lunge's landing";
        EXPECT_EQ(before > health(mpAlly), c.hit);
        if (c.hard)
            take(mpBoss, Mirefang::kHardMode);
        setBase(mpAlly, 0, 100000.0f);
        Stage::place(mpAlly, {40.0f, 0.0f, 40.0f}, {0.0f, 0.0f, 1.0f});
        run(1);
    }
}

TEST_F(MirefangBoss, AStaggeredHitQueuesTheHitReactionOnceAndAKillingHitNothing)
{
    struct Case {
        const char* name;
        float damage;
        bool staggered;
        bool queues;
        bool staggerLeft;
    };
    // The order matters: the killing hit comes last because it leaves the boss dead, and the
    // earlier cases need him alive. A staggered hit uses the stagger up along with queueing the
    // reaction, while the killing hit queues nothing and leaves it on him. The plain hit's false
    // in the last column means that there was none to begin with.
    const Case cases[] = {{"a staggered hit", 10.0f, true, true, false},
                          {"a plain hit", 10.0f, false, false, false},
                          {"a killing hit", 5000.0f, true, false, true}};
    give(mpBoss, Mirefang::kHitReactionBuff);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Brings him back to 1000 after the previous blow, so that 10 damage stays far from lethal
        // and 5000 stays lethal.
        setBase(mpBoss, 0, 1000.0f);
        if (c.staggered)
            give(mpBoss, "Buff_Stagger_Power");
        run(1);
        DamageHit blow;
        blow.mpAttacker = mpHero;
        blow.mpVictim = mpBoss;
        blow.mValue = c.damage;
        // The reaction is looked for straight after this call, with no frame in between, so the
        // test requires the hit's own handling to queue it during the call.
        dealDamage(blow);
        // Read before the frame that would take a dead boss away.
        EXPECT_EQ(queued(mpBoss, "Mirefang_Hit_Reaction"), c.queues);
        EXPECT_EQ(holds(mpBoss, "Buff_Stagger_Power"), c.staggerLeft);
        // Taken in every case, also where the hit has used it up already, so that no stagger is
        // carried into the next one.
        take(mpBoss, "Buff_Stagger_Power");
        // The 0.6 s lets the 0.4 s reaction finish; otherwise it would still count as running and
        // the plain hit would seem to have queued one. The dead boss is not given these frames.
        if (c.damage < 1000.0f)
            run(60); // the shake's 0.4 s
    }
}

TEST_F(MirefangBoss, TheChargeLastsItsWaitsAtEachTempoAndHurtsHisTeamOnlyWithAllyDamage)
{
    struct Tempo {
        const char* name;
        int32_t stacks;
        bool pacing;
        float factor;
    };
    // 0.2 fixed, the wind-up 0.8 and the recovery 1.6 times the tempo.
    const Tempo tempos[] = {{"T 1", 0, false, 1.0f}, {"three stacks", 2, false, 0.8f}, {"and pacing", 3, true, 0.56f}};
    // The expected lengths are 0.2 + 2.4 = 2.6 s, then 0.2 + 2.4 x 0.8 = 2.12 s, then 0.2 + 2.4 x
    // 0.56 = 1.544 s. They lie much further apart than the three-frame tolerance, and since the
    // 0.2 s is not scaled, a tempo wrongly applied to the whole length would give 2.08 s in the
    // second case and fail.
    for (const Tempo& tempo : tempos) {
        SCOPED_TRACE(tempo.name);
        if (tempo.stacks)
            give(mpBoss, "Buff_Increase_AttackSpeed", tempo.stacks);
        LevelVariables::setInt(kRogueVar_HasActivated_Shimmering_Pacing, tempo.pacing ? 1 : 0);
        // Each charge carries the boss away from his place, so he is put back before every run.
        // This keeps the distance to the hero the same for all three tempos.
        Stage::place(mpBoss, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
        run(1);
        EXPECT_NEAR(playAndTime("Mirefang_Charge", mpHero), 0.2f + 2.4f * tempo.factor, 3.0f * kDelta);
        take(mpBoss, "Buff_Increase_AttackSpeed");
    }
    // Ends the tempo part, so that the charges below run at their normal length.
    LevelVariables::setInt(kRogueVar_HasActivated_Shimmering_Pacing, 0);

    // His own team in the charge's path: hurt while the switch is 0 (or
    // absent), spared at 1; the hero is hit either way.
    for (const int32_t flag : {0, 1}) {
        SCOPED_TRACE(flag);
        LevelVariables::setInt(LevelVariables::kMirefangFlagVariable, flag);
        // The three stand in one line along -z: the boss at 3, the ally at -1 and the hero at -6.
        // The charge at the hero thus has to pass through the ally, and an unhurt ally means that
        // he was spared, not missed.
        Stage::place(mpHero, {0.0f, 0.0f, -6.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(mpBoss, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
        Stage::place(mpAlly, {0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 1.0f});
        run(1);
        const float heroBefore = health(mpHero);
        const float allyBefore = health(mpAlly);
        playAndTime("Mirefang_Charge", mpHero);
        // A lower bound only: the hero must lose about 15 or more. The ally's loss is checked
        // exactly, since it is the one that the switch decides.
        EXPECT_GT(heroBefore - health(mpHero), 14.9f);
        EXPECT_NEAR(allyBefore - health(mpAlly), flag == 0 ? 15.0f : 0.0f, 0.05f);
        Stage::place(mpAlly, {40.0f, 0.0f, 40.0f}, {0.0f, 0.0f, 1.0f});
        run(1);
    }
}

// The boss marker adds 10 to the damage bonus of every hit the boss deals to
// an actor outside the heroes' team, so one touch of the charge costs his own
// team 15 x 11 while the heroes still take 15; a second touch would show as
// 330, a bonus reaching the heroes as 165 on the hero.
TEST_F(MirefangBoss, UnderTheBossMarkerTheChargeHitsEachActorOnceAndOnlyHisTeamTakesTheBonus)
{
    give(mpBoss, "Buff_Boss");
    run(1);
    // Without the marker the ally's loss would be 15 instead of 165, so a buff that failed to
    // apply is reported here and not as a wrong bonus further down.
    ASSERT_TRUE(holds(mpBoss, "Buff_Boss"));
    for (const int32_t flag : {0, 1}) {
        SCOPED_TRACE(flag);
        LevelVariables::setInt(LevelVariables::kMirefangFlagVariable, flag);
        Stage::place(mpHero, {0.0f, 0.0f, -6.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(mpBoss, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
        Stage::place(mpAlly, {0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 1.0f});
        run(1);
        const float heroBefore = health(mpHero);
        const float allyBefore = health(mpAlly);
        playAndTime("Mirefang_Charge", mpHero);
        // Unlike the previous test this pins the hero's loss exactly, so one check rules out both
        // a second touch (30) and a bonus that reaches him (165).
        EXPECT_NEAR(heroBefore - health(mpHero), 15.0f, 0.05f);
        EXPECT_NEAR(allyBefore - health(mpAlly), flag == 0 ? 165.0f : 0.0f, 0.05f);
        Stage::place(mpAlly, {40.0f, 0.0f, 40.0f}, {0.0f, 0.0f, 1.0f});
        run(1);
    }
    // Puts the switch back to the value at which his team is hurt, so that the 1 from the last
    // round does not outlast this test.
    LevelVariables::setInt(LevelVariables::kMirefangFlagVariable, 0);
    take(mpBoss, "Buff_Boss");
}

TEST_F(MirefangBoss, TheChaseEndsInOneBiteFarNearOrWithoutATarget)
{
    struct Case {
        const char* name;
        float away;  // the hero kept this far ahead of the boss; 0: no target
        bool follow; // the hero keeps his distance every frame
        float seconds;
    };
    // Wind-up 0.7, then 25 runs of 0.1 when never reached, and 0.1 at the end.
    const Case cases[] = {{"12 away all along", 12.0f, true, 3.3f},
                          {"10 away at once", 10.0f, false, 0.8f},
                          {"no target", 0.0f, false, 0.8f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage::place(mpBoss, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f});
        Stage::place(mpHero, {0.0f, 0.0f, -c.away}, {0.0f, 0.0f, 1.0f});
        run(1);
        uint32_t successStarts = 0;
        bool wasRunning = false;
        // The function passed in runs before each frame after the first. It keeps the hero 12
        // ahead of wherever the boss has got to, so the chase cannot close in, and it watches for
        // a bite that starts too early.
        const float seconds = playAndTime("Mirefang_ChaseLunge", c.away > 0.0f ? mpHero : nullptr, [&] {
            if (c.follow) {
                const Vector3 p = mpBoss->getPosition();
                Stage::place(mpHero, {p.x, 0.0f, p.z - c.away}, {0.0f, 0.0f, 1.0f});
            }
            CAbility* success = Stage::ability(mpBoss, "Mirefang_ChaseLunge_Success");
            const bool running = success && success->isRunning();
            // Counts starts, not frames spent running: one is added when the bite runs now and did
            // not at the last look. wasRunning lives outside the function and carries on into the
            // loop further down, so a single bite is not counted twice across the two.
            successStarts += running && !wasRunning ? 1 : 0;
            wasRunning = running;
        });
        EXPECT_NEAR(seconds, c.seconds, 3.0f * kDelta);
        if (c.follow) {
            EXPECT_NEAR(distance(mpBoss, mpHero), 12.0f, 0.1f);
        }
        EXPECT_EQ(successStarts, 0u) << "the bite waits for the chase's end";
        // Read right at the chase's end, when the bite is waiting or just starting. Together with
        // the zero above it shows that the chase hands over to the bite instead of overlapping it.
        EXPECT_TRUE(queued(mpBoss, "Mirefang_ChaseLunge_Success"));
        // The bite follows, once.
        for (int i = 0; i < 300; ++i) {
            run(1);
            CAbility* success = Stage::ability(mpBoss, "Mirefang_ChaseLunge_Success");
            const bool running = success && success->isRunning();
            successStarts += running && !wasRunning ? 1 : 0;
            wasRunning = running;
        }
        EXPECT_EQ(successStarts, 1u);
        // After 3 s the bite is neither running nor waiting. With the single start counted above,
        // this excludes a second bite still in the queue.
        EXPECT_FALSE(queued(mpBoss, "Mirefang_ChaseLunge_Success"));
        setBase(mpHero, 0, 100000.0f);
    }
}

TEST_F(MirefangBoss, TheSpawnHoldsHimForItsTimeAndTheDeathWaitsForTheTeleportOut)
{
    // Timed first, and then checked for what it leaves behind: the death below puts on two of the
    // same buffs, so a remainder from the spawn would hide whether the death gave them.
    EXPECT_NEAR(playAndTime("Mirefang_Spawn", mpHero), 1.3f, 2.0f * kDelta);
    for (const char* buff : {"Buff_IncreaseStance", "Buff_Intangibility", "Buff_HidePlaque"})
        EXPECT_FALSE(holds(mpBoss, buff)) << buff << " ends with the spawn";

    Stage::play(mpBoss, "Mirefang_Death", mpHero);
    CAbility* death = Stage::ability(mpBoss, "Mirefang_Death");
    ASSERT_NE(death, nullptr);
    // 6 s without the marker, well over the 2.6 s of the camera buff and the 3 s of the sink. A
    // death that ran on a timer alone would have ended within this wait.
    run(600);
    EXPECT_TRUE(death->isRunning()) << "held without the marker";
    EXPECT_TRUE(holds(mpBoss, "Buff_Intangibility"));
    EXPECT_TRUE(holds(mpBoss, "Buff_HidePlaque"));
    EXPECT_FALSE(holds(mpBoss, "Buff_OverrideCamera")) << "cancelled after 2.6 s";
    give(mpBoss, "Buff_Boss_Narrative_TeleportOut");
    // Counted from the frame after the marker is given, so the 3 s is the sink by itself. The
    // limit of 1000 frames makes a death that stays stuck show up as 10 s.
    uint32_t frames = 0;
    while (death->isRunning() && frames < 1000) {
        run(1);
        ++frames;
    }
    EXPECT_NEAR(float(frames) * kDelta, 3.0f, 3.0f * kDelta) << "the sink's 3 s";
    // Checked once the death has stopped running: the end of the ability must not make him
    // touchable again, unlike the end of the spawn.
    EXPECT_TRUE(holds(mpBoss, "Buff_Intangibility")) << "for good";
}

TEST_F(MirefangBoss, RuzzsVariantsAndHardModeSetHisHealthAndPowerWhileTheyLast)
{
    struct Case {
        Tier tier; // one fighter each
        std::vector<const char*> buffs;
        float maximum;
        float damageFactor; // of the bite's 30
    };
    // Each case takes another fighter, so nothing left on one can affect the next. The health
    // shares add up on the base of 1000: 1500 is half as much again, and the two-boss boost's
    // tenth of the base makes 1600, not 1650. The damage goes the same way, 1 + 1.0 + 0.1 = 2.1.
    const Case cases[] = {{kPlain, {"Buff_Boss_Ruzz_Variant_B"}, 700.0f, 1.0f},
                          {kNonElite, {"Buff_Boss_Ruzz_Variant_C"}, 700.0f, 1.0f},
                          {kElite1, {Ruzz::kHardMode}, 1500.0f, 2.0f},
                          {kElite2, {Ruzz::kHardMode, "Buff_Boss_Ruzz_PostTW"}, 1600.0f, 2.1f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buffs.size() == 1 ? c.buffs.front() : "hard mode after the two-boss fight");
        CActor* ruzz = mpStage->enemy(c.tier);
        ASSERT_NE(ruzz, nullptr);
        // playAndTime plays on mpBoss, so the member is pointed at this case's fighter. The bite
        // is Mirefang's and serves only as a known 30 damage on which to read Ruzz's power.
        mpBoss = ruzz;
        setBase(ruzz, 1, 1000.0f);
        // 200 lies below every expected maximum, even the lowered 700, so full health after the
        // buff has to come from a refill and not from health that was already there.
        setBase(ruzz, 0, 200.0f);
        run(1);
        for (const char* buff : c.buffs)
            give(ruzz, buff);
        Stage::place(mpHero, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(ruzz, {0.0f, 0.0f, 9.0f}, {0.0f, 0.0f, -1.0f});
        run(1);
        EXPECT_NEAR(maximumHealth(ruzz), c.maximum, 0.5f);
        EXPECT_NEAR(health(ruzz), c.maximum, 0.5f) << "full health under the new maximum";
        const float before = health(mpHero);
        playAndTime("Mirefang_ChaseLunge_Success", mpHero);
        EXPECT_NEAR(before - health(mpHero), 30.0f * c.damageFactor, 0.05f);
        for (const char* buff : c.buffs)
            take(ruzz, buff);
        run(1);
        EXPECT_NEAR(maximumHealth(ruzz), 1000.0f, 0.5f) << "restored at removal";
        // Sends the finished fighter out of the way, each tier to its own spot 3 apart, so that he
        // is not in the line between the next one and the hero.
        Stage::place(ruzz, {40.0f + float(c.tier) * 3.0f, 0.0f, -40.0f}, {0.0f, 0.0f, 1.0f});
        setBase(mpHero, 0, 100000.0f);
    }
}

TEST_F(MirefangBoss, ATargetGoneMidChaseEndsTheChaseInABiteAndAGoneOwnerEndsTheCharge)
{
    // The target: a fighter of the stage, destroyed 0.9 s into the chase.
    CActor* mark = mpStage->enemy(kElite1);
    ASSERT_NE(mark, nullptr);
    Stage::place(mpBoss, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f});
    Stage::place(mark, {0.0f, 0.0f, -14.0f}, {0.0f, 0.0f, 1.0f});
    run(1);
    Stage::play(mpBoss, "Mirefang_ChaseLunge", mark);
    CAbility* chase = Stage::ability(mpBoss, "Mirefang_ChaseLunge");
    ASSERT_NE(chase, nullptr);
    // 0.9 s is past the 0.7 s wind-up and into the chase, whose runs last 0.1 s each. The target
    // began 14 away, and the next check makes sure that the chase has not ended by itself before
    // the target is destroyed.
    run(90);
    EXPECT_TRUE(chase->isRunning());
    ActionActorDestroy(getWorldId(mark), true).execute(false);
    uint32_t frames = 0;
    while (chase->isRunning() && frames < 400) {
        run(1);
        ++frames;
    }
    // After the loss at most the rest of one 0.1 s run and the closing 0.1 s should remain, about
    // 20 frames. A chase that ignored the loss would go on for 3.3 - 0.9 = 2.4 s, or 240 frames.
    EXPECT_LT(frames, 30u) << "no target counts as reached";
    EXPECT_TRUE(queued(mpBoss, "Mirefang_ChaseLunge_Success"));
    run(300);
    EXPECT_FALSE(queued(mpBoss, "Mirefang_ChaseLunge_Success"));

    // The boss himself destroyed mid-charge: his self projectile and the run
    // end without him.
    CActor* other = mpStage->enemy(kElite2);
    ASSERT_NE(other, nullptr);
    Stage::place(other, {5.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f});
    run(1);
    Stage::play(other, "Mirefang_Charge", mpHero);
    run(105); // into the dash
    ActionActorDestroy(getWorldId(other), true).execute(false);
    // The 2 s without an owner are the real test: frames must keep running while what he started
    // winds down. The destroyed fighter and his ability are not touched again, and the health
    // check after this just shows that the stage still answers.
    run(200);
    EXPECT_GT(health(mpHero), 0.0f);
}

// ---- the rats the boss kills -----------------------------------------------------------

// The boss (the plain tier's first fighter) wearing his persistent buff and
// fifteen rats of the shipped records (a small, a large and a massive kind
// in turn), each killed outright by a blow from the boss or from the hero.
class MirefangRatKills : public ::testing::Test {
protected:
    static StageOptions ratStage()
    {
        StageOptions options;
        // Holds the buffs that the persistent buff puts on its wearer, as the persistent buff test
        // at the end lists them, together with the counter, the statistic setter and the hero's
        // own marker.
        options.mBuffs = {Mirefang::kPersistent,
                          Mirefang::kMultiKillCounter,
                          Mirefang::kStatSetter,
                          "Buff_ActorScaling_HealthCalculator",
                          "Buff_Standard_HitReaction",
                          "Buff_Boss",
                          "Buff_Boss_HitReaction_Mirefang",
                          "Buff_ActorScaling_Radar",
                          "Buff_Currency_GrantOnDeath",
                          "Buff_EnemyActor",
                          "Buff_Vonnel"};
        options.mEnemiesPerTier = 4;
        options.mbHeroPlayers = true;
        options.mShippedDocuments = {"build://Definitions/Enemies/Rats.def"};
        return options;
    }
    MirefangRatKills() : mTimebase(1, 1, true)
    {
        registerStartupTypes();
        setServer(true);
    }
    ~MirefangRatKills() override
    {
        mpStage.reset();
        ActorHelpers::clearLocalPlayers();
        setServer(false);
    }
    // A fresh stage: the boss under his persistent buff (its reporting built
    // while the recorder stands), the rats of the three kinds in turn.
    bool build()
    {
        // The old stage is dropped before the new one is made; assigning alone would construct the
        // second while the first still existed. The rat list and its position are cleared with it,
        // as the pointers refer to the old stage's actors.
        mpStage.reset();
        mRats.clear();
        mNext = 0;
        mpStage = std::make_unique<Stage>(ratStage());
        // The stage registers the game's blocks anew: the recorder after it.
        mpRecorder.reset();
        // The reset above matters for the same reason: the assignment would otherwise destroy the
        // old recorder after the new one had been set up.
        mpRecorder = std::make_unique<Testing::ScopedBuffLevelEventRecorder>();
        mpBoss = mpStage->ready() ? mpStage->enemy(kPlain) : nullptr;
        mpHero = mpStage->ready() ? mpStage->hero() : nullptr;
        if (!mpBoss || !mpHero)
            return false;
        constexpr const char* kKinds[] = {"*FeralRat*", "*RabidRat*", "*Miniboss_RabidRat*"};
        for (uint32_t tier = 0; tier < kTierCount; ++tier)
            for (uint32_t i = 0; i < mpStage->enemiesPerTier(); ++i)
                if (CActor* rat = mpStage->enemy(tier, i); rat && rat != mpBoss) {
                    // Sets the kind by the rat's place in the list: 0 is small, 1 large, 2
                    // massive, 3 small again. The expected counts in the test depend on this turn
                    // and on the rats being killed in the same order.
                    rat->mDefinitionId = hashFnv1a(kKinds[mRats.size() % 3]);
                    setBase(rat, 1, 50.0f);
                    setBase(rat, 0, 50.0f);
                    mRats.push_back(rat);
                }
        for (CActor* actor : {mpBoss, mpHero}) {
            setBase(actor, 1, 100000.0f);
            setBase(actor, 0, 100000.0f);
        }
        // The hero as the hero queries find one: alive, and marked a hero.
        changeWorldFlags(mpHero, 0x1, true);
        give(mpHero, "Buff_Vonnel");
        give(mpBoss, Mirefang::kPersistent);
        run(2);
        // Cleared last, so that events raised while the buffs were being put on are not counted as
        // kills.
        Testing::raisedLevelEvents().clear();
        return holds(mpBoss, Mirefang::kPersistent);
    }
    void run(uint32_t frames)
    {
        for (uint32_t i = 0; i < frames; ++i)
            mpStage->frame(kDelta);
    }
    // The next `count` rats, each struck down by one blow of the killer.
    void kill(CActor* killer, uint32_t count)
    {
        // mNext carries over between calls, so a later group continues with living rats and keeps
        // the turn of kinds. When the rats run out the loop simply stops, so a case must not ask
        // for more than the fifteen. The blow of 1000 is far above a rat's 50 health.
        for (uint32_t i = 0; i < count && mNext < mRats.size(); ++i, ++mNext) {
            DamageHit blow;
            blow.mpAttacker = killer;
            blow.mpVictim = mRats[mNext];
            blow.mValue = 1000.0f;
            dealDamage(blow);
        }
    }
    // Counts the events with exactly this id since the list was last cleared, whoever raised them.
    static uint32_t raised(uint32_t event)
    {
        uint32_t count = 0;
        for (const Testing::RaisedLevelEvent& raised : Testing::raisedLevelEvents())
            count += raised.mEvent == event ? 1 : 0;
        return count;
    }

    Kiv::Testing::ScopedTimebase mTimebase;
    std::unique_ptr<Stage> mpStage;
    std::unique_ptr<Testing::ScopedBuffLevelEventRecorder> mpRecorder;
    CActor* mpBoss = nullptr;
    CActor* mpHero = nullptr;
    std::vector<CActor*> mRats;
    size_t mNext = 0;
};

// Each rat the boss kills reports its kind and adds a stack to the counter,
// whose 0.8 s window every further kill restarts; the window's end reports
// a multi-kill of five or more, and of ten or more besides. The hero's
// kills report nothing.
TEST_F(MirefangRatKills, EachKillReportsItsKindAndAWindowOfFiveOrTenAMultiKill)
{
    struct Kills {
        // Frames must rise from one group to the next: the wait is an unsigned difference, and one
        // frame has already been run after the previous group. For {0, 4}, {60, 1} it is 60 - 1 =
        // 59, while a repeated frame would wrap to a huge number.
        uint32_t mAtFrame; // from the first
        uint32_t mCount;
    };
    struct Case {
        const char* mName;
        std::vector<Kills> mKills;
        bool mbByHero;
        uint32_t mPenta;
        uint32_t mDeca;
    };
    // At 0.01 s a frame, the fifth kill at frame 60 falls within the 0.8 s window and at frame 100
    // after it, which leaves windows of four and one and no report. The eleven show the restart:
    // the check at about 1.2 s after the first six still finds the counter, and the one window
    // reports both sizes.
    const Case cases[] = {
        {"four at once", {{0, 4}}, false, 0, 0},
        {"a fifth within the window", {{0, 4}, {60, 1}}, false, 1, 0},
        {"a fifth after it", {{0, 4}, {100, 1}}, false, 0, 0},
        {"eleven, the last within the window", {{0, 6}, {50, 5}}, false, 1, 1},
        {"five by the hero", {{0, 5}}, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        ASSERT_TRUE(build());
        CActor* killer = c.mbByHero ? mpHero : mpBoss;
        uint32_t frame = 0;
        uint32_t kills = 0;
        for (const Kills& at : c.mKills) {
            run(at.mAtFrame - frame);
            frame = at.mAtFrame;
            kill(killer, at.mCount);
            kills += at.mCount;
            run(1);
            ++frame;
            EXPECT_EQ(holds(mpBoss, Mirefang::kMultiKillCounter), !c.mbByHero) << "after the kills at " << at.mAtFrame;
        }
        // The window lasts 0.8 s from the last kill.
        run(70);
        EXPECT_EQ(holds(mpBoss, Mirefang::kMultiKillCounter), !c.mbByHero) << "0.7 s after the last kill";
        run(20);
        EXPECT_FALSE(holds(mpBoss, Mirefang::kMultiKillCounter)) << "0.9 s after the last kill";
        run(50);
        const uint32_t reported = c.mbByHero ? 0 : kills;
        // The divisions share the kills out by turn: the first kind gets the extra one when any
        // remains, the second when two do. Eleven give 4, 4 and 3; four give 2, 1 and 1. For the
        // hero's kills all three are 0.
        EXPECT_EQ(raised(Mirefang::kRatKilledSmall), (reported + 2) / 3);
        EXPECT_EQ(raised(Mirefang::kRatKilledLarge), (reported + 1) / 3);
        EXPECT_EQ(raised(Mirefang::kRatKilledMassive), reported / 3);
        EXPECT_EQ(raised(Mirefang::kRatMultiKillPenta), c.mPenta);
        EXPECT_EQ(raised(Mirefang::kRatMultiKillDeca), c.mDeca);
    }
}

// The window's end sets every hero's best multi-kill statistic (246) to the
// larger of the window's kills and the hero's value.
TEST_F(MirefangRatKills, TheWindowsEndKeepsEachHerosBestMultiKill)
{
    struct Case {
        const char* mName;
        float mBefore;
        uint32_t mKills;
        float mAfter;
    };
    // Eleven kills against a lower and a higher earlier best: 3 becomes 11, 14 stays 14. The
    // second case catches a value that is overwritten or added to instead of compared.
    const Case cases[] = {{"eleven over three", 3.0f, 11, 11.0f}, {"eleven under fourteen", 14.0f, 11, 14.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        ASSERT_TRUE(build());
        CPlayerInfo* info = PlayerInfo::getOrCreate(mpHero);
        ASSERT_NE(info, nullptr);
        info->mRunStats.setValue(Mirefang::kMultiKillStat, 0, c.mBefore);
        kill(mpBoss, c.mKills);
        run(50);
        // Halfway through the window the statistic must be unchanged, which shows that it is set
        // by the window's end and not by each kill. The 60 frames after this take it to 1.1 s,
        // past the end.
        EXPECT_FLOAT_EQ(info->mRunStats.getValue(Mirefang::kMultiKillStat, 0), c.mBefore) << "within the window";
        run(60);
        EXPECT_FLOAT_EQ(info->mRunStats.getValue(Mirefang::kMultiKillStat, 0), c.mAfter);
    }
}

// ---- Ruzz's state buffs: the adds his croaks and timers call ---------------------------

// Ruzz (the plain tier's first fighter) under one state buff at a time,
// croaking and croaking enraged, and waiting out the buff's timers.
class RuzzStateBuffs : public ::testing::Test {
protected:
    static StageOptions ruzzStage()
    {
        StageOptions options;
        options.mAbilities = {"Ruzz_Croak", "Ruzz_CroakEnrage"};
        options.mBuffs = {Ruzz::kVariantDefault, "Buff_Boss_Ruzz_Variant_A", "Buff_Boss_Ruzz_Variant_B",
                          "Buff_Boss_Ruzz_Variant_C", Ruzz::kHardMode};
        return options;
    }
    RuzzStateBuffs() : mTimebase(1, 1, true)
    {
        registerStartupTypes();
        setServer(true);
    }
    ~RuzzStateBuffs() override
    {
        mpRecorder.reset();
        mpStage.reset();
        ActorHelpers::clearLocalPlayers();
        setServer(false);
    }
    bool build()
    {
        // The recorder goes before the stage that it was set up on, and both go before their
        // successors are made.
        mpRecorder.reset();
        mpStage.reset();
        mpStage = std::make_unique<Stage>(ruzzStage());
        mpRecorder = std::make_unique<Testing::ScopedBuffLevelEventRecorder>();
        mpRuzz = mpStage->ready() ? mpStage->enemy(kPlain) : nullptr;
        mpHero = mpStage->ready() ? mpStage->hero() : nullptr;
        if (!mpRuzz || !mpHero)
            return false;
        for (CActor* actor : {mpRuzz, mpHero}) {
            setBase(actor, 1, 100000.0f);
            setBase(actor, 0, 100000.0f);
        }
        run(0.02f);
        Testing::raisedLevelEvents().clear();
        return true;
    }
    void run(float seconds, float delta = kDelta)
    {
        // The small margin keeps rounding in the summed time from adding a frame: 0.02 s at 0.01
        // is meant to be two. Zero or negative seconds run nothing. The long waits pass a step of
        // 0.05, which covers 45 s in about 900 frames instead of 4500.
        for (float t = 0.0f; t < seconds - 1e-4f; t += delta)
            mpStage->frame(delta);
    }
    static uint32_t raised(uint32_t event)
    {
        uint32_t count = 0;
        for (const Testing::RaisedLevelEvent& raised : Testing::raisedLevelEvents())
            count += raised.mEvent == event ? 1 : 0;
        return count;
    }
    // Plays the croak to its end (20 s at most).
    void croak(const char* ability)
    {
        Stage::play(mpRuzz, ability, mpHero);
        CAbility* running = Stage::ability(mpRuzz, ability);
        // Two frames pass before the ability is first asked whether it runs. If the fighter does
        // not have it, the loop is skipped and the event counts in the test fail instead.
        run(0.02f);
        for (int i = 0; running && running->isRunning() && i < 2000; ++i)
            run(kDelta);
    }

    Kiv::Testing::ScopedTimebase mTimebase;
    std::unique_ptr<Stage> mpStage;
    std::unique_ptr<Testing::ScopedBuffLevelEventRecorder> mpRecorder;
    CActor* mpRuzz = nullptr;
    CActor* mpHero = nullptr;
};

// Each state buff answers the croak and the enraged croak with its adds'
// level event, raises its start event at application, and raises its
// timers' adds a full period after the application, then every period;
// nothing at its removal.
TEST_F(RuzzStateBuffs, TheCroaksAndTimersCallEachVariantsAdds)
{
    struct Timer {
        float mPeriod;
        uint32_t mEvent;
    };
    struct Case {
        const char* mBuff;
        uint32_t mCroak;
        uint32_t mEnragedCroak;
        uint32_t mStarted; // 0: none
        std::vector<Timer> mTimers;
    };
    // Columns: the buff, the adds for the croak, the adds for the enraged croak, the start event,
    // and the timers as period and adds. Hard mode lists its 35 s timer before the 22 s one, which
    // is why the test sorts a copy.
    const Case cases[] = {
        {Ruzz::kVariantDefault, Ruzz::kAddsNibbotPack, Ruzz::kAddsNibbotPack, 0, {}},
        {"Buff_Boss_Ruzz_Variant_A", Ruzz::kAddsGrimVelkMelee, Ruzz::kAddsGrimVelkMelee, 0,
         {{40.0f, Ruzz::kAddsGrimVelkCrossbow}}},
        {"Buff_Boss_Ruzz_Variant_B", Ruzz::kAddsMegaMines, Ruzz::kAddsRiotGuardSupport, Ruzz::kVariantBStarted,
         {{20.0f, Ruzz::kAddsRiotGuard}}},
        {"Buff_Boss_Ruzz_Variant_C", Ruzz::kAddsMiniMineScout, Ruzz::kAddsNibbotPack, Ruzz::kVariantCStarted, {}},
        {Ruzz::kHardMode, Ruzz::kAddsGrimVelkCrossbow, Ruzz::kAddsSuperSoldier, 0,
         {{35.0f, Ruzz::kAddsGrimVelkMelee}, {22.0f, Ruzz::kAddsRiotGuard}}},
    };
    // All the add events used in the table. Their sum is compared next to the expected event: one
    // of the right kind and one in total means that no other adds came with it. A new add event
    // has to be entered here too, or a stray one would go unnoticed.
    const uint32_t adds[] = {Ruzz::kAddsNibbotPack,    Ruzz::kAddsGrimVelkMelee,  Ruzz::kAddsGrimVelkCrossbow,
                             Ruzz::kAddsRiotGuard,     Ruzz::kAddsMegaMines,      Ruzz::kAddsRiotGuardSupport,
                             Ruzz::kAddsMiniMineScout, Ruzz::kAddsSuperSoldier};
    const auto totalAdds = [&] {
        uint32_t total = 0;
        for (uint32_t event : adds)
            total += raised(event);
        return total;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mBuff);
        ASSERT_TRUE(build());
        give(mpRuzz, c.mBuff);
        run(0.05f);
        ASSERT_TRUE(holds(mpRuzz, c.mBuff));
        EXPECT_EQ(totalAdds(), 0u) << "no adds at the application";
        if (c.mStarted) {
            EXPECT_EQ(raised(c.mStarted), 1u);
        }

        croak("Ruzz_Croak");
        EXPECT_EQ(raised(c.mCroak), 1u) << "the croak";
        EXPECT_EQ(totalAdds(), 1u);
        Testing::raisedLevelEvents().clear();
        croak("Ruzz_CroakEnrage");
        EXPECT_EQ(raised(c.mEnragedCroak), 1u) << "the enraged croak";
        EXPECT_EQ(totalAdds(), 1u);

        // The timers, counted from a fresh application.
        take(mpRuzz, c.mBuff);
        run(0.05f);
        give(mpRuzz, c.mBuff);
        run(0.05f);
        // Drops the events of this second application as well, such as the start event.
        Testing::raisedLevelEvents().clear();
        // Each timer's first raise comes a full period after the application.
        float at = 0.0f;
        std::vector<Timer> timers = c.mTimers;
        // The waits can only go forward, so the shortest period has to be checked first. For hard
        // mode that means stops at 21.7, 22.3, 34.7 and 35.3 s; in the table's order the 22 s
        // timer would be looked at when it had long since fired.
        std::sort(timers.begin(), timers.end(), [](const Timer& a, const Timer& b) { return a.mPeriod < b.mPeriod; });
        for (const Timer& timer : timers) {
            SCOPED_TRACE(timer.mPeriod);
            run(timer.mPeriod - 0.3f - at, 0.05f);
            EXPECT_EQ(raised(timer.mEvent), 0u) << "0.3 s before its period";
            run(0.6f, 0.05f);
            EXPECT_EQ(raised(timer.mEvent), 1u) << "0.3 s after its period";
            at = timer.mPeriod + 0.3f;
        }
        run(std::max(45.0f - at, 0.0f), 0.05f);
        uint32_t expected = 0;
        for (const Timer& timer : timers)
            expected += static_cast<uint32_t>(45.0f / timer.mPeriod);
        EXPECT_EQ(totalAdds(), expected) << "in 45 s";
        take(mpRuzz, c.mBuff);
        run(0.1f, 0.05f);
        EXPECT_EQ(totalAdds(), expected) << "nothing at the removal";
        // Longer than the longest period of 40 s, so any timer that survived the removal would
        // have to fire at least once.
        run(45.0f, 0.05f);
        EXPECT_EQ(totalAdds(), expected) << "nor after it";
    }
}

// ---- the bosses' persistent buffs ---------------------------------------------------------

// Each persistent buff holds its seven buffs (the health calculator on the
// boss's health row, and six others) exactly while it lasts.
TEST(BossPersistentBuffs, TheirSevenBuffsExistExactlyWhileTheyLast)
{
    struct Case {
        const char* mPersistent;
        const char* mHitReaction;
        int32_t mHealthRow;
    };
    const Case cases[] = {{"Buff_Boss_Ruzz_Persistent", "Buff_Miniboss_HitReaction_Ruzz", 39},
                          {Mirefang::kPersistent, "Buff_Boss_HitReaction_Mirefang", 17}};
    Kiv::Testing::ScopedTimebase timebase(1, 1, true);
    registerStartupTypes();
    setServer(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mPersistent);
        const std::vector<const char*> held = {"Buff_ActorScaling_HealthCalculator",
                                               "Buff_Standard_HitReaction",
                                               "Buff_Boss",
                                               c.mHitReaction,
                                               "Buff_ActorScaling_Radar",
                                               "Buff_Currency_GrantOnDeath",
                                               "Buff_EnemyActor"};
        StageOptions options;
        options.mBuffs.assign(held.begin(), held.end());
        options.mBuffs.push_back(c.mPersistent);
        auto stage = std::make_unique<Stage>(options);
        ASSERT_TRUE(stage->ready());
        CActor* boss = stage->enemy(kPlain);
        ASSERT_NE(boss, nullptr);
        setBase(boss, 1, 1000.0f);
        setBase(boss, 0, 1000.0f);
        for (const char* buff : held)
            take(boss, buff);
        stage->frame(kDelta);
        give(boss, c.mPersistent);
        stage->frame(kDelta);
        for (const char* buff : held)
            EXPECT_TRUE(holds(boss, buff)) << buff << " while the persistent buff lasts";
        const CBuffSet* buffs = findBuffSet(boss);
        // Holding the health calculator is not enough: its first parameter picks the row that
        // applies to this boss, 39 for Ruzz and 17 for Mirefang. The buff set is checked for null,
        // and the ASSERT covers both that and a missing buff.
        const CBuff* scaling = buffs ? buffs->findByTag(hashFnv1a("Buff_ActorScaling_HealthCalculator"), 0) : nullptr;
        ASSERT_NE(scaling, nullptr);
        EXPECT_EQ(scaling->getIntParam1(), c.mHealthRow) << "the health rules' row";
        EXPECT_EQ(scaling->getIntParam2(), 0);
        take(boss, c.mPersistent);
        stage->frame(kDelta);
        for (const char* buff : held)
            EXPECT_FALSE(holds(boss, buff)) << buff << " after it";
        // Ends this boss's stage within the round, so that the next one starts without it and the
        // player list below is cleared with no stage left.
        stage.reset();
    }
    ActorHelpers::clearLocalPlayers();
    setServer(false);
}

// ---- Ruzz's bearings, on the target's angle from his facing ------------------------

TEST_F(MirefangBoss, RuzzsTargetBehindAndRotateAnimationFollowTheAngle)
{
    struct Case {
        float degrees; // positive: to the boss's left
        bool behind;
        const char* animation;
    };
    // 70 degrees counts as behind and 69.9 does not, so the limit belongs to the behind side, on
    // the right as on the left. The animation does not share that limit: both cases turn by 90.
    const Case cases[] = {{70.0f, true, "rotate_left_90"},      {69.9f, false, "rotate_left_90"},
                          {120.0f, true, "rotate_left_135"},    {157.5f, true, "rotate_left_135"},
                          {-179.0f, true, "rotate_right_180"}, {-90.0f, true, "rotate_right_90"}};
    // The charge only provides a running ability from which the context knows the boss and his
    // target. No frame is run after this, so the positions set in the loop stay exactly as placed.
    Stage::play(mpBoss, "Mirefang_Charge", mpHero);
    CAbility* ability = Stage::ability(mpBoss, "Mirefang_Charge");
    ASSERT_NE(ability, nullptr);
    TimelineContext context;
    context.init(ability, 0.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        // The boss faces +z; the target 10 away at the angle (left is +x).
        const float radians = c.degrees * 3.14159265f / 180.0f;
        Stage::place(mpBoss, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        // With the boss facing +z the sine gives the sideways part and the cosine the part ahead:
        // 70 degrees puts the hero at about (9.4, 0, 3.4), and -179 almost straight behind him,
        // slightly to the right.
        Stage::place(mpHero, {10.0f * std::sin(radians), 0.0f, 10.0f * std::cos(radians)}, {0.0f, 0.0f, 1.0f});
        EXPECT_EQ(RuzzConditions::targetBehind(context), c.behind);
        EXPECT_EQ(RuzzConditions::rotateAnimation(context).mBits, hashFnv1a(c.animation));
    }
    // 90 degrees turns at 300 degrees per second.
    Stage::place(mpHero, {10.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    EXPECT_NEAR(RuzzConditions::turnRate(context).asFloat(), 300.0f, 0.5f);
}

TEST(RuzzRotate, AnimationsByAngleAndSide)
{
    // Checks the limits directly, without positions and their rounding. The turn is the nearest of
    // the 45-degree steps, and an angle exactly between two takes the smaller: 157.5 gives 135 and
    // 157.6 gives 180, while 112.5 stays at 90. The second argument is true for the left side, so
    // the angle itself comes without a sign.
    EXPECT_EQ(Ruzz::rotateAnimationFor(157.5f, true), hashFnv1a("rotate_left_135"));
    EXPECT_EQ(Ruzz::rotateAnimationFor(157.6f, true), hashFnv1a("rotate_left_180"));
    EXPECT_EQ(Ruzz::rotateAnimationFor(112.5f, false), hashFnv1a("rotate_right_90"));
    EXPECT_EQ(Ruzz::rotateAnimationFor(180.0f, false), hashFnv1a("rotate_right_180"));
}

} // namespace
} // namespace Kiv::Solvane
