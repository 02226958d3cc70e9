// Ruzz's mortar on the enemy stage, as the game builds it: the five shells'
// zones with their drawn sizes and times (and the run modifiers read when the
// ability is built), the draws kept for the life of the instance, the points
// near the target, and the shells' beat at two attack tempos.
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Ruzz.h"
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
using Testing::StageSteps::setBase;
using Testing::StageSteps::take;

// One frame's length in seconds. Measured times are whole multiples of it, so the tolerances below
// are written as frame counts.
constexpr float kDelta = 0.01f;
constexpr const char* kZoneBuff = "Buff_AOE_Flame_Zone_Ruzz_Mortar";

StageOptions mortarStage()
{
    StageOptions options;
    options.mAbilities = {"Ruzz_Mortar"};
    options.mBuffs = {kZoneBuff, "Buff_Increase_AttackSpeed", "Buff_IncreaseStance", "Buff_Engaged"};
    options.mbMovable = true;
    options.mbShippedProps = true;
    options.mShippedDocuments = {"build://Definitions/Effects/Flame.def"};
    options.mbShippedDocumentsFirst = true;
    return options;
}

// Height is left out, so a zone above or below its target still counts as near it.
float groundDistance(const Vector3& p, const Vector3& q)
{
    return std::sqrt((p.x - q.x) * (p.x - q.x) + (p.z - q.z) * (p.z - q.z));
}

// One shell's zone as it was placed.
struct Zone {
    float mAt;        // seconds after the start
    float mDelay;     // the flight, before the zone burns
    float mDuration;  // flight plus burning
    int32_t mTenths;  // the radius in tenths
    // Where the bearer stood on the frame the buff was applied, or a point 1e6 away if the bearer
    // did not resolve.
    Vector3 mPosition;
    bool mbOnBoss;
};

class RuzzMortar : public ::testing::Test {
protected:
    RuzzMortar() : mTimebase(1, 1, true)
    {
        registerStartupTypes();
        setServer(true);
        setClient(true);
        mpStage = std::make_unique<Stage>(mortarStage());
    }
    // The stage goes first, while the server and client roles it was built under still hold. The
    // level variables are set through static calls and would carry over into the next test, so
    // both go back to 0.
    ~RuzzMortar() override
    {
        mpStage.reset();
        LevelVariables::setInt(kRogueVar_HasActivated_Shimmering_Pacing, 0);
        LevelVariables::setInt(kRogueVar_HasActivated_Shimmering_Projection, 0);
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
        for (CActor* actor : {mpHero, mpBoss}) {
            setBase(actor, 1, 100000.0f);
            setBase(actor, 0, 100000.0f);
        }
        // Starts at the tier after the boss's, so he is not moved here; a tier with no enemy is
        // skipped. The others wait in a row far from the shells.
        for (uint32_t tier = kNonElite; tier < kTierCount; ++tier)
            if (CActor* other = mpStage->enemy(tier))
                Stage::place(other, {-30.0f, 0.0f, 30.0f + float(tier) * 3.0f}, {0.0f, 0.0f, 1.0f});
        // The 6.0 between boss and hero exceeds twice the 1.0 spread, so a zone near one of them
        // cannot pass for a zone near the other.
        Stage::place(mpBoss, {0.0f, 0.0f, 6.0f}, {0.0f, 0.0f, -1.0f});
        Stage::place(mpHero, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        run(2);
    }
    void run(uint32_t frames)
    {
        for (uint32_t i = 0; i < frames; ++i)
            mpStage->frame(kDelta);
    }
    // Plays the mortar on the hero; answers its zones and the seconds it ran.
    std::vector<Zone> fire(float* seconds = nullptr, bool atHero = true)
    {
        // The recorder exists before the ability is played, so an apply on the very first frame is
        // caught too.
        Testing::AppliedBuffs applies;
        Stage::play(mpBoss, "Ruzz_Mortar", atHero ? mpHero : nullptr);
        CAbility* running = Stage::ability(mpBoss, "Ruzz_Mortar");
        std::vector<Zone> zones;
        // Leaves `seconds` unwritten. The callers start it at 0 and assert the zone count before
        // they read it.
        if (!running)
            return zones;
        size_t seen = 0;
        uint32_t frames = 0;
        // `seen` lives outside the lambda, so each recorded apply is looked at once, and running
        // this after every frame stamps a zone with the frame it appeared on.
        const auto collect = [&] {
            for (; seen < applies.mApplies.size(); ++seen) {
                ActionApplyBuff& apply = applies.mApplies[seen];
                if (apply.mBuffHash != hashFnv1a(kZoneBuff))
                    continue;
                CActor* bearer = apply.mTarget.resolve();
                // The buff's first float parameter is the flight and its integer parameter the
                // radius in tenths. A bearer that does not resolve gives mbOnBoss false, which
                // looks right by itself; the far point is what makes the distance check fail then.
                zones.push_back({float(frames) * kDelta, apply.mFloatParam1, apply.mDuration, apply.mIntParam1,
                                 bearer ? bearer->getPosition() : Vector3{1e6f, 0.0f, 1e6f}, bearer == mpBoss});
            }
        };
        run(1);
        ++frames;
        collect();
        // The cap is 30 s of frames, far above the 5.3 s of the slowest attack here, so an ability
        // that never ends fails the test instead of hanging it.
        while (running->isRunning() && frames < 3000) {
            run(1);
            ++frames;
            collect();
        }
        if (seconds)
            *seconds = float(frames) * kDelta;
        return zones;
    }

    Kiv::Testing::ScopedTimebase mTimebase;
    std::unique_ptr<Stage> mpStage;
    CActor* mpBoss = nullptr;
    CActor* mpHero = nullptr;
};

TEST_F(RuzzMortar, FiveZonesNearTheTargetWithTheirDrawnTimesAndTheModifiersReadAtBuild)
{
    struct Case {
        const char* name;
        bool modifiers;
        // The tenths are cut off, not rounded: 2.18 gives 21, where rounding would give 22.
        int32_t tenths;  // 1.6 + 0.1, or 1.6 x 1.3 + 0.1 = 2.18
        float delayLow;  // 1.5, or 1.5 x 0.8
    };
    const Case cases[] = {{"plain", false, 17, 1.5f}, {"projection and pacing", true, 21, 1.2f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelVariables::setInt(kRogueVar_HasActivated_Shimmering_Pacing, c.modifiers ? 1 : 0);
        LevelVariables::setInt(kRogueVar_HasActivated_Shimmering_Projection, c.modifiers ? 1 : 0);
        run(1);
        // The rebuild comes after the variables are set because the build reads them. It also
        // replaces the instance, so the second case makes its own draws.
        Stage::rebuild(mpBoss, "Ruzz_Mortar");
        const std::vector<Zone> first = fire();
        ASSERT_EQ(first.size(), Ruzz::kMortarShells);
        for (const Zone& zone : first) {
            EXPECT_FALSE(zone.mbOnBoss) << "each zone stands on its shell's effects actor";
            EXPECT_LE(groundDistance(zone.mPosition, mpHero->getPosition()), 1.0f + 1e-3f);
            EXPECT_EQ(zone.mTenths, c.tenths);
            EXPECT_GE(zone.mDelay, c.delayLow);
            // The two cases' ranges, 1.5 to 1.7 and 1.2 to 1.4, do not overlap, so a missed pacing
            // modifier cannot slip through.
            EXPECT_LT(zone.mDelay, c.delayLow + 0.2f);
            // The duration includes the flight, so the burning time is the difference. Float
            // subtraction can land a hair under 3.0, hence the slack below.
            const float burning = zone.mDuration - zone.mDelay;
            EXPECT_GE(burning, 3.0f - 1e-4f);
            EXPECT_LT(burning, 3.3f);
        }
        // The modifiers changed after the build reach nothing until the next
        // build, and the same instance keeps its five draws.
        LevelVariables::setInt(kRogueVar_HasActivated_Shimmering_Pacing, c.modifiers ? 0 : 1);
        LevelVariables::setInt(kRogueVar_HasActivated_Shimmering_Projection, c.modifiers ? 0 : 1);
        run(1);
        // No rebuild before this volley. Were the flipped variables read now, the plain case would
        // show 21 tenths and flights under 1.4 s.
        const std::vector<Zone> second = fire();
        ASSERT_EQ(second.size(), first.size());
        for (size_t i = 0; i < first.size(); ++i) {
            EXPECT_FLOAT_EQ(second[i].mDelay, first[i].mDelay) << "shell " << i;
            EXPECT_FLOAT_EQ(second[i].mDuration, first[i].mDuration) << "shell " << i;
            EXPECT_EQ(second[i].mTenths, c.tenths);
        }
        // 6.0 s outlasts the longest zone, 1.7 of flight plus 3.3 of burning.
        run(600); // the zones burn out
    }
}

TEST_F(RuzzMortar, TheShellsKeepTheBeatOfTheAttackTempoWhileTheZonesKeepTheirTimes)
{
    // Five attack-speed stacks halve the tempo factor: the wind-up 1.5 s
    // becomes 0.75 s, each shell's 0.56 s becomes 0.28 s, the tail's 1.0 s
    // 0.5 s.
    struct Case {
        int32_t stacks;
        float windUp;
        float shell;
        float total;
    };
    // The totals come to 5.3 s and 2.65 s.
    const Case cases[] = {{0, 1.5f, 0.56f, 1.5f + 5.0f * 0.56f + 1.0f}, {5, 0.75f, 0.28f, 0.75f + 5.0f * 0.28f + 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stacks);
        if (c.stacks)
            give(mpBoss, "Buff_Increase_AttackSpeed", c.stacks);
        run(1);
        float seconds = 0.0f;
        // The ability is not rebuilt between the cases, so the tempo has to take effect while it
        // plays, unlike the run modifiers.
        const std::vector<Zone> zones = fire(&seconds);
        ASSERT_EQ(zones.size(), Ruzz::kMortarShells);
        // The first zone is placed as the wind-up ends, not after the first shell's own 0.56 s.
        EXPECT_NEAR(zones.front().mAt, c.windUp, 3.0f * kDelta);
        for (size_t i = 1; i < zones.size(); ++i) {
            EXPECT_NEAR(zones[i].mAt - zones[i - 1].mAt, c.shell, 2.0f * kDelta) << "shell " << i;
            // Scaled by the halved tempo, a flight would last at most 0.85 s.
            EXPECT_GE(zones[i].mDelay, 1.5f) << "the flight keeps its own time";
        }
        // Each of the shells' fifteen short waits ends on a frame boundary.
        EXPECT_NEAR(seconds, c.total, 10.0f * kDelta);
        if (c.stacks)
            take(mpBoss, "Buff_Increase_AttackSpeed");
        run(600);
    }
}

TEST_F(RuzzMortar, WithoutATargetTheShellsFallAroundHimself)
{
    float seconds = 0.0f;
    const std::vector<Zone> zones = fire(&seconds, false);
    ASSERT_EQ(zones.size(), Ruzz::kMortarShells);
    // The hero still stands 6.0 away, so shells aimed at him would miss this range by far.
    for (const Zone& zone : zones)
        EXPECT_LE(groundDistance(zone.mPosition, mpBoss->getPosition()), 1.0f + 1e-3f);
    EXPECT_NEAR(seconds, 1.5f + 5.0f * 0.56f + 1.0f, 10.0f * kDelta) << "the whole attack plays";
}

TEST(RuzzMortarSpread, PointsStayWithinOneOfTheTarget)
{
    // Draws in [0, 2^31): the angle, the height on the sphere and the reach.
    struct Case {
        int32_t w1, w2, w3;
        float distance;
    };
    // The largest draw stands for a fraction just short of 1, so full reach is compared with a
    // tolerance.
    constexpr int32_t kTop = 2147483647;
    constexpr int32_t kHalf = 1073741824;
    // The ground distance is the circle's radius at the drawn height times the reach. Halfway up,
    // that radius is 1, so a half reach gives 0.5, which shows the reach is linear in its draw; at
    // either pole the radius is 0 whatever the reach.
    const Case cases[] = {{0, kHalf, kTop, 1.0f},    // the equator at full reach
                          {kHalf, kHalf, kHalf, 0.5f},
                          {0, 0, kTop, 0.0f},         // a pole: no spread
                          {kTop, kTop, kTop, 0.0f},
                          {kHalf / 2, kHalf, 0, 0.0f}};
    // Off the origin and above the ground, so a result that dropped the target's position or
    // height would show.
    const Vector3 target{3.0f, 0.5f, -2.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w1 << " " << c.w2 << " " << c.w3);
        const Vector3 p = RuzzValues::mortarSpreadPoint(target, c.w1, c.w2, c.w3);
        EXPECT_NEAR(groundDistance(p, target), c.distance, 1e-3f);
        EXPECT_FLOAT_EQ(p.y, target.y) << "on the target's ground plane";
    }
    // The distances above say nothing about direction. Here the x should come out as 3.0 - 1.0 =
    // 2.0.
    const Vector3 half = RuzzValues::mortarSpreadPoint(target, kHalf, kHalf, kTop);
    EXPECT_NEAR(half.x, target.x - 1.0f, 1e-3f) << "half a turn points along -x";
}

} // namespace
} // namespace Kiv::Solvane
