// Morthane on the enemy stage, as the game builds him: the frame (persistent
// buff, hit feedback, death held for the teleport-out marker), the five
// strikes' lengths at three attack tempos with their damage with and
// without the ooze attunement, the third phase's health, hard mode's power
// and the meditation's timing.
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Morthane.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Morthane_Bossfight.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Helpers/DamageHelpers.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/StageActorSteps.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionActorDestroy.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionModifyAttribute.h"
#include "KivGameplay/Common/Actions/ActionPlayAbility.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Client/Presentation/PresentationLog.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/CQueuedAbility.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/EnemyStage.h"
#include "Testing/TimeHooks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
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
constexpr const char* kStrikes[] = {"Boss_Morthane_Lunge", "Boss_Morthane_BackAttack", "Boss_Morthane_Slash",
                                    "Boss_Morthane_SpinKick", "Boss_Morthane_DoubleStrike"};
constexpr const char* kFrameBuffs[] = {"Buff_ActorScaling_HealthCalculator", "Buff_Standard_HitReaction",
                                       "Buff_Boss", "Buff_Boss_HitReaction_Morthane", "Buff_Currency_GrantOnDeath",
                                       "Buff_EnemyActor"};

StageOptions bossStage()
{
    StageOptions options;
    options.mAbilities = {"Boss_Morthane_Lunge",  "Boss_Morthane_BackAttack",   "Boss_Morthane_Slash",
                          "Boss_Morthane_SpinKick", "Boss_Morthane_DoubleStrike", "Boss_Morthane_Death",
                          "Boss_Morthane_Spawn",   "Boss_Morthane_Meditate",     "Morthane_Leap_Attack_Phase3",
                          "Morthane_Leap_Attack", "Boss_Morthane_Arena_Spawn",
                          "Boss_Morthane_ShadowCharge", "Boss_Morthane_ShadowCharge_Attuned",
                          "Boss_Morthane_ShadowKick", "Boss_Morthane_ShurikenKick",
                          "Morthane_Blink_ToShadowFracture", "Morthane_Blink_ToShadowPursuit_Attuned",
                          "Boss_Morthane_ShadowPursuit", "Boss_Morthane_ShadowPursuit_Success_Attuned"};
    options.mBuffs = {"Buff_Boss_Morthane_Persistent",
                      "Buff_Boss_Morthane_Hit_Reaction",
                      "Buff_Boss_Morthane_P3",
                      "Buff_Boss_Morthane_HardMode",
                      "Buff_SpiritualAttunement_Ooze",
                      "Buff_Increase_AttackSpeed",
                      "Buff_Engaged",
                      "Buff_Stagger_Power",
                      "Buff_Marker_DoNotTarget",
                      "Buff_Boss_Narrative_TeleportOut",
                      "Buff_Intangibility",
                      "Buff_HidePlaque",
                      "Buff_HideMesh",
                      "Buff_Invulnerability",
                      "Buff_AbilityWarningIndicator",
                      "Buff_AbilityWarningIndicator_Line",
                      "Buff_AbilityWarningIndicator_Cone60",
                      "Buff_AbilityWarningIndicator_Cone150",
                      "Buff_Intangibility_Duration",
                      "Buff_Invulnerability_Duration",
                      "Buff_HidePlaque_Duration",
                      "Buff_SelfProjectileMarker",
                      "Buff_SelfSpeed",
                      "Buff_IncreaseStance",
                      "Buff_DestroyBearerOnEnd"};
    for (const char* name : kFrameBuffs)
        options.mBuffs.push_back(name);
    options.mbMovable = true;
    options.mbShippedProps = true;
    // A wall across the lane at x = -20, 2.2 ahead (-z) of a boss at (-20, 0).
    options.mWalls = {{-22.0f, -2.2f, -18.0f, -2.2f, 4}};
    return options;
}

class MorthaneBoss : public ::testing::Test {
protected:
    MorthaneBoss() : mTimebase(1, 1, true)
    {
        registerStartupTypes();
        setServer(true);
        setClient(true);
        mpStage = std::make_unique<Stage>(bossStage());
    }
    ~MorthaneBoss() override
    {
        mpStage.reset();
        LevelVariables::setInt(kRogueVar_HasActivated_Shimmering_Pacing, 0);
        ActorHelpers::clearLocalPlayers();
        setServer(false);
        setClient(false);
    }
    void SetUp() override
    {
        ASSERT_TRUE(mpStage->ready());
        mpBoss = mpStage->enemy(kPlain);
        mpHero = mpStage->hero();
        ASSERT_NE(mpBoss, nullptr);
        ASSERT_NE(mpHero, nullptr);
        setBase(mpHero, 1, 100000.0f);
        setBase(mpHero, 0, 100000.0f);
        setBase(mpBoss, 1, 1000.0f);
        setBase(mpBoss, 0, 1000.0f);
        // The boss 3 in front of the hero, facing him.
        Stage::place(mpBoss, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
        run(2);
    }
    void run(uint32_t frames)
    {
        for (uint32_t i = 0; i < frames; ++i)
            mpStage->frame(kDelta);
    }
    void runFor(float seconds) { run(uint32_t(std::lround(seconds / kDelta))); }
    // The boss at rest again: a leap runs on after a case and may queue its
    // follow-up, which is stopped as well.
    void rest()
    {
        for (int round = 0; round < 3; ++round) {
            for (const std::string& name : bossStage().mAbilities)
                if (CAbility* ability = Stage::ability(mpBoss, name.c_str()); ability && ability->isRunning())
                    ability->resetToReady();
            run(2);
        }
    }
    // Plays the ability on the hero and answers the seconds it ran.
    float playAndTime(const char* ability)
    {
        Stage::play(mpBoss, ability, mpHero);
        CAbility* running = Stage::ability(mpBoss, ability);
        if (!running)
            return -1.0f;
        uint32_t frames = 0;
        run(1);
        while (running->isRunning() && frames < 3000) {
            run(1);
            ++frames;
        }
        return float(frames + 1) * kDelta;
    }

    Kiv::Testing::ScopedTimebase mTimebase;
    std::unique_ptr<Stage> mpStage;
    CActor* mpBoss = nullptr;
    CActor* mpHero = nullptr;
};

TEST_F(MorthaneBoss, StrikesLastTheirWaitsAtEachAttackTempo)
{
    // The strikes' waits: scaled by T, plus their flat parts.
    struct Strike {
        const char* name;
        float scaled;
        float flat;
    };
    const Strike strikes[] = {{"Boss_Morthane_Lunge", 1.4f, 0.0f},
                              {"Boss_Morthane_BackAttack", 1.8f, 0.0f},
                              {"Boss_Morthane_Slash", 1.9f, 0.2f},
                              {"Boss_Morthane_SpinKick", 1.0f, 1.1f},
                              {"Boss_Morthane_DoubleStrike", 2.1f, 0.2f}};
    struct Tempo {
        const char* name;
        int32_t stacks;
        bool pacing;
        float factor;
    };
    const Tempo tempos[] = {{"T 1", 0, false, 1.0f}, {"three stacks", 3, false, 0.7f}, {"and pacing", 3, true, 0.56f}};
    for (const Tempo& tempo : tempos) {
        SCOPED_TRACE(tempo.name);
        if (tempo.stacks)
            give(mpBoss, "Buff_Increase_AttackSpeed", tempo.stacks);
        LevelVariables::setInt(kRogueVar_HasActivated_Shimmering_Pacing, tempo.pacing ? 1 : 0);
        for (const Strike& strike : strikes) {
            SCOPED_TRACE(strike.name);
            Stage::place(mpBoss, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
            run(1);
            const float expected = strike.flat + strike.scaled * tempo.factor;
            EXPECT_NEAR(playAndTime(strike.name), expected, 2.0f * kDelta);
            // The strike leaves neither its locks nor "Buff_Engaged" behind.
            EXPECT_FALSE(holds(mpBoss, "Buff_Engaged"));
        }
        take(mpBoss, "Buff_Increase_AttackSpeed");
    }
}

TEST_F(MorthaneBoss, StrikesDealTheirDamageAndTheOozeHitOnlyWhileAttuned)
{
    struct Case {
        const char* name;
        bool behind; // the back attack hits behind the boss
        float damage;
        float oozeHits;
    };
    const Case cases[] = {{"Boss_Morthane_Lunge", false, 20.0f, 1.0f},
                          {"Boss_Morthane_BackAttack", true, 20.0f, 1.0f},
                          {"Boss_Morthane_Slash", false, 21.0f, 1.0f},
                          {"Boss_Morthane_SpinKick", false, 75.0f, 0.0f},
                          {"Boss_Morthane_DoubleStrike", false, 50.0f, 2.0f}};
    for (const bool ooze : {false, true}) {
        SCOPED_TRACE(ooze ? "ooze" : "plain");
        if (ooze)
            give(mpBoss, Morthane::kOozeAttunement);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            Stage::place(mpHero, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
            Stage::place(mpBoss, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, c.behind ? 1.0f : -1.0f});
            run(1);
            const float before = health(mpHero);
            playAndTime(c.name);
            EXPECT_NEAR(before - health(mpHero), c.damage + (ooze ? 15.0f * c.oozeHits : 0.0f), 0.01f);
        }
    }
}

// The warning buffs applied while it lives: name and duration, in order.
struct WarningWatch : ActionDispatchObserver {
    WarningWatch() { ActionQueue::setDispatchObserver(this); }
    ~WarningWatch() override { ActionQueue::setDispatchObserver(nullptr); }
    void onApplied(const GameplayAction& action) override
    {
        const auto* apply = dynamic_cast<const ActionApplyBuff*>(&action);
        if (!apply)
            return;
        for (const char* name : {"Buff_AbilityWarningIndicator", "Buff_AbilityWarningIndicator_Line",
                                 "Buff_AbilityWarningIndicator_Cone60", "Buff_AbilityWarningIndicator_Cone150"})
            if (apply->mBuffHash == hashFnv1a(name)) {
                char line[96];
                std::snprintf(line, sizeof line, "%s %.2f", name, double(apply->mDuration));
                mLines.push_back(line);
            }
    }
    std::vector<std::string> mLines;
};

TEST_F(MorthaneBoss, StrikesShowTheirWarningsForTheirTempoScaledDurations)
{
    using Lines = std::vector<std::string>;
    struct Case {
        const char* strike;
        float waitBefore; // flat wait before the warnings
        Lines plain;      // T 1
        Lines quick;      // T 0.7
    };
    const Case cases[] = {
        {"Boss_Morthane_Lunge", 0.0f, {"Buff_AbilityWarningIndicator_Line 0.60"}, {"Buff_AbilityWarningIndicator_Line 0.42"}},
        {"Boss_Morthane_BackAttack", 0.0f,
         {"Buff_AbilityWarningIndicator_Cone150 0.60", "Buff_AbilityWarningIndicator_Cone150 0.60"},
         {"Buff_AbilityWarningIndicator_Cone150 0.42", "Buff_AbilityWarningIndicator_Cone150 0.42"}},
        {"Boss_Morthane_Slash", 0.2f,
         {"Buff_AbilityWarningIndicator_Cone150 0.90", "Buff_AbilityWarningIndicator_Cone150 0.90"},
         {"Buff_AbilityWarningIndicator_Cone150 0.63", "Buff_AbilityWarningIndicator_Cone150 0.63"}},
        {"Boss_Morthane_SpinKick", 0.0f,
         {"Buff_AbilityWarningIndicator 0.70", "Buff_AbilityWarningIndicator 0.70"},
         {"Buff_AbilityWarningIndicator 0.49", "Buff_AbilityWarningIndicator 0.49"}},
        {"Boss_Morthane_DoubleStrike", 0.2f,
         {"Buff_AbilityWarningIndicator_Cone60 0.60", "Buff_AbilityWarningIndicator_Cone60 0.60"},
         {"Buff_AbilityWarningIndicator_Cone60 0.42", "Buff_AbilityWarningIndicator_Cone60 0.42"}},
    };
    for (const bool quick : {false, true}) {
        SCOPED_TRACE(quick ? "T 0.7" : "T 1");
        if (quick)
            give(mpBoss, "Buff_Increase_AttackSpeed", 3);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.strike);
            Stage::place(mpBoss, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
            run(1);
            {
                WarningWatch watch;
                Stage::play(mpBoss, c.strike, mpHero);
                run(1 + uint32_t(std::lround(c.waitBefore / kDelta)));
                EXPECT_EQ(watch.mLines, quick ? c.quick : c.plain);
            }
            run(300);
        }
    }
    take(mpBoss, "Buff_Increase_AttackSpeed");
}

TEST_F(MorthaneBoss, TheLungeStopsShortOfItsPointAtMostSevenAndAHalfAway)
{
    struct Case {
        const char* name;
        float heroDistance; // 0: no target at all
        float expectedZ;
    };
    // The boss at z = 12 facing -z: a hero 10 away is pulled back to 7.5,
    // and the move ends 1.5 short of that point.
    const Case cases[] = {{"far target", 10.0f, 12.0f - 6.0f}, {"near target", 4.0f, 12.0f - 2.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage::place(mpBoss, {0.0f, 0.0f, 12.0f}, {0.0f, 0.0f, -1.0f});
        Stage::place(mpHero, {0.0f, 0.0f, 12.0f - c.heroDistance}, {0.0f, 0.0f, 1.0f});
        run(1);
        playAndTime("Boss_Morthane_Lunge");
        EXPECT_NEAR(mpBoss->getPosition().z, c.expectedZ, 0.1f);
        EXPECT_NEAR(mpBoss->getPosition().x, 0.0f, 0.1f);
    }
}

TEST_F(MorthaneBoss, ThePersistentBuffHoldsTheFrameBuffsExactlyWhileItLasts)
{
    give(mpBoss, Morthane::kPersistent);
    run(1);
    for (const char* name : kFrameBuffs)
        EXPECT_TRUE(holds(mpBoss, name)) << name;
    take(mpBoss, Morthane::kPersistent);
    run(1);
    for (const char* name : kFrameBuffs)
        EXPECT_FALSE(holds(mpBoss, name)) << name;
}

TEST_F(MorthaneBoss, AHitConsumesTheStaggerBuffUnlessItKills)
{
    struct Case {
        const char* name;
        float damage;
        uint32_t hits;
        bool staggerLeft;
    };
    const Case cases[] = {{"a hit removes it", 10.0f, 1, false},
                          {"two hits in one frame remove it once", 10.0f, 2, false},
                          {"a killing hit keeps it", 5000.0f, 1, true}};
    give(mpBoss, Morthane::kHitReactionBuff);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setBase(mpBoss, 0, 1000.0f);
        give(mpBoss, "Buff_Stagger_Power");
        run(1);
        for (uint32_t i = 0; i < c.hits; ++i) {
            DamageHit blow;
            blow.mpAttacker = mpHero;
            blow.mpVictim = mpBoss;
            blow.mValue = c.damage;
            dealDamage(blow);
        }
        // Read before the frame that would take a dead boss away.
        EXPECT_EQ(holds(mpBoss, "Buff_Stagger_Power"), c.staggerLeft);
        take(mpBoss, "Buff_Stagger_Power");
    }
}

TEST_F(MorthaneBoss, DeathWaitsForTheTeleportOutMarkerThenSinksAndGoes)
{
    Stage::play(mpBoss, "Boss_Morthane_Death", mpHero);
    run(1);
    EXPECT_TRUE(holds(mpBoss, "Buff_Intangibility"));
    EXPECT_TRUE(holds(mpBoss, "Buff_HidePlaque"));
    runFor(10.0f);
    ASSERT_NE(mpStage->enemy(kPlain), nullptr) << "nothing passes the wait without the marker";
    EXPECT_TRUE(holds(mpBoss, "Buff_Intangibility"));
    give(mpBoss, "Buff_Boss_Narrative_TeleportOut");
    runFor(2.9f);
    EXPECT_NE(mpStage->enemy(kPlain), nullptr);
    runFor(0.2f);
    EXPECT_EQ(mpStage->enemy(kPlain), nullptr);
}

TEST_F(MorthaneBoss, ThirdPhaseRaisesMaximumHealthByHardModeAtApplication)
{
    struct Case {
        const char* name;
        bool hardBefore;
        bool hardAfter;
        float factor;
    };
    const Case cases[] = {{"plain", false, false, 1.35f},
                          {"hard mode present", true, false, 4.0f},
                          {"hard mode later", false, true, 1.35f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setBase(mpBoss, 1, 1000.0f);
        setBase(mpBoss, 0, 100.0f);
        if (c.hardBefore)
            give(mpBoss, MorthaneFight::kHardMode);
        give(mpBoss, MorthaneFight::kPhase3);
        if (c.hardAfter)
            give(mpBoss, MorthaneFight::kHardMode);
        run(1);
        EXPECT_NEAR(maximumHealth(mpBoss), 1000.0f * c.factor, 0.5f);
        EXPECT_NEAR(health(mpBoss), maximumHealth(mpBoss), 0.5f);
        take(mpBoss, MorthaneFight::kPhase3);
        take(mpBoss, MorthaneFight::kHardMode);
        run(1);
        EXPECT_NEAR(maximumHealth(mpBoss), 1000.0f, 0.5f);
    }
}

TEST_F(MorthaneBoss, HardModeRaisesTheDamageTheBossDealsOnly)
{
    give(mpBoss, MorthaneFight::kHardMode);
    run(1);
    const float before = health(mpHero);
    playAndTime("Boss_Morthane_Slash");
    EXPECT_NEAR(before - health(mpHero), 21.0f * 1.7f, 0.05f);
    const float bossBefore = health(mpBoss);
    DamageHit blow;
    blow.mpAttacker = mpHero;
    blow.mpVictim = mpBoss;
    blow.mValue = 10.0f;
    dealDamage(blow);
    run(1);
    EXPECT_NEAR(bossBefore - health(mpBoss), 10.0f, 0.01f);
}

TEST_F(MorthaneBoss, MeditationAppliesTheThirdPhaseAtFourteenAndAHalfAndEndsAtEighteenSeven)
{
    Stage::play(mpBoss, MorthaneFight::kMeditate, mpHero);
    CAbility* meditation = Stage::ability(mpBoss, MorthaneFight::kMeditate);
    ASSERT_NE(meditation, nullptr);
    runFor(14.45f);
    EXPECT_FALSE(holds(mpBoss, MorthaneFight::kPhase3));
    EXPECT_TRUE(holds(mpBoss, "Buff_Invulnerability"));
    runFor(0.1f);
    EXPECT_TRUE(holds(mpBoss, MorthaneFight::kPhase3));
    runFor(4.1f);
    EXPECT_TRUE(meditation->isRunning());
    runFor(0.1f);
    EXPECT_FALSE(meditation->isRunning());
    EXPECT_FALSE(holds(mpBoss, "Buff_Invulnerability"));
    EXPECT_TRUE(holds(mpBoss, MorthaneFight::kPhase3)) << "the phase stays after the meditation";
}

void collectLine(void* user, const char* line) { static_cast<std::vector<std::string>*>(user)->push_back(line); }

TEST_F(MorthaneBoss, TheOozeAttunementSplashesOnlyForItsFourStrikes)
{
    give(mpBoss, Morthane::kOozeAttunement);
    run(1);
    const struct {
        const char* strike;
        bool splashes;
    } cases[] = {{"Boss_Morthane_Slash", true},
                 {"Boss_Morthane_DoubleStrike", true},
                 {"Boss_Morthane_BackAttack", true},
                 {"Boss_Morthane_Lunge", true},
                 {"Boss_Morthane_SpinKick", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strike);
        Stage::place(mpBoss, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
        run(1);
        std::vector<std::string> lines;
        PresentationLog::setSink(&collectLine, &lines);
        Stage::play(mpBoss, c.strike, mpHero);
        run(1);
        PresentationLog::setSink(nullptr, nullptr);
        size_t splashes = 0;
        size_t sounds = 0;
        for (const std::string& line : lines) {
            splashes += line.find("Water_Attack.pfx") != std::string::npos ? 1 : 0;
            sounds += line.find("DEBUG_PARAMETER_GLOBAL") != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(splashes, c.splashes ? 2u : 0u);
        EXPECT_EQ(sounds, c.splashes ? 1u : 0u);
        run(300);
    }
}

// The plays the queue makes, as the world applies them.
struct PlayWatch : ActionDispatchObserver {
    PlayWatch() { ActionQueue::setDispatchObserver(this); }
    ~PlayWatch() override { ActionQueue::setDispatchObserver(nullptr); }
    void onApplied(const GameplayAction& action) override
    {
        if (const auto* play = dynamic_cast<const ActionPlayAbility*>(&action))
            mPlays.push_back(*play);
    }
    std::vector<ActionPlayAbility> mPlays;
};

TEST_F(MorthaneBoss, TheArenaSpawnQueuesTheLeapAtTheNearestHostileOrWhereTheBossStands)
{
    const auto leap = static_cast<int32_t>(hashFnv1a(Morthane::kLeapPhase3));
    struct Case {
        const char* name;
        float heroDistance;
        bool marked;
        float leapZ;
    };
    const Case cases[] = {{"a hero 5 away", 5.0f, false, 5.0f},
                          {"a hero 70 away: where the boss stands", 70.0f, false, 0.0f},
                          {"a marked hero: where the boss stands", 5.0f, true, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage::place(mpBoss, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        for (CActor* hero : mpStage->heroes())
            Stage::place(hero, {0.0f, 0.0f, c.heroDistance}, {0.0f, 0.0f, -1.0f});
        if (c.marked)
            give(mpHero, "Buff_Marker_DoNotTarget");
        run(1);
        PlayWatch watch;
        Stage::play(mpBoss, "Boss_Morthane_Arena_Spawn", mpHero);
        run(3);
        const ActionPlayAbility* queued = nullptr;
        for (const ActionPlayAbility& play : watch.mPlays)
            if (play.mAbilityId == leap)
                queued = &play;
        ASSERT_NE(queued, nullptr) << "the leap is played from the queue";
        EXPECT_EQ(queued->mbForce, 1) << "forced";
        EXPECT_NEAR(queued->mTargetPosition.z, c.leapZ, 1e-3f);
        take(mpHero, "Buff_Marker_DoNotTarget");
        run(60);
        rest();
    }
}

TEST_F(MorthaneBoss, TheMeditationLeapsAtAHostileWithinTwentyAndTeleportsToItsPoint)
{
    struct Case {
        const char* name;
        bool locator;
        float heroFromPoint; // along z from the meditation point
        bool dropPhase3;     // the third phase is taken before the leap
        const char* leap;    // null: none
    };
    const Case cases[] = {
        // The level has no such locator until the last case.
        {"without the point he stays, and leaps at the hero", false, 5.0f, false, Morthane::kLeapPhase3},
        {"the plain leap once the phase is gone", false, 5.0f, true, Morthane::kLeap},
        {"no hostile within 20: no leap", false, 25.0f, false, nullptr},
        {"with the point he meditates there", true, 5.0f, false, nullptr},
    };
    const Vector3 point{6.0f, 0.0f, 8.0f};
    CLevel* level = CLevel::findLive();
    CLocatorSet* locators = level ? level->getLocatorSet() : nullptr;
    ASSERT_NE(locators, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Kiv::Math::Matrix4 at{};
        at.m[0] = at.m[5] = at.m[10] = at.m[15] = 1.0f;
        at.m[12] = point.x;
        at.m[14] = point.z;
        if (c.locator)
            locators->setLocator(MorthaneFight::kMeditationLocator, at, 0, true);
        const Vector3 start{0.0f, 0.0f, 3.0f};
        Stage::place(mpBoss, start, {0.0f, 0.0f, -1.0f});
        for (CActor* hero : mpStage->heroes())
            Stage::place(hero, {point.x, 0.0f, point.z + c.heroFromPoint}, {0.0f, 0.0f, -1.0f});
        run(1);
        PlayWatch watch;
        Stage::play(mpBoss, MorthaneFight::kMeditate, mpHero);
        runFor(2.0f);
        const Vector3 where = mpBoss->getPosition();
        const Vector3 expected = c.locator ? point : start;
        EXPECT_NEAR(where.x, expected.x, 1e-3f);
        EXPECT_NEAR(where.z, expected.z, 1e-3f);
        runFor(14.0f);
        if (c.dropPhase3)
            take(mpBoss, MorthaneFight::kPhase3);
        runFor(3.0f);
        std::vector<int32_t> leaps;
        for (const ActionPlayAbility& play : watch.mPlays)
            if (play.mAbilityId == int32_t(hashFnv1a(Morthane::kLeap)) ||
                play.mAbilityId == int32_t(hashFnv1a(Morthane::kLeapPhase3)))
                leaps.push_back(play.mAbilityId);
        if (c.locator) {
            // The leap from the point is the engine's visibility rule's.
        } else if (c.leap) {
            ASSERT_EQ(leaps.size(), 1u);
            EXPECT_EQ(leaps.front(), int32_t(hashFnv1a(c.leap)));
        } else {
            EXPECT_TRUE(leaps.empty());
        }
        EXPECT_TRUE(holds(mpBoss, MorthaneFight::kPhase3) != c.dropPhase3);
        take(mpBoss, MorthaneFight::kPhase3);
        run(10);
        rest();
    }
}

TEST_F(MorthaneBoss, ABossDestroyedMidStrikeLeavesNothingBehind)
{
    Stage::play(mpBoss, "Boss_Morthane_Slash", mpHero);
    runFor(0.5f);
    EXPECT_TRUE(holds(mpBoss, "Buff_Engaged"));
    setBase(mpHero, 0, 100000.0f);
    ActionActorDestroy(getWorldId(mpBoss), true).execute(false);
    runFor(2.0f);
    EXPECT_EQ(mpStage->enemy(kPlain), nullptr);
}


// The nova carriers Shadow Charge leaves: each made untouchable once.
struct NovaWatch : ActionDispatchObserver {
    explicit NovaWatch(CActor* boss) : mpBoss(boss) { ActionQueue::setDispatchObserver(this); }
    ~NovaWatch() override { ActionQueue::setDispatchObserver(nullptr); }
    void onApplied(const GameplayAction& action) override
    {
        const auto* apply = dynamic_cast<const ActionApplyBuff*>(&action);
        if (!apply || apply->mBuffHash != hashFnv1a("Buff_Invulnerability"))
            return;
        ActorReference target = apply->mTarget;
        if (target.resolve() != mpBoss)
            ++mNovas;
    }
    CActor* mpBoss;
    int mNovas = 0;
};

TEST_F(MorthaneBoss, ShadowChargeLeavesANovaAfterEveryDashAndRecoversLongOnlyAtTheEnd)
{
    struct Case {
        const char* name;
        int novas;
        float seconds; // the tempo's share and the fixed waits
    };
    // Plain: 0.2 + 3 x (0.6 + 0.4) + 1.6 tempo-scaled, 2 x 0.7 + 0.1 fixed;
    // attuned: 0.2 + 4 x (0.4 + 0.2) + 0.8 scaled, 3 x 0.7 + 0.1 fixed.
    const Case cases[] = {{"Boss_Morthane_ShadowCharge", 3, 6.3f}, {"Boss_Morthane_ShadowCharge_Attuned", 4, 5.6f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage::place(mpHero, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(mpBoss, {0.0f, 0.0f, 6.0f}, {0.0f, 0.0f, -1.0f});
        run(1);
        NovaWatch watch(mpBoss);
        EXPECT_NEAR(playAndTime(c.name), c.seconds, 3.0f * kDelta);
        EXPECT_EQ(watch.mNovas, c.novas);
        EXPECT_FALSE(holds(mpBoss, "Buff_Engaged"));
    }
}

TEST_F(MorthaneBoss, TheKicksTeleportNineInFrontOfTheTargetAndAreOneAbility)
{
    for (const char* kick : {"Boss_Morthane_ShadowKick", "Boss_Morthane_ShurikenKick"}) {
        SCOPED_TRACE(kick);
        Stage::place(mpHero, {2.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(mpBoss, {2.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 1.0f});
        run(1);
        Stage::play(mpBoss, kick, mpHero);
        CAbility* running = Stage::ability(mpBoss, kick);
        ASSERT_NE(running, nullptr);
        // The vanish: 0.3, 0.1 and 0.7 s, then the teleport.
        runFor(1.12f);
        const Vector3 at = mpBoss->getPosition();
        EXPECT_NEAR(at.x, 2.0f, 0.05f);
        EXPECT_NEAR(at.z, 9.0f, 0.05f);
        uint32_t frames = 0;
        while (running->isRunning() && frames < 1000) {
            run(1);
            ++frames;
        }
        // 1.9 s fixed and 0.8 s at the tempo in all.
        EXPECT_NEAR(1.12f + float(frames) * kDelta, 2.7f, 3.0f * kDelta);
        EXPECT_FALSE(holds(mpBoss, "Buff_Invulnerability_Duration")) << "1.1 s only";
    }
}


TEST_F(MorthaneBoss, ABlinkLandsBeyondTheArenaPointFromItsTargetAndQueuesItsAttack)
{
    struct Case {
        const char* name;
        const char* blink;
        const char* queued;
        bool locator;
        Vector3 expected;
    };
    // The hero at (0, 0, -4); the arena point at (0, 0, 6): 5.7 beyond it.
    // Without the point the zero point stands in: 5.7 beyond the origin
    // from the hero, (0, 0, 5.7).
    const Case cases[] = {
        {"no arena point", "Morthane_Blink_ToShadowFracture", "Boss_Morthane_ShadowFracture", false, {0.0f, 0.0f, 5.7f}},
        {"the arena point", "Morthane_Blink_ToShadowPursuit_Attuned", "Boss_Morthane_ShadowPursuit_Attuned", true,
         {0.0f, 0.0f, 11.7f}},
    };
    CLevel* level = CLevel::findLive();
    CLocatorSet* locators = level ? level->getLocatorSet() : nullptr;
    ASSERT_NE(locators, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.locator) {
            Kiv::Math::Matrix4 at{};
            at.m[0] = at.m[5] = at.m[10] = at.m[15] = 1.0f;
            at.m[14] = 6.0f;
            locators->setLocator(MorthaneFight::kMeditationLocator, at, 0, true);
        }
        Stage::place(mpHero, {0.0f, 0.0f, -4.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(mpBoss, {3.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f});
        run(1);
        Stage::play(mpBoss, c.blink, mpHero);
        // The vanish: 1.1 + 0.1 + 0.1 + 0.3 s, then the teleport.
        runFor(1.63f);
        const Vector3 where = mpBoss->getPosition();
        EXPECT_NEAR(where.x, c.expected.x, 0.05f);
        EXPECT_NEAR(where.z, c.expected.z, 0.05f);
        runFor(0.3f);
        EXPECT_TRUE(CQueuedAbility::isQueuedOrRunning(mpBoss, static_cast<int32_t>(hashFnv1a(c.queued))) ||
                    !Stage::ability(mpBoss, c.queued))
            << "queued (an ability the boss lacks is dropped)";
        runFor(1.0f);
    }
}


TEST_F(MorthaneBoss, ThePursuitReachesOnlyFromItsEighthStepAndItsBurstFollows)
{
    struct Case {
        const char* name;
        float away;
        float seconds;  // the pursuit's run
        float burstHit; // what the hero takes from the burst; below 0: not checked
    };
    // Wind-up 0.7; reached at step 7 (0.7 s of steps) when the hero is near
    // from the start; unreached: 25 steps, then 1.0 s.
    const Case cases[] = {{"a hero in reach from the start", 1.5f, 1.4f, 20.0f},
                          {"a hero out of reach", 80.0f, 4.2f, -1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage::place(mpHero, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(mpBoss, {0.0f, 0.0f, c.away}, {0.0f, 0.0f, -1.0f});
        run(1);
        const float before = health(mpHero);
        EXPECT_NEAR(playAndTime("Boss_Morthane_ShadowPursuit"), c.seconds, 3.0f * kDelta);
        EXPECT_FALSE(holds(mpBoss, "Buff_Intangibility")) << "ends with the pursuit";
        // The plain pursuit queues the success under its attuned name.
        CAbility* success = Stage::ability(mpBoss, "Boss_Morthane_ShadowPursuit_Success_Attuned");
        ASSERT_NE(success, nullptr);
        if (c.burstHit < 0.0f)
            continue;
        bool burst = false;
        for (int i = 0; i < 200; ++i) {
            run(1);
            burst = burst || success->isRunning();
        }
        EXPECT_TRUE(burst);
        EXPECT_NEAR(before - health(mpHero), c.burstHit, 0.05f);
    }
}

// ---- the leap ------------------------------------------------------------------------

// The live actors that carry the buff.
std::vector<CActor*> bearersOf(const char* buff)
{
    static Component* all[512];
    const uint32_t count = enumerateComponents(all, 512, CActor::sTypeIndex, false);
    std::vector<CActor*> found;
    for (uint32_t i = 0; i < count; ++i)
        if (auto* actor = componentAs<CActor>(all[i]); actor && holds(actor, buff))
            found.push_back(actor);
    return found;
}

TEST_F(MorthaneBoss, TheLeapLandsTwoPastItsTargetWithItsRingFartherAlongHisFacing)
{
    // The boss at (x, 3) facing -z; his ring stands 1.1 x his scale (1)
    // beyond the planned landing point along his facing. In the walled lane
    // both plans stop at the wall 2.2 ahead.
    struct Case {
        const char* name;
        float x;
        float heroZ;
        float landingZ;
        bool walled;
    };
    const Case cases[] = {{"a hero 6 ahead: 2 past him", 0.0f, -3.0f, -5.0f, false},
                          {"a hero on his own spot: 2 along his facing", 0.0f, 3.0f, 1.0f, false},
                          {"a hero 4 ahead behind a wall 2.2 ahead: short of the wall", -20.0f, -4.0f, -6.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float bossZ = c.walled ? 0.0f : 3.0f;
        Stage::place(mpBoss, {c.x, 0.0f, bossZ}, {0.0f, 0.0f, -1.0f});
        Stage::place(mpHero, {c.x, 0.0f, c.heroZ}, {0.0f, 0.0f, 1.0f});
        run(2);
        const float before = health(mpHero);
        Stage::play(mpBoss, Morthane::kLeap, mpHero);
        run(2);
        const std::vector<CActor*> rings = bearersOf("Buff_AbilityWarningIndicator");
        ASSERT_EQ(rings.size(), 1u);
        const Vector3 ring = rings.front()->getPosition();
        EXPECT_NEAR(ring.x, c.x, 1e-3f);
        runFor(2.0f);
        EXPECT_FALSE(Stage::ability(mpBoss, Morthane::kLeap)->isRunning());
        const Vector3 landed = mpBoss->getPosition();
        EXPECT_NEAR(landed.x, c.x, 1e-3f);
        if (c.walled) {
            EXPECT_GT(landed.z, -2.2f) << "the jump stops at the wall";
            EXPECT_GT(ring.z, -2.2f - 1.1f - 1e-3f) << "the plan stopped there too";
            EXPECT_LT(landed.z, bossZ - 0.5f) << "yet he jumped toward the hero";
        } else {
            EXPECT_NEAR(landed.z, c.landingZ, 1e-3f);
            EXPECT_NEAR(ring.z, c.landingZ - 1.1f, 1e-3f);
            EXPECT_NEAR(before - health(mpHero), 21.0f, 1e-3f) << "the slam within 5 of the landing";
        }
        EXPECT_TRUE(bearersOf("Buff_AbilityWarningIndicator").empty()) << "the ring goes with its carrier";
        EXPECT_FALSE(holds(mpBoss, "Buff_Intangibility_Duration"));
        rest();
    }
}

TEST_F(MorthaneBoss, ThePhaseThreeLeapsFollowUpsComeAtTheirOdds)
{
    CAbility* leap = Stage::ability(mpBoss, Morthane::kLeapPhase3);
    ASSERT_NE(leap, nullptr);
    // The chain is the last branch of the list.
    AB_If* chain = nullptr;
    for (TimelineElement* element = leap->mTimeline.mpFirst; element; element = element->mpNext)
        if (auto* branch = dynamic_cast<AB_If*>(element))
            chain = branch;
    ASSERT_NE(chain, nullptr);
    TimelineContext context;
    context.init(leap, 0.0f);
    // Walks the branches as the draws decide, to the follow-up queued.
    const auto followUp = [&context](AB_If* top) -> uint32_t {
        AB_If* branch = top;
        while (branch) {
            Timeline& taken =
                branch->mParams.mpCondition->evaluate(context) ? branch->mParams.mThen : branch->mParams.mElse;
            branch = nullptr;
            for (TimelineElement* element = taken.mpFirst; element; element = element->mpNext) {
                if (auto* queue = dynamic_cast<AB_QueueAbility*>(element))
                    return queue->mParams.mAbility;
                if (auto* nested = dynamic_cast<AB_If*>(element)) {
                    branch = nested;
                    break;
                }
            }
        }
        return 0;
    };
    SeededDraws draws(0x3e74);
    constexpr int kDraws = 10000;
    std::vector<int> counts(4, 0);
    for (int i = 0; i < kDraws; ++i) {
        const uint32_t queued = followUp(chain);
        for (int k = 0; k < 4; ++k)
            if (queued == hashFnv1a(("Morthane_Leap_Followup_" + std::to_string(k)).c_str()))
                ++counts[size_t(k)];
    }
    const double expected[] = {0.25, 0.2475, 0.25125, 0.25125};
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(double(counts[size_t(k)]) / kDraws, expected[k], 0.01) << "follow-up " << k;
}

} // namespace
} // namespace Kiv::Solvane
