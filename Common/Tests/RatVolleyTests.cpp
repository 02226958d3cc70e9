// The rats' poison volley: where its markers go (the line and ring points
// with their fallbacks, heights and scatter), which patterns each variant
// and tier lays, and the zones' requests as they are built: the run
// modifiers on the first request only, the jitters, and every glob's flight
// lasting its zone's warning.
#include "Common/Behaviors/AreaEffectBuffs/AreaRecords.h"
#include "Common/Behaviors/BlockRegistration.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Rats.h"
#include "Common/Behaviors/MonsterBehaviors/RatVolley.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/BlockRecorder.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorLists.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnBlocks.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "Testing/DesignImage.h"
#include "Testing/SeededDraws.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;
namespace G = Kiv::Gameplay;
using RatVolley::Pattern;

constexpr int32_t kHalf = 1 << 30; // a draw of one half

float constantFloat(const G::TypedValue32& value)
{
    return value.kind() == G::kValueConstant ? G::ValueWord{value.constant(), 0}.asFloat() : -1.0f;
}

// ---- placement ------------------------------------------------------------------

TEST(RatVolleyPlacement, LinePointsAimAtTheTargetOrFallBackToTheFacingThenToX)
{
    const RatVolley::LinePair straight{0.0f, 4.0f, 0.0f, 1.6f, 0.0f, 0.0f};
    const struct {
        const char* mpCase;
        Vector3 rat, facing, target;
        Vector3 expected;
    } cases[] = {
        {"target ahead on z", {1.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 9.0f}, {1.0f, 0.0f, 5.0f}},
        {"on one spot: the facing", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -2.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -4.0f}},
        {"on one spot, no facing: x", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {4.0f, 0.0f, 0.0f}},
        // 3 across and 4 up: the ground direction is (3, 0) / 5.
        {"target above pulls in", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {3.0f, 4.0f, 0.0f}, {2.4f, 0.0f, 0.0f}},
        // The line point keeps the rat's height.
        {"rat raised", {0.0f, 2.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 2.0f, 10.0f}, {0.0f, 2.0f, 4.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mpCase);
        const Vector3 p = RatVolley::linePoint(c.rat, c.facing, c.target, straight, 0, kHalf, 0);
        EXPECT_NEAR(p.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(p.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(p.z, c.expected.z, 1e-5f);
    }
    // Turned by +15 degrees from +x toward +z.
    const RatVolley::LinePair turned = RatVolley::linePairs(Pattern::kThreeLines)[2];
    const Vector3 p = RatVolley::linePoint({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}, turned, 0,
                                           kHalf, 0);
    EXPECT_NEAR(p.x, 7.0f * std::cos(0.2617994f), 1e-4f);
    EXPECT_NEAR(p.z, 7.0f * std::sin(0.2617994f), 1e-4f);
}

TEST(RatVolleyPlacement, RingPointsCircleTheTargetAtItsHeightFromTheBackDirection)
{
    const RatVolley::RingPair single = RatVolley::ringPairs(Pattern::kSingle)[0];
    const struct {
        const char* mpCase;
        Vector3 rat, facing, target;
        int32_t w1, w2;
        Vector3 expected;
    } cases[] = {
        // Angle 0, radius 1.00: from the target back toward the rat, at the
        // target's height; the direction divided by the distance in three
        // dimensions (6 across, 3 up: 6 / sqrt 45).
        {"back toward the rat", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 3.0f, 6.0f}, 0, 0,
         {0.0f, 3.0f, 6.0f - 6.0f / std::sqrt(45.0f)}},
        // 90 degrees, radius 2.00 (100 + 100 mod 101).
        {"turned a quarter", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {4.0f, 0.0f, 0.0f}, 90, 100, {4.0f, 0.0f, -2.0f}},
        {"on one spot: the facing", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, 0.0f}, 0, 0, {0.0f, 0.0f, 1.0f}},
        {"on one spot, no facing: x", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0, 0, {1.0f, 0.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mpCase);
        const Vector3 p = RatVolley::ringPoint(c.rat, c.facing, c.target, single, c.w1, c.w2);
        EXPECT_NEAR(p.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(p.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(p.z, c.expected.z, 1e-4f);
    }
}

using Kiv::Testing::seededDraw;

// Over many draws a line point stays within its scatter radius of the
// unscattered point (a third draw of 0 gives that point itself), and the
// rings keep their angle and radius ranges.
TEST(RatVolleyPlacement, ScatterStaysInItsRadiusAndRingsInTheirRanges)
{
    Kiv::Testing::seedDraws(0x7a11);
    const Vector3 rat{0.0f, 0.0f, 0.0f};
    const Vector3 facing{0.0f, 0.0f, 1.0f};
    const Vector3 target{0.0f, 0.0f, 10.0f};
    for (Pattern pattern : {Pattern::kThreeLines, Pattern::kRabidLine})
        for (const RatVolley::LinePair& pair : RatVolley::linePairs(pattern)) {
            const Vector3 centre = RatVolley::linePoint(rat, facing, target, pair, seededDraw(), seededDraw(), 0);
            float farthest = 0.0f;
            for (int i = 0; i < 10000; ++i) {
                const Vector3 p = RatVolley::linePoint(rat, facing, target, pair, seededDraw(), seededDraw(),
                                                       seededDraw());
                farthest = std::max(farthest, std::hypot(p.x - centre.x, p.z - centre.z));
            }
            EXPECT_LE(farthest, pair.mScatter + 1e-4f) << pair.mDistance;
            EXPECT_GT(farthest, pair.mScatter * 0.9f) << pair.mDistance;
        }
    const struct {
        Pattern pattern;
        float lo, hi;
    } rings[] = {{Pattern::kCarrierRing, 1.2f, 3.5f}, {Pattern::kEliteTrio, 1.0f, 2.0f}, {Pattern::kSingle, 1.0f, 2.0f}};
    for (const auto& r : rings)
        for (const RatVolley::RingPair& pair : RatVolley::ringPairs(r.pattern))
            for (int i = 0; i < 10000; ++i) {
                const Vector3 p = RatVolley::ringPoint(rat, facing, target, pair, seededDraw(), seededDraw());
                const float d = std::hypot(p.x - target.x, p.z - target.z);
                ASSERT_GE(d, r.lo - 1e-4f);
                ASSERT_LE(d, r.hi + 1e-4f);
            }
    EXPECT_EQ(RatVolley::pairCount(Pattern::kThreeLines), 12u);
    EXPECT_EQ(RatVolley::pairCount(Pattern::kCarrierRing), 5u);
    EXPECT_EQ(RatVolley::pairCount(Pattern::kRabidLine), 5u);
    EXPECT_EQ(RatVolley::pairCount(Pattern::kEliteTrio), 3u);
    EXPECT_EQ(RatVolley::pairCount(Pattern::kSingle), 1u);
    EXPECT_EQ(RatVolley::pointOf(Pattern::kSingle, 1), nullptr);
}

// ---- the volley as built --------------------------------------------------------------

class RatVolleyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        Kiv::Testing::DesignImage image;
        const uint32_t at = image.record(96);
        image.text(at + AreaEffectBuffs::AoeLayout::kElementBuff, "Buff_AOE_Rat_Toxin_Zone_Default");
        image.f32(at + AreaEffectBuffs::AoeLayout::kDefaultDamage, 5.0f);
        image.symbol(at, "AOE", RatVolley::kToxinZone);
        ASSERT_TRUE(image.load());
        ASSERT_NE(mWorld.addLevel(), nullptr);
        Kiv::Testing::seedDraws(0x5eed);
        Kiv::Base::setRandomSource(&seededDraw);
    }
    void TearDown() override
    {
        Kiv::Base::setRandomSource(nullptr);
        mWorld.setLevelInt(kRogueVar_HasActivated_Shimmering_Projection, 0);
        mWorld.setLevelInt(kRogueVar_HasActivated_Shimmering_Pacing, 0);
        Testing::clearRegistries();
    }

    G::CAbility* build(const char* name, const char* tierBuff = nullptr)
    {
        G::CActor* rat = mWorld.addActor(0, {0.0f, 0.0f, 0.0f}, 2);
        if (!rat)
            return nullptr;
        if (tierBuff)
            mWorld.grant(rat, tierBuff, 1);
        for (const G::AbilityDefinitionRecord& record : RatAbilities::links().mAbilities)
            if (std::string(record.mpName) == name) {
                G::CAbility* built = mWorld.addAbility(rat, hashFnv1a(name));
                if (built)
                    record.mpBuilder(built);
                return built;
            }
        return nullptr;
    }

    static bool holds(G::BlockCondition* condition, G::CAbility* ability)
    {
        if (!condition)
            return false;
        G::TimelineContext context;
        context.init(ability, 0.0f);
        return condition->evaluate(context);
    }

    // One zone as its pair builds it: the marker's spawn, the zone buff and
    // the glob thrown at the marker.
    struct Zone {
        const G::AbilitySpawnActorParams* mpMarker = nullptr;
        const G::ApplyBuffParams* mpBuff = nullptr;
        const G::ShootProjectileParams* mpThrow = nullptr;
    };
    // The zones the ability lays for its owner, in the order they are laid
    // (the branches its owner takes).
    static std::vector<Zone> zonesOf(G::CAbility* ability)
    {
        std::vector<Zone> zones;
        collect(ability->mTimeline, ability, zones);
        return zones;
    }
    static void collect(const G::Timeline& list, G::CAbility* ability, std::vector<Zone>& zones)
    {
        for (G::TimelineElement* e = list.mpFirst; e; e = e->mpNext) {
            if (auto* branch = dynamic_cast<G::AB_If*>(e)) {
                collect(holds(branch->mParams.mpCondition, ability) ? branch->mParams.mThen : branch->mParams.mElse,
                        ability, zones);
                continue;
            }
            auto* nested = dynamic_cast<G::AB_BehaviorList*>(e);
            if (!nested)
                continue;
            for (G::TimelineElement* n = nested->mList.mpFirst; n; n = n->mpNext) {
                if (auto* spawn = dynamic_cast<G::AB_SpawnActor*>(n))
                    zones.push_back({&spawn->mParams, nullptr, nullptr});
                if (auto* lob = dynamic_cast<G::AB_ShootProjectile*>(n); lob && !zones.empty())
                    zones.back().mpThrow = &lob->mParams;
                if (auto* area = dynamic_cast<G::AB_BehaviorList*>(n); area && !zones.empty())
                    if (auto* buff = dynamic_cast<G::AB_ApplyBuff*>(area->mList.mpFirst))
                        zones.back().mpBuff = &buff->mParams;
            }
        }
    }

    Testing::ContentWorld mWorld;
};

TEST_F(RatVolleyTest, EachVariantAndTierLaysItsPatterns)
{
    const struct {
        const char* mpName;
        const char* mpTier;
        size_t zones;
        size_t lines; // the leading zones whose markers go onto the mesh
    } cases[] = {
        {"Rat_VolleyPoison_Rabid", nullptr, 1, 0},
        {"Rat_VolleyPoison_Rabid", "Buff_ActorScaling_NonElite", 1, 0},
        {"Rat_VolleyPoison_Rabid", "Buff_ActorScaling_Elite1", 3, 0},
        {"Rat_VolleyPoison_Rabid", "Buff_ActorScaling_Elite2", 3, 0},
        {"Rat_VolleyPoison_Rabid_Special", nullptr, 6, 5},
        {"Rat_VolleyPoison_Rabid_Special", "Buff_ActorScaling_Elite2", 8, 5},
        {"Rat_VolleyPoison_Carrier", nullptr, 5, 0},
        {"Rat_VolleyPoison_Carrier", "Buff_ActorScaling_Elite1", 5, 0},
        {"Rat_VolleyPoison_Carrier_Special", nullptr, 12, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mpName) + " " + (c.mpTier ? c.mpTier : "no tier"));
        G::CAbility* volley = build(c.mpName, c.mpTier);
        ASSERT_NE(volley, nullptr);
        const std::vector<Zone> zones = zonesOf(volley);
        ASSERT_EQ(zones.size(), c.zones);
        for (size_t i = 0; i < zones.size(); ++i) {
            SCOPED_TRACE(i);
            ASSERT_NE(zones[i].mpMarker, nullptr);
            ASSERT_NE(zones[i].mpBuff, nullptr);
            ASSERT_NE(zones[i].mpThrow, nullptr);
            const bool line = i < c.lines;
            EXPECT_EQ(zones[i].mpMarker->hasFlag(G::kSpawnProjectOnNavMesh), line);
            EXPECT_EQ(zones[i].mpMarker->hasFlag(G::kSpawnRequireNavMesh), line);
            EXPECT_TRUE(zones[i].mpMarker->mPosition.isSet());
            EXPECT_EQ(zones[i].mpBuff->mBuff.constant(), hashFnv1a("Buff_AOE_Rat_Toxin_Zone_Default"));
            EXPECT_EQ(zones[i].mpThrow->mLaunchLocator.constant(), 0xde2ce61bu);
            const uint32_t spit = hashFnv1a(std::string(c.mpName).find("Carrier") != std::string::npos
                                                ? RatAbilities::kSpitCarrier
                                                : RatAbilities::kSpitRabid);
            EXPECT_EQ(zones[i].mpThrow->mShot.constant(), spit);
            // The glob flies as long as the zone warns: both arrive together,
            // between 0.7 s and just under 1.7 s.
            const float warning = constantFloat(zones[i].mpBuff->mFloatParam1);
            EXPECT_FLOAT_EQ(constantFloat(zones[i].mpThrow->mHeight), warning);
            EXPECT_GE(warning, 0.7f);
            EXPECT_LT(warning, 1.7f);
        }
    }
}

// Projection and Pacing adjust the first request only, when the volley
// builds: a common rabid rat's single zone grows to 2.08 and warns 1.2 s
// plus its jitter; the elite trio and the carriers' zones keep theirs.
TEST_F(RatVolleyTest, TheRunModifiersAdjustTheFirstRequestOnly)
{
    mWorld.setLevelInt(kRogueVar_HasActivated_Shimmering_Projection, 1);
    mWorld.setLevelInt(kRogueVar_HasActivated_Shimmering_Pacing, 1);
    const struct {
        const char* mpName;
        const char* mpTier;
        float size;
        float warning; // before its jitter (0 to 0.2)
        float amount;
    } cases[] = {
        {"Rat_VolleyPoison_Rabid", nullptr, 2.08f, 1.2f, 10.0f},
        {"Rat_VolleyPoison_Rabid", "Buff_ActorScaling_Elite1", 1.7f, 1.3f, 10.0f},
        {"Rat_VolleyPoison_Carrier", nullptr, 1.9f, 1.2f, 14.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mpName) + " " + (c.mpTier ? c.mpTier : "common"));
        G::CAbility* volley = build(c.mpName, c.mpTier);
        ASSERT_NE(volley, nullptr);
        for (const Zone& zone : zonesOf(volley)) {
            ASSERT_NE(zone.mpBuff, nullptr);
            ASSERT_NE(zone.mpThrow, nullptr);
            EXPECT_NEAR(constantFloat(zone.mpThrow->mRadius), c.size, 1e-5f);
            const float warning = constantFloat(zone.mpBuff->mFloatParam1);
            EXPECT_GE(warning, c.warning - 1e-5f);
            EXPECT_LT(warning, c.warning + 0.2f);
            EXPECT_FLOAT_EQ(constantFloat(zone.mpBuff->mFloatParam2), c.amount);
        }
    }
}

// Later switches of the modifiers leave a built volley as it was.
TEST_F(RatVolleyTest, ModifiersSwitchedAfterTheBuildChangeNothing)
{
    G::CAbility* volley = build("Rat_VolleyPoison_Rabid");
    ASSERT_NE(volley, nullptr);
    mWorld.setLevelInt(kRogueVar_HasActivated_Shimmering_Projection, 1);
    const std::vector<Zone> zones = zonesOf(volley);
    ASSERT_EQ(zones.size(), 1u);
    EXPECT_NEAR(constantFloat(zones[0].mpThrow->mRadius), 1.6f, 1e-5f);
}

// The special rabid volley lays its line before its tier's zones, the line
// farther out striking later.
TEST_F(RatVolleyTest, TheSpecialVolleyLaysItsLineFirstFarPointsStrikingLater)
{
    G::CAbility* volley = build("Rat_VolleyPoison_Rabid_Special", "Buff_ActorScaling_Elite1");
    ASSERT_NE(volley, nullptr);
    const std::vector<Zone> zones = zonesOf(volley);
    ASSERT_EQ(zones.size(), 8u);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_TRUE(zones[i].mpMarker->hasFlag(G::kSpawnRequireNavMesh)) << i;
    for (size_t i = 5; i < 8; ++i)
        EXPECT_FALSE(zones[i].mpMarker->hasFlag(G::kSpawnRequireNavMesh)) << i;
    // Warning offsets 0.1 apart exceed the 0.2 jitter only across two steps.
    for (size_t i = 0; i + 2 < 5; ++i)
        EXPECT_LT(constantFloat(zones[i].mpBuff->mFloatParam1), constantFloat(zones[i + 2].mpBuff->mFloatParam1))
            << i;
}

} // namespace
} // namespace Kiv::Solvane
