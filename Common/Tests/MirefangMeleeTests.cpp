// Mirefang's whirlwind, double bite, pummel and foot slam on the enemy
// stage, as the game builds them: the fanned warnings and their order, the
// lunge cut at a wall, the hits' damage and reach in both modes, his own
// allies spared only by the encounter's switch, and the waits and warnings
// at the attack tempos. The stage's fighters carry no impact locators, so
// the ground pounds centre on the boss himself.
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Mirefang.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/AppliedBuffs.h"
#include "Common/Tests/StageActorSteps.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/EnemyStage.h"
#include "Testing/TimeHooks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace Kiv::Solvane {
namespace {

using namespace Kiv::Gameplay;
using namespace Kiv::Testing::EnemyStage;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;
using Testing::StageSteps::give;
using Testing::StageSteps::health;
using Testing::StageSteps::setBase;
using Testing::StageSteps::take;

constexpr float kDelta = 0.01f;
constexpr float kPi = 3.14159265f;
// A wall across the lane at x = 10, its near face 1.5 ahead of a boss at
// (10, 0, 0) facing -z.
constexpr float kWallLaneX = 10.0f;

StageOptions meleeStage()
{
    StageOptions options;
    options.mAbilities = {"Mirefang_Whirlwind", "Mirefang_Bite", "Mirefang_Pummel", "Mirefang_FootSlam"};
    options.mBuffs = {Mirefang::kHardMode,
                      "Buff_Increase_AttackSpeed",
                      "Buff_HideMesh",
                      "Buff_AbilityWarningIndicator_Cone90",
                      "Buff_AbilityWarningIndicator",
                      "Buff_DestroyBearerOnEnd"};
    options.mbMovable = true;
    options.mbShippedProps = true;
    options.mWalls = {{kWallLaneX - 2.0f, -1.7f, kWallLaneX + 2.0f, -1.7f, 4}};
    return options;
}

// The signed ground angle (degrees) that turns `from` onto `to`, in the
// sense the engine turns facings.
float turn(const Vector3& from, const Vector3& to)
{
    const float cross = from.x * to.z - from.z * to.x;
    const float dot = from.x * to.x + from.z * to.z;
    return std::atan2(cross, dot) * 180.0f / kPi;
}

class MirefangMelee : public ::testing::Test {
protected:
    MirefangMelee() : mTimebase(1, 1, true)
    {
        registerStartupTypes();
        setServer(true);
        setClient(true);
        mpStage = std::make_unique<Stage>(meleeStage());
    }
    ~MirefangMelee() override
    {
        mpStage.reset();
        LevelVariables::setInt(LevelVariables::kMirefangFlagVariable, 0);
        ActorHelpers::clearLocalPlayers();
        setServer(false);
        setClient(false);
    }
    void SetUp() override
    {
        ASSERT_TRUE(mpStage->ready());
        mpBoss = mpStage->enemy(kPlain);
        mpAlly = mpStage->enemy(kNonElite);
        mpHero = mpStage->hero();
        ASSERT_NE(mpBoss, nullptr);
        ASSERT_NE(mpAlly, nullptr);
        ASSERT_NE(mpHero, nullptr);
        for (CActor* actor : {mpHero, mpBoss, mpAlly}) {
            setBase(actor, 1, 100000.0f);
            setBase(actor, 0, 100000.0f);
        }
        park(mpAlly);
        Stage::place(mpBoss, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
        run(2);
    }
    void run(uint32_t frames)
    {
        for (uint32_t i = 0; i < frames; ++i)
            mpStage->frame(kDelta);
    }
    static void park(CActor* actor) { Stage::place(actor, {-25.0f, 0.0f, 25.0f}, {0.0f, 0.0f, 1.0f}); }
    // Rebuilds the ability (the switch is read at build), plays it on the
    // target and answers the seconds it ran; each frame first runs `during`
    // with the seconds since the start.
    template <class During>
    float playAndTime(const char* ability, CActor* target, During during)
    {
        Stage::rebuild(mpBoss, ability);
        Stage::play(mpBoss, ability, target);
        CAbility* running = Stage::ability(mpBoss, ability);
        if (!running)
            return -1.0f;
        uint32_t frames = 0;
        run(1);
        while (running->isRunning() && frames < 3000) {
            during(float(frames + 1) * kDelta);
            run(1);
            ++frames;
        }
        return float(frames + 1) * kDelta;
    }
    float playAndTime(const char* ability, CActor* target)
    {
        return playAndTime(ability, target, [](float) {});
    }
    // The damage each actor took from one play of the ability without a
    // target, the boss at (0, 0, 3) keeping his facing -z and the hero
    // straight ahead at `heroAhead`.
    struct Taken {
        float mHero = 0.0f;
        float mAlly = 0.0f;
        float mBoss = 0.0f;
    };
    Taken strike(const char* ability, float heroAhead, const Vector3* allyAt = nullptr,
                 std::vector<float>* hits = nullptr)
    {
        Stage::place(mpBoss, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
        Stage::place(mpHero, {0.0f, 0.0f, 3.0f - heroAhead}, {0.0f, 0.0f, 1.0f});
        if (allyAt)
            Stage::place(mpAlly, *allyAt, {0.0f, 0.0f, 1.0f});
        run(1);
        const float hero = health(mpHero);
        const float ally = health(mpAlly);
        const float boss = health(mpBoss);
        float last = hero;
        playAndTime(ability, nullptr, [&](float now) {
            const float h = health(mpHero);
            if (hits && h < last)
                hits->push_back(now);
            last = h;
        });
        Taken taken{hero - health(mpHero), ally - health(mpAlly), boss - health(mpBoss)};
        for (CActor* actor : {mpHero, mpBoss, mpAlly})
            setBase(actor, 0, 100000.0f);
        park(mpAlly);
        run(1);
        return taken;
    }

    Kiv::Testing::ScopedTimebase mTimebase;
    std::unique_ptr<Stage> mpStage;
    CActor* mpBoss = nullptr;
    CActor* mpAlly = nullptr;
    CActor* mpHero = nullptr;
};

struct Warning {
    float mSeconds;
    float mAngle;
    float mAhead; // along the boss's first facing
};

TEST_F(MirefangMelee, TheWhirlwindFansFiveConesAlongItsPathAndAWallCrowdsThem)
{
    struct Case {
        const char* name;
        float x;
        float ahead[5];
    };
    // Quarters 1, 2, 3, 4 and 4 of the planned lunge: 4.0, or the 1.5 the
    // wall leaves.
    const Case cases[] = {{"open floor", 0.0f, {1.0f, 2.0f, 3.0f, 4.0f, 4.0f}},
                          {"a wall 1.5 ahead", kWallLaneX, {0.375f, 0.75f, 1.125f, 1.5f, 1.5f}}};
    const float angles[] = {120.0f, 60.0f, 0.0f, -60.0f, -120.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage::place(mpBoss, {c.x, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f});
        Stage::place(mpHero, {c.x, 0.0f, -8.0f}, {0.0f, 0.0f, 1.0f});
        run(1);
        const Vector3 start = mpBoss->getPosition();
        const Vector3 facing{0.0f, 0.0f, -1.0f};
        std::vector<Warning> warnings;
        Testing::AppliedBuffs applies;
        size_t seen = 0;
        const float seconds = playAndTime("Mirefang_Whirlwind", mpHero, [&](float now) {
            for (; seen < applies.mApplies.size(); ++seen) {
                ActionApplyBuff& apply = applies.mApplies[seen];
                if (apply.mBuffHash != hashFnv1a("Buff_AbilityWarningIndicator_Cone90"))
                    continue;
                CActor* bearer = apply.mTarget.resolve();
                ASSERT_NE(bearer, nullptr);
                ASSERT_NE(bearer, mpBoss) << "the warnings stand on effects actors";
                const Vector3 p = bearer->getPosition();
                const float ahead = (p.x - start.x) * facing.x + (p.z - start.z) * facing.z;
                warnings.push_back({now, turn(facing, bearer->getForward()), ahead});
            }
        });
        EXPECT_NEAR(seconds, 2.6f, 3.0f * kDelta);
        ASSERT_EQ(warnings.size(), 5u);
        for (size_t i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(warnings[i].mSeconds - warnings[0].mSeconds, 0.1f * float(i), 1.5f * kDelta);
            EXPECT_NEAR(warnings[i].mAngle, angles[i], 0.5f);
            EXPECT_NEAR(warnings[i].mAhead, c.ahead[i], 0.1f);
        }
        const Vector3 end = mpBoss->getPosition();
        EXPECT_NEAR((end.x - start.x) * facing.x + (end.z - start.z) * facing.z, c.ahead[4], 0.15f)
            << "the lunge stops where it was planned";
    }
}

TEST_F(MirefangMelee, TheWhirlwindsHitsSweepInTheWarningsOrderOnceTheLungeRuns)
{
    // The boss at (0, 0, 3) facing -z without a target: the lunge starts
    // 0.9 s in and the hits follow 0.1 s apart. Each hero spot lies in one
    // sector's cone only: 120 degrees (its apex 1.0 ahead), 0 degrees (3.4
    // ahead, the boss 1.6 along) and -120 degrees (at the landing point).
    struct Case {
        const char* name;
        Vector3 at;
        float seconds;
        float bossAlong;
    };
    const Case cases[] = {{"sector 1", {2.6f, 0.0f, 3.5f}, 0.9f, 0.0f},
                          {"sector 3", {0.0f, 0.0f, -5.0f}, 1.1f, 1.6f},
                          {"sector 5", {-2.6f, 0.0f, 0.5f}, 1.3f, 3.2f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage::place(mpBoss, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
        Stage::place(mpHero, c.at, {0.0f, 0.0f, 1.0f});
        run(1);
        float last = health(mpHero);
        std::vector<float> hits;
        std::vector<float> along;
        playAndTime("Mirefang_Whirlwind", nullptr, [&](float now) {
            const float h = health(mpHero);
            if (h < last) {
                hits.push_back(now);
                along.push_back(3.0f - mpBoss->getPosition().z);
            }
            last = h;
        });
        ASSERT_EQ(hits.size(), 1u);
        EXPECT_NEAR(hits[0], c.seconds, 2.0f * kDelta);
        EXPECT_NEAR(along[0], c.bossAlong, 0.2f) << "the hits follow him along the lunge";
        setBase(mpHero, 0, 100000.0f);
        run(1);
    }
}

TEST_F(MirefangMelee, TheHitsDealTheirDamageAtTheirReachInBothModes)
{
    // Bodies reach in by 0.65 of their radius (about 0.33 for the hero).
    // Straight ahead the whirlwind's 0-degree sector (its apex 3.4 ahead
    // when the boss has run 1.6) and, close by, its -60-degree one meet the
    // hero; 4.8 reaches 8.0 ahead but not 8.6, 5.6 reaches 9.2. The bites
    // reach 5.5 and 5.8, in hard mode 5.5 and 6.0. Hard mode's buff adds
    // a damage share of 1.0: its 30 per whirlwind hit lands as 60, a bite's
    // 10 as 20.
    struct Case {
        const char* name;
        const char* ability;
        bool hard;
        float ahead;
        float hero;
    };
    const Case cases[] = {{"whirlwind, two sectors", "Mirefang_Whirlwind", false, 3.0f, 30.0f},
                          {"whirlwind, one sector at 8.0", "Mirefang_Whirlwind", false, 8.0f, 15.0f},
                          {"whirlwind, beyond 4.8", "Mirefang_Whirlwind", false, 8.6f, 0.0f},
                          {"whirlwind, hard, two sectors", "Mirefang_Whirlwind", true, 3.0f, 120.0f},
                          {"whirlwind, hard, within 5.6", "Mirefang_Whirlwind", true, 9.2f, 60.0f},
                          {"bite, both", "Mirefang_Bite", false, 5.7f, 20.0f},
                          {"bite, the second only", "Mirefang_Bite", false, 6.0f, 10.0f},
                          {"bite, beyond both", "Mirefang_Bite", false, 6.3f, 0.0f},
                          {"bite, hard, both", "Mirefang_Bite", true, 5.7f, 40.0f},
                          {"bite, hard, the first stays 5.5", "Mirefang_Bite", true, 6.0f, 20.0f},
                          {"bite, hard, the second widens to 6.0", "Mirefang_Bite", true, 6.3f, 20.0f},
                          {"bite, hard, beyond both", "Mirefang_Bite", true, 6.6f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.hard)
            give(mpBoss, Mirefang::kHardMode);
        setBase(mpBoss, 0, 100000.0f);
        run(1);
        const Taken taken = strike(c.ability, c.ahead);
        EXPECT_NEAR(taken.mHero, c.hero, 0.05f);
        EXPECT_NEAR(taken.mBoss, 0.0f, 0.01f) << "never himself";
        if (c.hard)
            take(mpBoss, Mirefang::kHardMode);
        run(1);
    }
}

TEST_F(MirefangMelee, HisAlliesAreHitOnlyWhileTheSwitchLetsThem)
{
    // The ally stands 3.0 straight ahead: two whirlwind sectors and both
    // bites reach him, as they would the hero; the hero stands aside.
    const Vector3 allyAt{0.0f, 0.0f, 0.0f};
    struct Case {
        const char* ability;
        int32_t flag;
        float ally;
    };
    const Case cases[] = {{"Mirefang_Whirlwind", 0, 30.0f},
                          {"Mirefang_Whirlwind", 1, 0.0f},
                          {"Mirefang_Bite", 0, 20.0f},
                          {"Mirefang_Bite", 1, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ability) + (c.flag ? " spared" : " open"));
        LevelVariables::setInt(LevelVariables::kMirefangFlagVariable, c.flag);
        const Taken taken = strike(c.ability, -6.0f, &allyAt);
        EXPECT_NEAR(taken.mAlly, c.ally, 0.05f);
        EXPECT_NEAR(taken.mHero, 0.0f, 0.01f) << "behind him";
        EXPECT_NEAR(taken.mBoss, 0.0f, 0.01f);
    }
}

TEST_F(MirefangMelee, TheBiteWaitsScaleWithTheTempoAndTheWhirlwindsDoNot)
{
    struct Case {
        const char* ability;
        int32_t stacks;
        float seconds;
    };
    // Two attack-speed stacks: tempo 0.8, so the bite's 0.7, 0.9 and 0.9
    // become 0.56, 0.72 and 0.72 after its fixed 0.2.
    const Case cases[] = {{"Mirefang_Bite", 0, 0.2f + 2.5f},
                          {"Mirefang_Bite", 2, 0.2f + 0.56f + 0.72f + 0.72f},
                          {"Mirefang_Whirlwind", 0, 2.6f},
                          {"Mirefang_Whirlwind", 2, 2.6f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ability) + " " + std::to_string(c.stacks));
        if (c.stacks)
            give(mpBoss, "Buff_Increase_AttackSpeed", c.stacks);
        Stage::place(mpBoss, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
        Stage::place(mpHero, {0.0f, 0.0f, -9.0f}, {0.0f, 0.0f, 1.0f});
        run(1);
        EXPECT_NEAR(playAndTime(c.ability, mpHero), c.seconds, 3.0f * kDelta);
        take(mpBoss, "Buff_Increase_AttackSpeed");
        run(1);
    }
}

TEST_F(MirefangMelee, ThePoundsHitTheirRadiiInBothModesAndNeverTheBoss)
{
    // Radii 3.5, 3.7, 4.4 (hard 4.0, 4.8, 5.6) and 5.3 (hard 6.3), each
    // reaching about 0.33 further into the hero's body; hard mode's buff
    // doubles what lands.
    struct Case {
        const char* ability;
        bool hard;
        float away;
        float hero;
    };
    const Case cases[] = {{"Mirefang_Pummel", false, 3.95f, 20.0f}, {"Mirefang_Pummel", false, 4.2f, 10.0f},
                          {"Mirefang_Pummel", false, 4.9f, 0.0f},   {"Mirefang_Pummel", true, 4.2f, 60.0f},
                          {"Mirefang_Pummel", true, 4.9f, 40.0f},   {"Mirefang_Pummel", true, 5.5f, 20.0f},
                          {"Mirefang_Pummel", true, 6.1f, 0.0f},    {"Mirefang_FootSlam", false, 5.5f, 15.0f},
                          {"Mirefang_FootSlam", false, 6.0f, 0.0f}, {"Mirefang_FootSlam", true, 6.5f, 30.0f},
                          {"Mirefang_FootSlam", true, 6.8f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ability) + (c.hard ? " hard " : " ") + std::to_string(c.away));
        if (c.hard)
            give(mpBoss, Mirefang::kHardMode);
        setBase(mpBoss, 0, 100000.0f);
        run(1);
        const Taken taken = strike(c.ability, c.away);
        EXPECT_NEAR(taken.mHero, c.hero, 0.05f);
        EXPECT_NEAR(taken.mBoss, 0.0f, 0.01f) << "never himself";
        if (c.hard)
            take(mpBoss, Mirefang::kHardMode);
        run(1);
    }
    // His ally 2.0 away: every pound reaches him unless he is spared.
    const Vector3 allyAt{0.0f, 0.0f, 1.0f};
    for (const char* ability : {"Mirefang_Pummel", "Mirefang_FootSlam"})
        for (const int32_t flag : {0, 1}) {
            SCOPED_TRACE(std::string(ability) + (flag ? " spared" : " open"));
            LevelVariables::setInt(LevelVariables::kMirefangFlagVariable, flag);
            const Taken taken = strike(ability, 20.0f, &allyAt);
            const float open = ability[9] == 'P' ? 30.0f : 15.0f;
            EXPECT_NEAR(taken.mAlly, flag ? 0.0f : open, 0.05f);
            EXPECT_NEAR(taken.mBoss, 0.0f, 0.01f);
        }
}

TEST_F(MirefangMelee, ThePoundsLandOnTheirBeatAndTheirWarningsShrinkWithTheTempo)
{
    struct Case {
        const char* ability;
        int32_t stacks;
        bool pacing;
        std::vector<float> hits;
        std::vector<float> warnings;
        float seconds;
    };
    // Tempo 0.72: one attack-speed stack (0.9) under pacing (0.8).
    const Case cases[] = {{"Mirefang_Pummel", 0, false, {1.6f, 3.3f, 5.0f}, {1.4f, 1.7f, 1.7f}, 5.6f},
                          {"Mirefang_Pummel",
                           1,
                           true,
                           {0.2f + 1.008f, 0.2f + 2.232f, 0.2f + 3.456f},
                           {1.008f, 1.224f, 1.224f},
                           0.2f + 1.008f + 1.224f + 1.224f + 0.432f},
                          {"Mirefang_FootSlam", 0, false, {1.1f}, {1.0f}, 1.9f},
                          {"Mirefang_FootSlam", 1, true, {0.1f + 0.72f}, {0.72f}, 0.1f + 0.72f + 0.576f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ability) + (c.pacing ? " at 0.72" : " at 1"));
        if (c.stacks)
            give(mpBoss, "Buff_Increase_AttackSpeed", c.stacks);
        LevelVariables::setInt(kRogueVar_HasActivated_Shimmering_Pacing, c.pacing ? 1 : 0);
        run(1);
        std::vector<float> hits;
        Testing::AppliedBuffs applies;
        Stage::place(mpBoss, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
        Stage::place(mpHero, {0.0f, 0.0f, 2.0f}, {0.0f, 0.0f, 1.0f});
        run(1);
        float last = health(mpHero);
        const float seconds = playAndTime(c.ability, nullptr, [&](float now) {
            const float h = health(mpHero);
            if (h < last)
                hits.push_back(now);
            last = h;
        });
        EXPECT_NEAR(seconds, c.seconds, 3.0f * kDelta);
        ASSERT_EQ(hits.size(), c.hits.size());
        for (size_t i = 0; i < hits.size(); ++i)
            EXPECT_NEAR(hits[i], c.hits[i], 2.0f * kDelta) << "hit " << i;
        std::vector<float> warnings;
        for (const ActionApplyBuff& apply : applies.mApplies)
            if (apply.mBuffHash == hashFnv1a("Buff_AbilityWarningIndicator"))
                warnings.push_back(apply.mDuration);
        ASSERT_EQ(warnings.size(), c.warnings.size());
        for (size_t i = 0; i < warnings.size(); ++i)
            EXPECT_NEAR(warnings[i], c.warnings[i], 0.005f) << "warning " << i;
        take(mpBoss, "Buff_Increase_AttackSpeed");
        LevelVariables::setInt(kRogueVar_HasActivated_Shimmering_Pacing, 0);
        setBase(mpHero, 0, 100000.0f);
        run(1);
    }
}

} // namespace
} // namespace Kiv::Solvane
