// Ruzz's saw attacks on the enemy stage, as the game builds them: each
// attack's length at two attack tempos with its start and finish events,
// the rotate queued only for a target well off his facing, the lunge's
// dashes and body hit, the swipe's two hits and its reach under
// Projection, the saw run's pace by variant and its hits only ahead, the
// spin's chase and its four sectors.
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Ruzz.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/LevelEventRecorder.h"
#include "Common/Tests/StageActorSteps.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionActorDestroy.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionModifyAttribute.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CQueuedAbility.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ResponseBehaviors.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/EnemyStage.h"
#include "Testing/TimeHooks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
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
using Testing::StageSteps::health;
using Kiv::Math::Vector3;

constexpr float kDelta = 0.01f;

using Testing::RaisedLevelEvent;
std::vector<RaisedLevelEvent>& raised() { return Testing::raisedLevelEvents(); }
uint32_t& frameCount() { return Testing::levelEventFrame(); }

StageOptions bossStage()
{
    StageOptions options;
    options.mAbilities = {"Ruzz_Basic_1", "Ruzz_Basic_2", "Ruzz_SawRun", "Ruzz_Attack4", "Ruzz_Attack4_NoHop"};
    options.mKeyedAbilities = {{"Ruzz_Rotate", "Ruzz_Rotate"}};
    options.mBuffs = {"Buff_Boss_Ruzz_Variant_B",
                      Ruzz::kHardMode,
                      "Buff_Increase_AttackSpeed",
                      "Buff_IncreaseStance",
                      "Buff_Engaged",
                      "Buff_AbilityWarningIndicator",
                      "Buff_AbilityWarningIndicator_Line",
                      "Buff_AbilityWarningIndicator_Cone60",
                      "Buff_AbilityWarningIndicator_Cone150"};
    options.mHeroes = 3;
    options.mbMovable = true;
    options.mbShippedProps = true;
    return options;
}

// The point at the distance and bearing (degrees, positive to the +x side)
// from an actor at the origin facing +z.
Vector3 bearing(float degrees, float away)
{
    const float radians = degrees * 3.14159265f / 180.0f;
    return {away * std::sin(radians), 0.0f, away * std::cos(radians)};
}

struct Tempo {
    const char* mpName;
    int32_t mStacks;
    bool mbPacing;
    float mT;
};
const Tempo kTempos[] = {{"T 1", 0, false, 1.0f}, {"T 0.56", 3, true, 0.56f}};

class RuzzSawAttacks : public ::testing::Test {
protected:
    RuzzSawAttacks() : mTimebase(1, 1, true)
    {
        registerStartupTypes();
        setServer(true);
        setClient(true);
        mpStage = std::make_unique<Stage>(bossStage());
        // The attacks built again with a recorder of their level events.
        mpRecorder = std::make_unique<Testing::ScopedLevelEventRecorder>();
        if (CActor* boss = mpStage->enemy(kPlain))
            for (const std::string& ability : bossStage().mAbilities)
                Stage::rebuild(boss, ability.c_str());
    }
    ~RuzzSawAttacks() override
    {
        mpStage.reset();
        mpRecorder.reset();
        for (uint32_t key : {kRogueVar_HasActivated_Shimmering_Pacing, kRogueVar_HasActivated_Shimmering_Projection,
                             kRogueVar_HasActivated_Shimmering_Power1})
            LevelVariables::setInt(key, 0);
        ActorHelpers::clearLocalPlayers();
        setServer(false);
        setClient(false);
    }
    void SetUp() override
    {
        ASSERT_TRUE(mpStage->ready());
        mpBoss = mpStage->enemy(kPlain);
        ASSERT_NE(mpBoss, nullptr);
        for (uint32_t i = 0; i < 3; ++i) {
            mpHeroes[i] = mpStage->hero(i);
            ASSERT_NE(mpHeroes[i], nullptr);
        }
        // The other fighters stand aside, out of every attack's reach.
        const std::vector<CActor*>& enemies = mpStage->enemies();
        for (size_t i = 0; i < enemies.size(); ++i)
            if (enemies[i] != mpBoss)
                Stage::place(enemies[i], {28.0f, 0.0f, 28.0f - 2.5f * float(i)}, {0.0f, 0.0f, 1.0f});
        for (CActor* actor : {mpHeroes[0], mpHeroes[1], mpHeroes[2], mpBoss}) {
            setBase(actor, 1, 100000.0f);
            setBase(actor, 0, 100000.0f);
        }
        park();
        run(2);
    }
    void run(uint32_t frames)
    {
        for (uint32_t i = 0; i < frames; ++i) {
            mpStage->frame(kDelta);
            ++frameCount();
        }
    }
    // The heroes out of the way, the boss at the origin facing +z.
    void park()
    {
        for (uint32_t i = 0; i < 3; ++i)
            Stage::place(mpHeroes[i], {-25.0f, 0.0f, -25.0f + 3.0f * float(i)}, {0.0f, 0.0f, 1.0f});
        Stage::place(mpBoss, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    }
    void setTempo(const Tempo& tempo)
    {
        take(mpBoss, "Buff_Increase_AttackSpeed");
        if (tempo.mStacks)
            give(mpBoss, "Buff_Increase_AttackSpeed", tempo.mStacks);
        LevelVariables::setInt(kRogueVar_HasActivated_Shimmering_Pacing, tempo.mbPacing ? 1 : 0);
    }
    // Plays the ability on the target and answers the seconds it ran; each
    // frame first runs `during` with the seconds so far.
    template <class During>
    float playAndTime(const char* ability, CActor* target, During during)
    {
        raised().clear();
        mStartFrame = frameCount();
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
    // Seconds from the play to the event's frame; -1 when not raised.
    float raisedAt(uint32_t event) const
    {
        for (const RaisedLevelEvent& r : raised())
            if (r.mEvent == event)
                return float(r.mFrame - mStartFrame) * kDelta;
        return -1.0f;
    }

    Kiv::Testing::ScopedTimebase mTimebase;
    std::unique_ptr<Stage> mpStage;
    std::unique_ptr<Testing::ScopedLevelEventRecorder> mpRecorder;
    CActor* mpBoss = nullptr;
    CActor* mpHeroes[3] = {};
    uint32_t mStartFrame = 0;
};

// ---- lengths and events -----------------------------------------------------------

TEST_F(RuzzSawAttacks, EachAttackLastsItsWaitsAtEachTempoAndRaisesItsEventsInOrder)
{
    struct Case {
        const char* mpAbility;
        float mAway;      // the target straight ahead
        float mScaled;    // seconds times T
        float mFixed;     // seconds not scaled
        float mTailScaled; // from the finish event to the end, times T
        uint32_t mStarted;
        uint32_t mFinished;
        uint32_t mChaseWaits; // waits of 0.1 x T, each ending on a frame
    };
    // The lunge 0.25 + 0.8 + 0.5 + 0.75; the swipe 0.75 + 0.3 + 0.2 + 0.25
    // + 1.0; the run 1.0 + 26 steps of 0.1 + 1.0; the spin close by 0.45 +
    // 0.7 + 2.8 with the sweep's 0.4, out of reach 20 chase waits of 0.1
    // more; without the hop 1.0 + 0.7 + 2.8, finishing at the very end.
    const Case cases[] = {
        {"Ruzz_Basic_1", 25.0f, 2.3f, 0.0f, 0.75f, Ruzz::kBasic1Started, Ruzz::kBasic1Finished, 0},
        {"Ruzz_Basic_2", 25.0f, 2.5f, 0.0f, 1.0f, Ruzz::kBasic2Started, Ruzz::kBasic2Finished, 0},
        {"Ruzz_SawRun", 28.0f, 2.0f, 2.6f, 1.0f, Ruzz::kSawRunStarted, Ruzz::kSawRunFinished, 0},
        {"Ruzz_Attack4", 1.5f, 3.95f, 0.4f, 2.8f, Ruzz::kAttack4Started, Ruzz::kAttack4Finished, 0},
        {"Ruzz_Attack4", 25.0f, 3.95f, 0.4f, 2.8f, Ruzz::kAttack4Started, Ruzz::kAttack4Finished, 20},
        {"Ruzz_Attack4_NoHop", 25.0f, 4.5f, 0.4f, 0.0f, Ruzz::kAttack4Started, Ruzz::kAttack4Finished, 0},
    };
    for (const Tempo& tempo : kTempos) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(tempo.mpName) + " " + c.mpAbility + " " + std::to_string(c.mAway));
            park();
            Stage::place(mpBoss, {0.0f, 0.0f, -25.0f}, {0.0f, 0.0f, 1.0f});
            Stage::place(mpHeroes[0], {0.0f, 0.0f, -25.0f + c.mAway}, {0.0f, 0.0f, -1.0f});
            setTempo(tempo);
            run(1);
            const float seconds = playAndTime(c.mpAbility, mpHeroes[0], [&](float) {
                // A close target stays close through the chase.
                if (c.mAway < 2.0f) {
                    const Vector3 p = mpBoss->getPosition();
                    Stage::place(mpHeroes[0], {p.x, 0.0f, p.z + c.mAway}, {0.0f, 0.0f, -1.0f});
                }
            });
            // A wait ends on the first frame at or past its length.
            const float chaseWait = std::ceil(0.1f * tempo.mT / kDelta - 1e-3f) * kDelta;
            const float expected = c.mScaled * tempo.mT + c.mFixed + float(c.mChaseWaits) * chaseWait;
            EXPECT_NEAR(seconds, expected, 3.0f * kDelta);
            ASSERT_EQ(raised().size(), 2u);
            EXPECT_EQ(raised()[0].mEvent, c.mStarted);
            EXPECT_EQ(raised()[1].mEvent, c.mFinished);
            EXPECT_NEAR(raisedAt(c.mStarted), 0.0f, 2.0f * kDelta);
            EXPECT_NEAR(raisedAt(c.mFinished), expected - c.mTailScaled * tempo.mT, 3.0f * kDelta);
            setBase(mpHeroes[0], 0, 100000.0f);
        }
    }
    setTempo(kTempos[0]);
}

TEST_F(RuzzSawAttacks, TheRotateIsQueuedOnlyForATargetSeventyDegreesOrMoreOffHisFacing)
{
    struct Case {
        float mDegrees;
        bool mbQueued;
    };
    const Case cases[] = {{0.0f, false}, {60.0f, false}, {75.0f, true}, {-120.0f, true}, {180.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mDegrees);
        park();
        Stage::place(mpHeroes[0], {0.0f, 0.0f, 8.0f}, {0.0f, 0.0f, -1.0f});
        run(1);
        // The swipe stops turning 1.25 s in; the target moves to the bearing
        // from his facing then, before the last second's wait ends.
        bool moved = false;
        playAndTime("Ruzz_Basic_2", mpHeroes[0], [&](float seconds) {
            if (!moved && seconds > 1.5f) {
                const Vector3 f = mpBoss->getForward();
                const float heading = std::atan2(f.x, f.z) * 180.0f / 3.14159265f;
                const Vector3 p = mpBoss->getPosition();
                const Vector3 offset = bearing(heading + c.mDegrees, 8.0f);
                Stage::place(mpHeroes[0], {p.x + offset.x, 0.0f, p.z + offset.z}, {0.0f, 0.0f, 1.0f});
                moved = true;
            }
        });
        EXPECT_EQ(CQueuedAbility::isQueuedOrRunning(mpBoss, static_cast<int32_t>(hashFnv1a("Ruzz_Rotate"))),
                  c.mbQueued);
        run(100); // the rotate's 0.5 s
    }
}

// ---- the lunge ----------------------------------------------------------------------

TEST_F(RuzzSawAttacks, TheLungeDashesTenAheadAndItsBodyHitsWhatItRunsIntoOnce)
{
    setBase(mpBoss, 24, 12.0f); // the damage his body shot carries
    park();
    Stage::place(mpBoss, {0.0f, 0.0f, -20.0f}, {0.0f, 0.0f, 1.0f});
    Stage::place(mpHeroes[0], {0.0f, 0.0f, -15.0f}, {0.0f, 0.0f, -1.0f}); // in the path
    Stage::place(mpHeroes[1], {4.0f, 0.0f, -15.0f}, {0.0f, 0.0f, -1.0f}); // beside it
    run(1);
    const float before[2] = {health(mpHeroes[0]), health(mpHeroes[1])};
    playAndTime("Ruzz_Basic_1", mpHeroes[0]);
    EXPECT_NEAR(mpBoss->getPosition().z, -10.0f, 0.3f) << "7 then 3 along his facing";
    EXPECT_NEAR(before[0] - health(mpHeroes[0]), 12.0f, 0.01f);
    EXPECT_NEAR(before[1] - health(mpHeroes[1]), 0.0f, 0.01f);
}

// ---- the swipe ------------------------------------------------------------------------

TEST_F(RuzzSawAttacks, TheSwipeHitsTwiceInItsConeAndReachesFartherUnderProjection)
{
    struct Case {
        const char* mpName;
        bool mbProjection;
        bool mbPower;
        float mNear;   // the target, 3 ahead
        float mFar;    // 4.5 ahead, just off his line
        float mBehind; // 3 behind
    };
    const Case cases[] = {{"plain", false, false, 14.0f, 0.0f, 0.0f},
                          {"projection: radius 4.94", true, false, 14.0f, 14.0f, 0.0f},
                          {"one power tier", false, true, 16.1f, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpName);
        LevelVariables::setInt(kRogueVar_HasActivated_Shimmering_Projection, c.mbProjection ? 1 : 0);
        LevelVariables::setInt(kRogueVar_HasActivated_Shimmering_Power1, c.mbPower ? 1 : 0);
        park();
        Stage::place(mpHeroes[0], {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
        Stage::place(mpHeroes[1], {0.5f, 0.0f, 4.5f}, {0.0f, 0.0f, -1.0f});
        Stage::place(mpHeroes[2], {0.0f, 0.0f, -3.0f}, {0.0f, 0.0f, 1.0f});
        run(1);
        float before[3];
        for (uint32_t i = 0; i < 3; ++i)
            before[i] = health(mpHeroes[i]);
        playAndTime("Ruzz_Basic_2", mpHeroes[0]);
        EXPECT_NEAR(before[0] - health(mpHeroes[0]), c.mNear, 0.02f);
        EXPECT_NEAR(before[1] - health(mpHeroes[1]), c.mFar, 0.02f);
        EXPECT_NEAR(before[2] - health(mpHeroes[2]), c.mBehind, 0.02f);
        for (CActor* hero : mpHeroes)
            setBase(hero, 0, 100000.0f);
    }
}

// ---- the saw run ----------------------------------------------------------------------

TEST_F(RuzzSawAttacks, TheSawRunCoversItsDistanceByVariantAndHitsOnlyWhatIsJustAhead)
{
    struct Case {
        const char* mpBuff; // null: the plain fight
        float mDistance;
    };
    const Case cases[] = {{nullptr, 26.0f}, {"Buff_Boss_Ruzz_Variant_B", 29.9f}, {Ruzz::kHardMode, 29.9f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpBuff ? c.mpBuff : "plain");
        if (c.mpBuff)
            give(mpBoss, c.mpBuff);
        park();
        Stage::place(mpBoss, {0.0f, 0.0f, -25.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(mpHeroes[0], {0.0f, 0.0f, 28.0f}, {0.0f, 0.0f, -1.0f}); // never within reach
        run(1);
        const float before = health(mpHeroes[0]);
        playAndTime("Ruzz_SawRun", mpHeroes[0]);
        EXPECT_NEAR(mpBoss->getPosition().z - -25.0f, c.mDistance, 0.3f);
        EXPECT_NEAR(before - health(mpHeroes[0]), 0.0f, 0.001f) << "a step with nobody ahead deals nothing";
        if (c.mpBuff)
            take(mpBoss, c.mpBuff);
    }

    // A hero kept 3.5 ahead of him (1.5 from the circle's centre) takes
    // every step's 2.31; one kept 1.6 behind (within 2 of the boss himself)
    // takes nothing.
    park();
    Stage::place(mpBoss, {0.0f, 0.0f, -25.0f}, {0.0f, 0.0f, 1.0f});
    Stage::place(mpHeroes[0], {0.0f, 0.0f, -21.5f}, {0.0f, 0.0f, -1.0f});
    Stage::place(mpHeroes[1], {0.0f, 0.0f, -26.6f}, {0.0f, 0.0f, 1.0f});
    setBase(mpHeroes[0], 0, 1000.0f); // small enough to count hundredths
    run(1);
    const float before[2] = {health(mpHeroes[0]), health(mpHeroes[1])};
    playAndTime("Ruzz_SawRun", mpHeroes[0], [&](float) {
        const Vector3 p = mpBoss->getPosition();
        Stage::place(mpHeroes[0], {p.x, 0.0f, p.z + 3.5f}, {0.0f, 0.0f, -1.0f});
        Stage::place(mpHeroes[1], {p.x, 0.0f, p.z - 1.6f}, {0.0f, 0.0f, 1.0f});
    });
    EXPECT_NEAR(before[0] - health(mpHeroes[0]), 26.0f * Ruzz::kSawRunDamage, 0.05f);
    EXPECT_NEAR(before[1] - health(mpHeroes[1]), 0.0f, 0.001f);
}

// ---- the spins ------------------------------------------------------------------------

TEST_F(RuzzSawAttacks, TheChaseHopsNinePerStepOutOfReachAndNotAtAllWithinTwo)
{
    struct Case {
        float mAway;
        float mMoved;
    };
    const Case cases[] = {{25.0f, 18.0f}, {1.5f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mAway);
        park();
        Stage::place(mpBoss, {0.0f, 0.0f, -25.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(mpHeroes[0], {0.0f, 0.0f, -25.0f + c.mAway}, {0.0f, 0.0f, -1.0f});
        run(1);
        playAndTime("Ruzz_Attack4", mpHeroes[0]);
        EXPECT_NEAR(mpBoss->getPosition().z - -25.0f, c.mMoved, 0.3f);
        setBase(mpHeroes[0], 0, 100000.0f);
    }
}

TEST_F(RuzzSawAttacks, TheSpinsFourSectorsTurnByOneHundredThirtyFiveDegreesFromSixtySevenAndAHalf)
{
    // The sectors (150-degree cones of radius 5) at 67.5, 202.5, 337.5 and
    // 472.5 degrees: a hero 45 degrees to one side lies in three, one 45
    // degrees to the other side in one; the target 4.5 ahead, outside the
    // 3.8 cone hit, in two.
    for (const bool projection : {false, true}) {
        SCOPED_TRACE(projection ? "projection" : "plain");
        LevelVariables::setInt(kRogueVar_HasActivated_Shimmering_Projection, projection ? 1 : 0);
        park();
        const float ahead = projection ? 6.2f : 4.5f; // 6.2 only within 5 x 1.3
        Stage::place(mpHeroes[0], {0.0f, 0.0f, ahead}, {0.0f, 0.0f, -1.0f});
        Stage::place(mpHeroes[1], bearing(45.0f, 4.0f), {0.0f, 0.0f, 1.0f});
        Stage::place(mpHeroes[2], bearing(-45.0f, 4.0f), {0.0f, 0.0f, 1.0f});
        run(1);
        float before[3];
        for (uint32_t i = 0; i < 3; ++i)
            before[i] = health(mpHeroes[i]);
        playAndTime("Ruzz_Attack4_NoHop", mpHeroes[0]);
        EXPECT_NEAR(before[0] - health(mpHeroes[0]), 21.0f, 0.02f);
        const float sides[2] = {before[1] - health(mpHeroes[1]), before[2] - health(mpHeroes[2])};
        EXPECT_NEAR(std::fmax(sides[0], sides[1]), 31.5f, 0.02f);
        EXPECT_NEAR(std::fmin(sides[0], sides[1]), 10.5f, 0.02f);
        for (CActor* hero : mpHeroes)
            setBase(hero, 0, 100000.0f);
    }
}

TEST_F(RuzzSawAttacks, ABossDestroyedDuringEachAttackEndsItWithoutHarm)
{
    // One fighter of each other tier plays an attack and is destroyed in it:
    // mid-run, mid-lunge (his body shot flying) and mid-chase.
    const std::pair<Tier, const char*> cases[] = {
        {kNonElite, "Ruzz_SawRun"}, {kElite1, "Ruzz_Basic_1"}, {kElite2, "Ruzz_Attack4"}};
    for (const auto& [tier, ability] : cases) {
        SCOPED_TRACE(ability);
        CActor* boss = mpStage->enemy(tier);
        ASSERT_NE(boss, nullptr);
        park();
        Stage::place(boss, {5.0f, 0.0f, -20.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(mpHeroes[0], {5.0f, 0.0f, -12.0f}, {0.0f, 0.0f, -1.0f});
        run(1);
        Stage::play(boss, ability, mpHeroes[0]);
        run(130);
        ActionActorDestroy(getWorldId(boss), true).execute(false);
        run(300);
        EXPECT_EQ(mpStage->enemy(tier), nullptr);
        EXPECT_GT(health(mpHeroes[0]), 0.0f);
    }
}

} // namespace
} // namespace Kiv::Solvane
