// Ruzz's leap slams and croaks on the enemy stage, as the game builds them:
// the planned length toward the target, the chains' kinds by variant, an
// empty random chain, the slam's reach with and without the projection
// modifier and the leap cut short at a wall; the chains' drawn counts; the
// croak's beat and reach, and the enrage's two hop-and-croak cycles.
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Ruzz.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/StageActorSteps.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CQueuedAbility.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/EnemyStage.h"
#include "Testing/TimeHooks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using namespace Kiv::Gameplay;
using namespace Kiv::Testing::EnemyStage;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;
using Testing::StageSteps::give;
using Testing::StageSteps::health;
using Testing::StageSteps::holds;
using Testing::StageSteps::setBase;
using Testing::StageSteps::take;

constexpr float kDelta = 0.01f;
// A wall across the lane at x = 20, 2.0 ahead of a boss at (20, 0, 0)
// facing -z.
constexpr float kWallLaneX = 20.0f;

StageOptions leapStage()
{
    StageOptions options;
    options.mAbilities = {"Ruzz_Leap",  "Ruzz_Leap_L0S2",     "Ruzz_Leap_Max4_Random", "Ruzz_Leap_Max4",
                          "Ruzz_Croak", "Ruzz_EnrageAbility", "Ruzz_CroakEnrage"};
    options.mBuffs = {Ruzz::kVariantDefault,
                      "Buff_Boss_Ruzz_Variant_A",
                      Ruzz::kHardMode,
                      "Buff_HideMesh",
                      "Buff_AbilityWarningIndicator",
                      "Buff_DestroyBearerOnEnd",
                      "Buff_AOE_Ooze_Nova_Ruzz",
                      "Buff_Increase_AttackSpeed",
                      "Buff_Boss_Ruzz_Enraged",
                      "Buff_Boss_GrimVelkMech_HardMode"};
    options.mHeroes = 2;
    options.mbMovable = true;
    options.mbShippedProps = true;
    options.mShippedDocuments = {"build://Definitions/Effects/Fluids.def"};
    options.mbShippedDocumentsFirst = true;
    options.mWalls = {{kWallLaneX - 2.0f, -2.2f, kWallLaneX + 2.0f, -2.2f, 4}};
    return options;
}

int zeroDraw() { return 0; }

float groundDistance(const Vector3& p, const Vector3& q)
{
    return std::sqrt((p.x - q.x) * (p.x - q.x) + (p.z - q.z) * (p.z - q.z));
}

class RuzzLeaps : public ::testing::Test {
protected:
    RuzzLeaps() : mTimebase(1, 1, true)
    {
        registerStartupTypes();
        setServer(true);
        setClient(true);
        mpStage = std::make_unique<Stage>(leapStage());
    }
    ~RuzzLeaps() override
    {
        Kiv::Base::setRandomSource(nullptr);
        mpStage.reset();
        LevelVariables::setInt(kRogueVar_HasActivated_Shimmering_Projection, 0);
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
        mpSecond = mpStage->hero(1);
        ASSERT_NE(mpSecond, nullptr);
        setBase(mpSecond, 1, 100000.0f);
        setBase(mpSecond, 0, 100000.0f);
        Stage::place(mpSecond, {30.0f, 0.0f, -30.0f}, {0.0f, 0.0f, 1.0f});
        ASSERT_NE(mpBoss, nullptr);
        ASSERT_NE(mpAlly, nullptr);
        ASSERT_NE(mpHero, nullptr);
        for (CActor* actor : {mpHero, mpBoss, mpAlly}) {
            setBase(actor, 1, 100000.0f);
            setBase(actor, 0, 100000.0f);
        }
        for (uint32_t tier = kNonElite; tier < kTierCount; ++tier)
            if (CActor* other = mpStage->enemy(tier))
                park(other, tier);
        run(2);
    }
    void run(uint32_t frames)
    {
        for (uint32_t i = 0; i < frames; ++i)
            mpStage->frame(kDelta);
    }
    static void park(CActor* actor, uint32_t slot) { Stage::place(actor, {-30.0f, 0.0f, 30.0f + float(slot) * 3.0f}, {0.0f, 0.0f, 1.0f}); }
    // Plays the ability (rebuilt first) on the target; answers the seconds
    // it ran and, in `landings`, where he stood at each slam.
    float play(const char* ability, CActor* target, std::vector<Vector3>* landings = nullptr,
               std::vector<float>* hits = nullptr)
    {
        Stage::rebuild(mpBoss, ability);
        Stage::play(mpBoss, ability, target);
        CAbility* running = Stage::ability(mpBoss, ability);
        if (!running)
            return -1.0f;
        return watch(running, landings, hits);
    }
    // Runs while the ability runs; answers its seconds, where he stood each
    // time he stopped moving and when the first hero lost health.
    float watch(CAbility* running, std::vector<Vector3>* landings, std::vector<float>* hits)
    {
        uint32_t frames = 1;
        run(1);
        Vector3 last = mpBoss->getPosition();
        float life = health(mpHero);
        bool moving = false;
        while (running->isRunning() && frames < 4000) {
            run(1);
            ++frames;
            const Vector3 now = mpBoss->getPosition();
            const bool moved = groundDistance(now, last) > 1e-4f;
            if (moving && !moved && landings)
                landings->push_back(now);
            moving = moved;
            last = now;
            if (hits && health(mpHero) < life) {
                hits->push_back(float(frames) * kDelta);
                mAmounts.push_back(life - health(mpHero));
            }
            life = health(mpHero);
        }
        return float(frames) * kDelta;
    }

    Kiv::Testing::ScopedTimebase mTimebase;
    std::unique_ptr<Stage> mpStage;
    CActor* mpBoss = nullptr;
    CActor* mpAlly = nullptr;
    CActor* mpHero = nullptr;
    CActor* mpSecond = nullptr;
    std::vector<float> mAmounts; // what each hit of `watch` took
};

TEST(RuzzLeapValues, TheLengthIsTheTargetsDistanceUpToFiveAndAHalf)
{
    struct Case {
        Vector3 target;
        float length;
    };
    const Vector3 boss{1.0f, 0.0f, 1.0f};
    const Case cases[] = {{{1.0f, 0.0f, 4.0f}, 3.0f},
                          {{1.0f, 0.0f, 10.0f}, 5.5f},
                          {{1.0f, 2.0f, 1.0f}, 0.0f},
                          {{-3.0f, 0.0f, -2.0f}, 5.0f}};
    for (const Case& c : cases)
        EXPECT_NEAR(RuzzValues::leapDistanceBetween(boss, c.target), c.length, 1e-4f);
}

TEST(RuzzLeapValues, TheRandomChainsDrawTheirCountsFirstNThenM)
{
    using RuzzValues::LeapChain;
    struct Case {
        LeapChain chain;
        int32_t first, second;
        uint32_t leaps;
    };
    const Case cases[] = {{LeapChain::kMax4, 0, 0, 1},          {LeapChain::kMax4, 7, 0, 4},
                          {LeapChain::kMax4Random, 0, 0, 0},    {LeapChain::kMax4Random, 3, 4, 3},
                          {LeapChain::kMax4Random, 2, 2, 4},    {LeapChain::kMax10PureRandom, 10, 0, 10},
                          {LeapChain::kMax10PureRandom, 4, 13, 10}, {LeapChain::kMax4PureRandom, 4, 9, 4},
                          {LeapChain::kMax4PureRandom, 9, 1, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.chain) << " " << c.first << " " << c.second);
        EXPECT_EQ(RuzzValues::leapCount(c.chain, c.first, c.second), c.leaps);
    }
}

TEST_F(RuzzLeaps, EachLeapLandsTowardTheTargetAtMostFiveAndAHalfAway)
{
    // "Ruzz_Leap" in variant A: two hops, each planned from where he stands
    // (the second from the hero's feet stays in place).
    struct Case {
        const char* name;
        float ahead; // the hero straight ahead; below 0 no target
        std::vector<float> landings;
    };
    const Case cases[] = {{"3.0 ahead", 3.0f, {3.0f}},
                          {"9.0 ahead", 9.0f, {5.5f, 9.0f}},
                          {"no target", -1.0f, {}}};
    give(mpBoss, "Buff_Boss_Ruzz_Variant_A");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage::place(mpBoss, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f});
        Stage::place(mpHero, {0.0f, 0.0f, c.ahead > 0.0f ? -c.ahead : 30.0f}, {0.0f, 0.0f, 1.0f});
        run(1);
        std::vector<Vector3> landings;
        play("Ruzz_Leap", c.ahead > 0.0f ? mpHero : nullptr, &landings);
        ASSERT_EQ(landings.size(), c.landings.size());
        for (size_t i = 0; i < landings.size(); ++i)
            EXPECT_NEAR(-landings[i].z, c.landings[i], 0.1f) << "landing " << i;
        if (c.landings.empty()) {
            EXPECT_NEAR(groundDistance(mpBoss->getPosition(), {0.0f, 0.0f, 0.0f}), 0.0f, 0.05f) << "lands in place";
        }
        setBase(mpHero, 0, 100000.0f);
        run(200);
    }
}

TEST_F(RuzzLeaps, AWallShortensTheLeapAndTheSlamReachesFartherUnderProjection)
{
    // A big leap (the default variant's "Ruzz_Leap" starts with one) toward a
    // hero 4.0 ahead behind the wall 2.2 ahead lands short of the wall.
    give(mpBoss, Ruzz::kVariantDefault);
    Stage::place(mpBoss, {kWallLaneX, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f});
    Stage::place(mpHero, {kWallLaneX, 0.0f, -4.0f}, {0.0f, 0.0f, 1.0f});
    run(1);
    std::vector<Vector3> landings;
    play("Ruzz_Leap", mpHero, &landings);
    ASSERT_FALSE(landings.empty());
    EXPECT_LT(-landings.front().z, 2.2f) << "stopped at the wall";
    EXPECT_GT(-landings.front().z, 1.0f);
    take(mpBoss, Ruzz::kVariantDefault);
    setBase(mpHero, 0, 100000.0f);
    run(200);

    // "Ruzz_Leap_L0S2" without a target: both hops land in place, the hero
    // 1.6 beside him is hit only under the projection modifier (1.5 x 1.3 =
    // 1.95); his ally as near is spared. The reach is to a body's edge, and
    // the stage's fighters are 0.5 in radius.
    struct Case {
        bool projection;
        bool hit;
    };
    for (const Case& c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.projection);
        LevelVariables::setInt(kRogueVar_HasActivated_Shimmering_Projection, c.projection ? 1 : 0);
        Stage::place(mpBoss, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f});
        Stage::place(mpHero, {2.1f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(mpAlly, {-2.1f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        run(1);
        const float before = health(mpHero);
        const float ally = health(mpAlly);
        play("Ruzz_Leap_L0S2", nullptr);
        EXPECT_EQ(before > health(mpHero), c.hit);
        EXPECT_FLOAT_EQ(health(mpAlly), ally) << "his team is spared";
        setBase(mpHero, 0, 100000.0f);
        park(mpAlly, kNonElite);
        run(200);
    }
}

TEST_F(RuzzLeaps, AnEmptyRandomChainOnlyLocksShowsHimAndWaitsItsTail)
{
    // Every draw 0: "Ruzz_Leap_Max4_Random" builds no leap.
    Kiv::Base::setRandomSource(&zeroDraw);
    give(mpBoss, "Buff_HideMesh");
    Stage::place(mpBoss, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f});
    Stage::place(mpHero, {0.0f, 0.0f, -4.0f}, {0.0f, 0.0f, 1.0f});
    run(1);
    const float seconds = play("Ruzz_Leap_Max4_Random", mpHero);
    Kiv::Base::setRandomSource(nullptr);
    EXPECT_NEAR(seconds, 1.0f, 3.0f * kDelta);
    EXPECT_FALSE(holds(mpBoss, "Buff_HideMesh"));
    EXPECT_NEAR(groundDistance(mpBoss->getPosition(), {0.0f, 0.0f, 0.0f}), 0.0f, 0.01f);
}

TEST_F(RuzzLeaps, TheCroakHitsAfterItsTurnAndWarningAndReachesFartherUnderProjection)
{
    // The 0.2 s turn is fixed; the 2.0 s warning follows the tempo. The
    // distances are to the hero's body edge (0.5 from its centre).
    struct Case {
        int32_t stacks;
        bool projection;
        float heroAway;
        float hitAt; // below 0: not hit
    };
    const Case cases[] = {{0, false, 5.0f, 2.2f},
                          {5, false, 5.0f, 1.2f},
                          {0, false, 8.0f, -1.0f},
                          {0, true, 8.0f, 2.2f},
                          {0, true, 9.9f, -1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stacks << " " << c.projection << " " << c.heroAway);
        if (c.stacks)
            give(mpBoss, "Buff_Increase_AttackSpeed", c.stacks);
        LevelVariables::setInt(kRogueVar_HasActivated_Shimmering_Projection, c.projection ? 1 : 0);
        Stage::place(mpBoss, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f});
        Stage::place(mpHero, {0.0f, 0.0f, -c.heroAway - 0.5f}, {0.0f, 0.0f, 1.0f});
        run(1);
        std::vector<float> hits;
        play("Ruzz_Croak", mpHero, nullptr, &hits);
        if (c.hitAt < 0.0f) {
            EXPECT_TRUE(hits.empty());
        } else {
            ASSERT_EQ(hits.size(), 1u);
            EXPECT_NEAR(hits.front(), c.hitAt, 3.0f * kDelta);
        }
        if (c.stacks)
            take(mpBoss, "Buff_Increase_AttackSpeed");
        setBase(mpHero, 0, 100000.0f);
        run(100);
    }
}

TEST_F(RuzzLeaps, TheEnrageMarksHimAndHisEnragedCroakHopsTwiceCroakingAfterEachHop)
{
    // The hero 9.0 ahead: the first hop lands 5.5 ahead, the second on him.
    // The second hero stands 8 behind the start (13.5 and 17 from the
    // landings): only the mech's hard mode widens the enraged croak to 20.0;
    // his own hard mode does not.
    struct Case {
        const char* buff;
        bool farHit;
        float damageFactor; // either hard mode doubles his damage
    };
    const Case cases[] = {
        {nullptr, false, 1.0f}, {Ruzz::kHardMode, false, 2.0f}, {"Buff_Boss_GrimVelkMech_HardMode", true, 2.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buff ? c.buff : "plain");
        if (c.buff)
            give(mpBoss, c.buff);
        Stage::place(mpBoss, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f});
        Stage::place(mpHero, {0.0f, 0.0f, -9.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(mpSecond, {0.0f, 0.0f, 8.0f}, {0.0f, 0.0f, 1.0f});
        run(1);
        const float far = health(mpSecond);
        // Played on the hero as the tree plays it, its target an actor.
        Stage::playAtActor(mpBoss, "Ruzz_EnrageAbility", mpHero);
        run(3);
        EXPECT_TRUE(holds(mpBoss, Ruzz::kEnraged)) << "kept after the ability";
        run(2);
        CAbility* enraged = Stage::ability(mpBoss, Ruzz::kCroakEnrage);
        ASSERT_NE(enraged, nullptr);
        ASSERT_TRUE(CQueuedAbility::isQueuedOrRunning(mpBoss, int32_t(hashFnv1a(Ruzz::kCroakEnrage))));
        std::vector<Vector3> landings;
        std::vector<float> hits;
        mAmounts.clear();
        uint32_t waited = 0;
        while (!enraged->isRunning() && waited++ < 100)
            run(1);
        ASSERT_TRUE(enraged->isRunning()) << "the queued croak starts";
        EXPECT_EQ(enraged->getTargetActor(), mpHero) << "the enrage's target";
        watch(enraged, &landings, &hits);
        ASSERT_EQ(landings.size(), 2u) << "one hop per cycle";
        EXPECT_NEAR(-landings[0].z, 5.5f, 0.2f);
        EXPECT_NEAR(-landings[1].z, 9.0f, 0.2f);
        // Each cycle: the hop's slam (7) where it lands by him, then the
        // croak (14).
        std::vector<float> croaks;
        for (size_t i = 0; i < hits.size(); ++i)
            if (std::fabs(mAmounts[i] - 14.0f * c.damageFactor) < 0.5f)
                croaks.push_back(hits[i]);
        std::string taken;
        for (size_t i = 0; i < hits.size(); ++i)
            taken += " " + std::to_string(mAmounts[i]) + "@" + std::to_string(hits[i]);
        ASSERT_EQ(croaks.size(), 2u) << "a croak after each hop:" << taken;
        mAmounts.clear();
        EXPECT_EQ(far > health(mpSecond), c.farHit);
        if (c.buff)
            take(mpBoss, c.buff);
        take(mpBoss, Ruzz::kEnraged);
        for (CActor* hero : {mpHero, mpSecond})
            setBase(hero, 0, 100000.0f);
        Stage::place(mpSecond, {30.0f, 0.0f, -30.0f}, {0.0f, 0.0f, 1.0f});
        run(200);
    }
}

} // namespace
} // namespace Kiv::Solvane
