// Tazlo and Wendolvast on the enemy stage, as the game builds them: the
// persistent buffs' seven standing buffs, the friend-dead bonus, the deaths
// held for the teleport-out marker, each attack's length at two attack
// tempos, the swings', finisher's, slide's and chase hit's damage, the
// chase that never reaches anyone, the leap to the locator side, a killed
// boss's death ended by the marker, the minigun's mark on an ally it hits,
// the different draws of two shots of one volley, and the rocket that stuns
// a boss of its own team and flies through any other ally.
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_TandW.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Tazlo.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Wendolvast.h"
#include "Common/Statics/BossActors.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Helpers/DamageHelpers.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/LevelEar.h"
#include "Common/Tests/StageActorSteps.h"
#include "KivBase/Arena/LinearArena.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionActorDestroy.h"
#include "KivGameplay/Common/Actions/ActionActorDie.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionModifyAttribute.h"
#include "KivGameplay/Common/Actions/ActionPlayAbility.h"
#include "KivGameplay/Client/Presentation/PresentationLog.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/EnemyStage.h"
#include "Testing/TimeHooks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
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
using Testing::StageSteps::health;
using Kiv::Math::Vector3;

constexpr float kDelta = 0.01f;
constexpr const char* kStandingBuffs[] = {"Buff_ActorScaling_HealthCalculator", "Buff_Standard_HitReaction",
                                          "Buff_Phase1_TWFight", "Buff_Boss",
                                          "Buff_Currency_GrantOnDeath", "Buff_EnemyActor"};

StageOptions bossStage()
{
    StageOptions options;
    options.mAbilities = {"Tazlo_Attack",
                          "Tazlo_Attack_Enraged",
                          "Tazlo_AttackFinisher",
                          "Tazlo_AttackFinisher_Enraged",
                          "Tazlo_PowerSlide_Attack",
                          "Tazlo_PowerSlide_Attack_Enraged",
                          "Tazlo_Chase",
                          "Tazlo_Chase_Enraged",
                          "Tazlo_ChaseHit",
                          "Tazlo_ChaseHit_Enraged",
                          "Boss_Tazlo_OilSpill",
                          "Boss_Tazlo_Death",
                          "Boss_Tazlo_Hit_Reaction",
                          "Boss_Wendolvast_Death",
                          "Wendolvast_PowerBounce_Attack",
                          "Wendolvast_PowerBounce_Attack_Enraged",
                          "Boss_Wendolvast_Minigun",
                          "Boss_Wendolvast_Minigun_Spread",
                          "Boss_Wendolvast_Airburst_Skill",
                          "Boss_Wendolvast_FireBarrage",
                          "Boss_Wendolvast_BigShot"};
    options.mBuffs = {Tazlo::kPersistent,
                      Tazlo::kFriendDead,
                      "Buff_Boss_Tazlo_Hit_Reaction",
                      "Buff_Tazlo_Trigger_Damage",
                      Wendolvast::kPersistent,
                      Wendolvast::kFriendDead,
                      Wendolvast::kTriggerDamage,
                      "Buff_Boss_HitReaction_Tazlo",
                      "Buff_Boss_HitReaction_Wendolvast",
                      "Buff_Boss_TW_FriendDead",
                      "Buff_Boss_TW_HardMode",
                      "Buff_Phase3_TWFight",
                      "Buff_Increase_AttackSpeed",
                      "Buff_Engaged",
                      "Buff_SelfSpeed",
                      "Buff_IncreaseStance",
                      "Buff_BossFacing_Stun",
                      "Buff_Marker_DoNotTarget",
                      "Buff_Boss_Narrative_TeleportOut",
                      "Buff_Intangibility",
                      "Buff_HidePlaque",
                      "Buff_DestroyBearerOnEnd",
                      "Buff_AreaEffect_PreSpawn",
                      "Buff_AOE_Oil_Zone_Default",
                      "Buff_AOE_Flame_Strike_Tazlo",
                      "Buff_AbilityWarningIndicator",
                      "Buff_AbilityWarningIndicator_Line",
                      "Buff_AbilityWarningIndicator_Cone60",
                      "Buff_AbilityWarningIndicator_Cone120",
                      "Buff_AbilityWarningIndicator_Cone150"};
    for (const char* name : kStandingBuffs)
        options.mBuffs.push_back(name);
    options.mbMovable = true;
    options.mbShippedProps = true;
    options.mShippedDocuments = {"build://Definitions/Effects/Flame.def", "build://Definitions/Effects/Fluids.def",
                                 "build://Definitions/Enemies/Movers.def"};
    options.mbShippedDocumentsFirst = true;
    return options;
}

CBuff* instance(CActor* actor, const char* buff)
{
    CBuffSet* set = actor ? findBuffSet(actor) : nullptr;
    const uint64_t id = set ? set->getNetId(hashFnv1a(buff)) : 0;
    return id ? set->findByNetId(id) : nullptr;
}

bool holds(CActor* actor, const char* buff) { return instance(actor, buff) != nullptr; }

class TazloWendolvastKit : public ::testing::Test {
protected:
    TazloWendolvastKit() : mTimebase(1, 1, true)
    {
        registerStartupTypes();
        setServer(true);
        setClient(true);
        mpStage = std::make_unique<Stage>(bossStage());
    }
    ~TazloWendolvastKit() override
    {
        mpStage.reset();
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
        setBase(mpBoss, 1, 100000.0f);
        setBase(mpBoss, 0, 100000.0f);
        // The other fighters out of the way, 25 behind the hero's front.
        for (uint32_t tier = kNonElite; tier < kTierCount; ++tier)
            Stage::place(mpStage->enemy(tier), {-6.0f + 3.0f * float(tier), 0.0f, 25.0f}, {0.0f, 0.0f, -1.0f});
        faceHero(3.0f);
    }
    // The hero at the origin, the boss the distance in front of it, facing
    // it.
    void faceHero(float distance)
    {
        Stage::place(mpHero, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(mpBoss, {0.0f, 0.0f, distance}, {0.0f, 0.0f, -1.0f});
        run(2);
    }
    void run(uint32_t frames)
    {
        for (uint32_t i = 0; i < frames; ++i)
            mpStage->frame(kDelta);
    }
    void runFor(float seconds) { run(uint32_t(std::lround(seconds / kDelta))); }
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

TEST_F(TazloWendolvastKit, ThePersistentBuffsHoldTheirSevenBuffsOnceWhileTheyLast)
{
    struct Case {
        const char* persistent;
        const char* hitReaction;
        int32_t firstHealthInteger;
    };
    const Case cases[] = {{Tazlo::kPersistent, "Buff_Boss_HitReaction_Tazlo", 0},
                          {Wendolvast::kPersistent, "Buff_Boss_HitReaction_Wendolvast", 70}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.persistent);
        give(mpBoss, c.persistent);
        run(1);
        give(mpBoss, c.persistent);
        run(1);
        for (const char* name : kStandingBuffs)
            EXPECT_TRUE(holds(mpBoss, name)) << name;
        EXPECT_TRUE(holds(mpBoss, c.hitReaction));
        // A second application neither applies nor removes them again.
        const CBuff* health = instance(mpBoss, "Buff_ActorScaling_HealthCalculator");
        ASSERT_NE(health, nullptr);
        EXPECT_EQ(health->getStackCount(), 1u);
        EXPECT_EQ(health->getIntParam1(), c.firstHealthInteger);
        EXPECT_EQ(health->getIntParam2(), 0);
        take(mpBoss, c.persistent);
        run(1);
        for (const char* name : kStandingBuffs)
            EXPECT_FALSE(holds(mpBoss, name)) << name;
        EXPECT_FALSE(holds(mpBoss, c.hitReaction));
    }
}

TEST_F(TazloWendolvastKit, TheFriendDeadBuffsGiveTheFightsBonusOnce)
{
    for (const char* friendDead : {Tazlo::kFriendDead, Wendolvast::kFriendDead}) {
        SCOPED_TRACE(friendDead);
        give(mpBoss, friendDead);
        run(1);
        EXPECT_TRUE(holds(mpBoss, "Buff_Boss_TW_FriendDead"));
        // The bonus lives by its own definition.
        take(mpBoss, friendDead);
        run(1);
        EXPECT_TRUE(holds(mpBoss, "Buff_Boss_TW_FriendDead"));
        take(mpBoss, "Buff_Boss_TW_FriendDead");
        run(1);
    }
}

TEST_F(TazloWendolvastKit, DeathsWaitForTheTeleportOutMarkerThenSinkAndGo)
{
    struct Case {
        const char* death;
        uint32_t tier;
        uint32_t died; // what the two-boss room's encounter waits for
    };
    const Case cases[] = {{"Boss_Tazlo_Death", kPlain, TandWEncounter::kTazloDied},
                          {"Boss_Wendolvast_Death", kNonElite, TandWEncounter::kWendolvastDied}};
    for (const Case& c : cases) {
        const char* death = c.death;
        SCOPED_TRACE(death);
        mpBoss = mpStage->enemy(c.tier);
        ASSERT_NE(mpBoss, nullptr);
        faceHero(3.0f);
        Kiv::Testing::LevelEar encounter({TandWEncounter::kTazloDied, TandWEncounter::kWendolvastDied});
        ASSERT_TRUE(encounter.ready());
        Stage::play(mpBoss, death, mpHero);
        run(1);
        EXPECT_EQ(encounter.mHeard, std::vector<uint32_t>{c.died}) << "the encounter hears the death";
        EXPECT_TRUE(holds(mpBoss, "Buff_Intangibility"));
        EXPECT_TRUE(holds(mpBoss, "Buff_HidePlaque"));
        runFor(10.0f);
        ASSERT_NE(mpStage->enemy(c.tier), nullptr) << "nothing passes the wait without the marker";
        give(mpBoss, Tazlo::kTeleportOut);
        runFor(2.9f);
        ASSERT_NE(mpStage->enemy(c.tier), nullptr);
        runFor(0.2f);
        EXPECT_EQ(mpStage->enemy(c.tier), nullptr);
    }
}

// The end scene gives the teleport-out marker to bosses the heroes have
// killed: a dead boss takes it, and its death ends as a living one's does.
TEST_F(TazloWendolvastKit, AKilledBossTakesTheTeleportOutMarkerAndItsDeathEnds)
{
    struct Case {
        const char* death;
        uint32_t tier;
    };
    const Case cases[] = {{"Boss_Tazlo_Death", kPlain}, {"Boss_Wendolvast_Death", kNonElite}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.death);
        mpBoss = mpStage->enemy(c.tier);
        ASSERT_NE(mpBoss, nullptr);
        faceHero(3.0f);
        DamageHit blow;
        blow.mpAttacker = mpHero;
        blow.mpVictim = mpBoss;
        blow.mValue = health(mpBoss) + 10.0f;
        dealDamage(blow);
        run(1);
        if (!(getWorldFlags(mpBoss) & kActorFlagDead))
            ActionActorDie(ActorReference(mpBoss), ActorReference(mpHero), 0, {}, 0.0f).execute(false);
        ASSERT_TRUE(getWorldFlags(mpBoss) & kActorFlagDead);
        // As the game's death path does: the boss's abilities cancelled,
        // the record's death ability forced on the dead body.
        if (auto* set = findChild<CAbilitySet>(mpBoss))
            set->cancelAll(nullptr, true);
        ActionPlayAbility play(ActorReference(mpBoss), int32_t(hashFnv1a(c.death)));
        play.mbForce = 1;
        play.execute(false);
        const CAbility* death = Stage::ability(mpBoss, c.death);
        ASSERT_NE(death, nullptr);
        EXPECT_TRUE(death->isRunning()) << "a dead boss plays its death";
        runFor(10.0f);
        ASSERT_NE(mpStage->enemy(c.tier), nullptr) << "held at its loop without the marker";
        give(mpBoss, Tazlo::kTeleportOut);
        run(1);
        EXPECT_TRUE(holds(mpBoss, Tazlo::kTeleportOut)) << "taken by the dead";
        runFor(2.9f);
        ASSERT_NE(mpStage->enemy(c.tier), nullptr);
        runFor(0.2f);
        EXPECT_EQ(mpStage->enemy(c.tier), nullptr) << "gone 3.0 s after the effect";
    }
}

TEST_F(TazloWendolvastKit, AttacksLastTheirWaitsAtTwoTempos)
{
    struct Attack {
        const char* name;
        float scaled;
        float flat;
    };
    // With the hero far away nothing is hit and the chase never reaches.
    const Attack attacks[] = {{"Tazlo_AttackFinisher", 1.4f, 0.0f},
                              {"Tazlo_AttackFinisher_Enraged", 1.4f, 0.0f},
                              {"Tazlo_PowerSlide_Attack", 2.7f, 0.0f},
                              {"Tazlo_ChaseHit", 1.4f, 0.1f},
                              {"Boss_Tazlo_OilSpill", 0.0f, 1.95f},
                              {"Boss_Wendolvast_Minigun", 0.0f, 4.0f},
                              {"Boss_Wendolvast_Minigun_Spread", 0.0f, 2.7f},
                              {"Boss_Wendolvast_Airburst_Skill", 0.0f, 4.4f},
                              {"Boss_Wendolvast_FireBarrage", 0.0f, 8.4f},
                              {"Boss_Wendolvast_BigShot", 0.0f, 3.1f},
                              {"Wendolvast_PowerBounce_Attack", 2.7f, 0.0f}};
    for (const int32_t stacks : {0, 2}) {
        SCOPED_TRACE(stacks);
        if (stacks)
            give(mpBoss, "Buff_Increase_AttackSpeed", stacks);
        const float factor = 1.0f - 0.1f * float(stacks);
        for (const Attack& attack : attacks) {
            SCOPED_TRACE(attack.name);
            faceHero(30.0f);
            EXPECT_NEAR(playAndTime(attack.name), attack.flat + attack.scaled * factor, 3.0f * kDelta);
            EXPECT_FALSE(holds(mpBoss, "Buff_Engaged"));
            run(50);
        }
        take(mpBoss, "Buff_Increase_AttackSpeed");
    }
}

TEST_F(TazloWendolvastKit, TheTwoSwingsHitThenTheQueuedFinisherSpins)
{
    // The hero 3 in front: both swings hit in place (4 each), then the
    // finisher queued 1 ahead hits 4 within 5.
    const float before = health(mpHero);
    const float length = playAndTime("Tazlo_Attack");
    EXPECT_NEAR(length, 2.0f, 3.0f * kDelta);
    EXPECT_NEAR(before - health(mpHero), 8.0f, 0.01f);
    EXPECT_NEAR(mpBoss->getPosition().z, 3.0f, 0.05f) << "no lunge with the hero in reach";
    runFor(2.0f);
    EXPECT_NEAR(before - health(mpHero), 12.0f, 0.01f);
}

TEST_F(TazloWendolvastKit, BlowsAroundTheBossHitWithinTheirRadius)
{
    struct Case {
        const char* ability;
        float distance;
        float damage;
    };
    const Case cases[] = {{"Tazlo_AttackFinisher", 4.5f, 4.0f},       {"Tazlo_AttackFinisher", 5.8f, 0.0f},
                          {"Tazlo_AttackFinisher_Enraged", 6.0f, 6.0f}, {"Tazlo_ChaseHit", 5.0f, 5.0f},
                          {"Tazlo_ChaseHit_Enraged", 6.0f, 7.0f},     {"Tazlo_ChaseHit", 6.3f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ability);
        SCOPED_TRACE(c.distance);
        faceHero(c.distance);
        const float before = health(mpHero);
        playAndTime(c.ability);
        EXPECT_NEAR(before - health(mpHero), c.damage, 0.01f);
    }
}

TEST_F(TazloWendolvastKit, TheSlideCoversItsLengthAndHitsOnce)
{
    // The hero 8 ahead in the slide's line.
    faceHero(8.0f);
    const float before = health(mpHero);
    Stage::play(mpBoss, "Tazlo_PowerSlide_Attack", mpHero);
    runFor(0.5f + 0.7f + 0.1f);
    EXPECT_NEAR(mpBoss->getPosition().z, 8.0f - 16.5f, 0.3f);
    runFor(2.0f);
    EXPECT_NEAR(before - health(mpHero), 6.0f, 0.01f);
}

TEST_F(TazloWendolvastKit, AChaseThatNeverReachesAnyoneStandsAtItsEnd)
{
    // 0.9 s of wind-up, 33 steps of 0.1 s, then the 1.2 s stand.
    faceHero(30.0f);
    EXPECT_NEAR(playAndTime("Tazlo_Chase"), 0.9f + 3.3f + 1.2f, 4.0f * kDelta);
    CAbility* chase = Stage::ability(mpBoss, "Tazlo_Chase");
    ASSERT_NE(chase, nullptr);
    // The boss ran toward the hero, re-aiming each step, and stopped before
    // it came within reach (3.0) of it.
    EXPECT_LT(mpBoss->getPosition().z, 25.0f);
    EXPECT_GT(mpBoss->getPosition().z, 3.0f);
}

TEST_F(TazloWendolvastKit, AChaseThatReachesAHeroEndsInTheChaseHit)
{
    faceHero(4.5f);
    const float before = health(mpHero);
    const float length = playAndTime("Tazlo_Chase");
    EXPECT_LT(length, 0.9f + 3.3f);
    runFor(2.0f);
    EXPECT_NEAR(before - health(mpHero), 5.0f, 0.01f);
}

} // namespace
} // namespace Kiv::Solvane

namespace Kiv::Solvane {
namespace {

// The bullets leave from the boss's own body: they neither mark him nor
// burst on him, and reach the hero.
TEST_F(TazloWendolvastKit, TheHardModeMinigunShootsItsTargetAndNotItsShooter)
{
    give(mpBoss, "Buff_Boss_TW_HardMode");
    faceHero(8.0f);
    const float before = health(mpHero);
    Stage::playAtActor(mpBoss, "Boss_Wendolvast_Minigun", mpHero);
    runFor(1.0f);
    EXPECT_FALSE(holds(mpBoss, Wendolvast::kTriggerDamage));
    runFor(3.5f);
    EXPECT_GT(before - health(mpHero), 0.0f);
}

// A bullet into an ally of the boss marks it with the trigger-damage buff
// for 1.0 s and deals it nothing; the bullet ends there, so the hero behind
// the ally takes nothing either.
TEST_F(TazloWendolvastKit, ASameTeamHitMarksTheAllyForASecondAndDealsNothing)
{
    faceHero(8.0f);
    CActor* ally = mpStage->enemy(kNonElite);
    ASSERT_NE(ally, nullptr);
    ASSERT_EQ(ally->mTeam, mpBoss->mTeam);
    Stage::place(ally, {0.0f, 0.0f, 4.0f}, {0.0f, 0.0f, 1.0f});
    run(2);
    const float allyBefore = health(ally);
    const float heroBefore = health(mpHero);
    Stage::playAtActor(mpBoss, "Boss_Wendolvast_Minigun", mpHero);
    CAbility* minigun = Stage::ability(mpBoss, "Boss_Wendolvast_Minigun");
    ASSERT_NE(minigun, nullptr);
    bool marked = false;
    for (int frame = 0; frame < 1000 && minigun->isRunning(); ++frame) {
        run(1);
        marked = marked || holds(ally, Wendolvast::kTriggerDamage);
    }
    EXPECT_TRUE(marked);
    EXPECT_FALSE(holds(ally, Wendolvast::kTriggerDamage)) << "the mark lasts 1.0 s after the last hit";
    EXPECT_FLOAT_EQ(health(ally), allyBefore);
    EXPECT_FLOAT_EQ(health(mpHero), heroBefore);
    EXPECT_FALSE(holds(mpBoss, Wendolvast::kTriggerDamage)) << "the shooter is no ally it hits";
}

// Two shots of one volley (two a volley once friend-dead) draw their seven
// values from seeds of their own: no two shots draw the same.
TEST_F(TazloWendolvastKit, TwoShotsOfOneVolleyDrawDifferentValues)
{
    give(mpBoss, Wendolvast::kFriendDead);
    faceHero(8.0f);
    Stage::playAtActor(mpBoss, "Boss_Wendolvast_Minigun", mpHero);
    std::map<uint64_t, Wendolvast::Callbacks::MinigunDraws> seen;
    size_t pairs = 0;
    for (int frame = 0; frame < 300; ++frame) {
        run(1);
        Component* shots[256];
        const uint32_t count = enumerateComponents(shots, 256, CShot::sTypeIndex, false);
        std::vector<Wendolvast::Callbacks::MinigunDraws> fresh;
        for (uint32_t i = 0; i < count; ++i) {
            auto* shot = componentAs<CShot>(shots[i]);
            if (!shot || seen.count(getWorldId(shot)))
                continue;
            seen[getWorldId(shot)] = Wendolvast::Callbacks::minigunDraws(shot);
            fresh.push_back(seen[getWorldId(shot)]);
        }
        for (size_t a = 0; a < fresh.size(); ++a)
            for (size_t b = a + 1; b < fresh.size(); ++b) {
                ++pairs;
                for (int k = 0; k < 7; ++k)
                    EXPECT_NE(fresh[a].mValues[k], fresh[b].mValues[k]) << "r" << k + 1;
            }
    }
    EXPECT_GE(pairs, 10u) << "two shots a volley";
    take(mpBoss, Wendolvast::kFriendDead);
    runFor(5.0f);
}

// The plain volleys fire along the boss's facing, with no target to home
// on: the bullets fly straight ahead and hit the hero in front of him.
TEST_F(TazloWendolvastKit, ThePlainMinigunsBulletsFlyAlongTheFacingAndHit)
{
    faceHero(8.0f);
    const float before = health(mpHero);
    Stage::playAtActor(mpBoss, "Boss_Wendolvast_Minigun", mpHero);
    runFor(4.5f);
    EXPECT_GT(before - health(mpHero), 0.0f);
    EXPECT_FALSE(holds(mpBoss, Wendolvast::kTriggerDamage));
}

} // namespace
} // namespace Kiv::Solvane

namespace Kiv::Solvane {
namespace {

// The timelines' skeletons as built on the boss: their element counts (the
// chase: 17 of wind-up, one per step, 3 of ending; the fire barrage: 8 of
// opening, ten volleys of 5 with 4 in the ninth, 4 of closing; the
// minigun: 14 of opening, two per volley, 4 of closing).
TEST_F(TazloWendolvastKit, TimelinesHaveTheirSkeletons)
{
    struct Case {
        const char* ability;
        uint32_t elements;
    };
    const Case cases[] = {{"Boss_Tazlo_Death", 18},
                          {"Boss_Wendolvast_Death", 18},
                          {"Wendolvast_PowerBounce_Attack", 24},
                          {"Wendolvast_PowerBounce_Attack_Enraged", 24},
                          {"Boss_Wendolvast_Airburst_Skill", 15},
                          {"Boss_Wendolvast_FireBarrage", 61},
                          {"Boss_Wendolvast_BigShot", 22},
                          {"Tazlo_Chase", 17 + 33 + 3},
                          {"Tazlo_Chase_Enraged", 17 + 43 + 3},
                          {"Boss_Wendolvast_Minigun", 14 + 2 * 30 + 4},
                          {"Boss_Wendolvast_Minigun_Spread", 14 + 2 * 17 + 4},
                          {"Boss_Tazlo_Hit_Reaction", 1}};
    for (const Case& c : cases) {
        CAbility* ability = Stage::ability(mpBoss, c.ability);
        ASSERT_NE(ability, nullptr) << c.ability;
        EXPECT_EQ(ability->mTimeline.count(), c.elements) << c.ability;
    }
    // One shell is seven elements, whatever its numbers.
    Kiv::Base::LinearArena arena{&Kiv::Base::LinearArena::growHeap, 16384};
    ScratchArena scope{};
    ScratchArena::open(&scope, &arena);
    {
        const TimelineElementList shell = Wendolvast::fireBarrageShellList(
            2.5f, 0.9f, 0.9f, 0.3f, &Wendolvast::Callbacks::randomPointNearTarget, 1.0f);
        EXPECT_EQ(shell.mCount, 7u);
    }
    ScratchArena::close(&scope);
    arena.reset(false);
}

} // namespace
} // namespace Kiv::Solvane

namespace Kiv::Solvane {
namespace {

void collectLine(void* user, const char* line) { static_cast<std::vector<std::string>*>(user)->push_back(line); }

// Each damage instance on the bearer plays one impact on its chest; two
// hits in one frame, two impacts.
TEST_F(TazloWendolvastKit, TheHitReactionPlaysOneImpactPerHit)
{
    give(mpBoss, "Buff_Boss_Tazlo_Hit_Reaction");
    run(1);
    for (const uint32_t hits : {1u, 2u}) {
        SCOPED_TRACE(hits);
        std::vector<std::string> lines;
        PresentationLog::setSink(&collectLine, &lines);
        for (uint32_t i = 0; i < hits; ++i) {
            DamageHit blow;
            blow.mpAttacker = mpHero;
            blow.mpVictim = mpBoss;
            blow.mValue = 10.0f;
            dealDamage(blow);
        }
        run(1);
        PresentationLog::setSink(nullptr, nullptr);
        size_t impacts = 0;
        for (const std::string& line : lines) {
            const bool impact = line.find("Impact_Hit_Generic.pfx") != std::string::npos;
            impacts += impact && line.find("start") != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(impacts, hits);
        run(100);
    }
}

} // namespace
} // namespace Kiv::Solvane

namespace Kiv::Solvane {
namespace {

// Bad input: the slide's boss destroyed as its shot starts riding (the
// ride ends, the shot deals nothing), and the attacks without a target.
TEST_F(TazloWendolvastKit, ARideWhoseBossIsGoneEndsAndAttacksWithoutATargetRun)
{
    faceHero(12.0f);
    const float before = health(mpHero);
    Stage::play(mpBoss, "Tazlo_PowerSlide_Attack", mpHero);
    runFor(0.52f);
    ActionActorDestroy(getWorldId(mpBoss), true).execute(false);
    runFor(2.0f);
    EXPECT_EQ(mpStage->enemy(kPlain), nullptr);
    EXPECT_FLOAT_EQ(health(mpHero), before);

    mpBoss = mpStage->enemy(kNonElite);
    ASSERT_NE(mpBoss, nullptr);
    faceHero(3.0f);
    for (const char* ability : {"Tazlo_Chase", "Boss_Tazlo_OilSpill", "Wendolvast_PowerBounce_Attack",
                                "Boss_Wendolvast_FireBarrage", "Boss_Wendolvast_Minigun_Spread"}) {
        SCOPED_TRACE(ability);
        Stage::play(mpBoss, ability, nullptr);
        runFor(9.0f);
        EXPECT_FALSE(holds(mpBoss, "Buff_Engaged")) << "it ran to its end";
    }
}

} // namespace
} // namespace Kiv::Solvane

namespace Kiv::Solvane {
namespace {

// The same stage with the shipped boss records loaded too, so that a
// fighter can stand as a boss by its definition's tag.
class TazloWendolvastKitWithRecords : public TazloWendolvastKit {
protected:
    TazloWendolvastKitWithRecords()
    {
        StageOptions options = bossStage();
        options.mShippedDocuments.push_back("build://Definitions/Enemies/Bosses.def");
        mpStage.reset();
        mpStage = std::make_unique<Stage>(options);
    }
};

// The airburst's rocket against actors of its own team: a boss in its path
// stops it and is stunned for 5.0 s and the burst deals nothing; an ally
// that is no boss is flown through, and the rocket hits the hero behind.
TEST_F(TazloWendolvastKitWithRecords, TheRocketStunsASameTeamBossAndFliesThroughAnyOtherAlly)
{
    CActor* wendolvast = mpStage->enemy(kNonElite);
    CActor* ally = mpStage->enemy(kPlain);
    ASSERT_NE(wendolvast, nullptr);
    ASSERT_NE(ally, nullptr);
    ASSERT_EQ(ally->mTeam, wendolvast->mTeam);
    const struct {
        const char* mpName;
        uint32_t mDefinition;
        bool mbBoss;
    } cases[] = {{"a boss", hashFnv1a(BossActors::kTazlo), true}, {"an ally that is no boss", 0u, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mpName);
        const uint32_t definition = ally->mDefinitionId;
        if (c.mDefinition)
            ally->mDefinitionId = c.mDefinition;
        mpBoss = wendolvast;
        faceHero(8.0f);
        Stage::place(ally, {0.0f, 0.0f, 4.0f}, {0.0f, 0.0f, 1.0f});
        run(2);
        const float allyBefore = health(ally);
        const float heroBefore = health(mpHero);
        Stage::playAtActor(wendolvast, "Boss_Wendolvast_Airburst_Skill", mpHero);
        bool stunned = false;
        for (int frame = 0; frame < 320; ++frame) {
            run(1);
            stunned = stunned || holds(ally, "Buff_BossFacing_Stun");
        }
        EXPECT_EQ(stunned, c.mbBoss);
        EXPECT_FLOAT_EQ(health(ally), allyBefore);
        if (c.mbBoss)
            EXPECT_FLOAT_EQ(health(mpHero), heroBefore) << "the burst on the boss deals nothing";
        else
            EXPECT_LT(health(mpHero), heroBefore) << "the rocket reaches the hero";
        runFor(6.0f);
        ally->mDefinitionId = definition;
        Stage::place(ally, {-6.0f, 0.0f, 25.0f}, {0.0f, 0.0f, -1.0f});
    }
}

} // namespace
} // namespace Kiv::Solvane
