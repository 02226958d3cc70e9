// The crossbow fighter's four abilities as built with the game's own
// elements: per tier the bolts each volley fires (definition, locator,
// yaw pair, speed offset), the warnings laid before them, the aim's turn
// rate, the bursts' lengths and the jump's leap.
#include "Common/Behaviors/MonsterBehaviors/Abilities_GrimVelk_Crossbow.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyAbilities.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/FacingElement.h"
#include "KivGameplay/Common/Abilities/WaitElements.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorLists.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/Dash.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::hashFnv1a;
namespace G = Kiv::Gameplay;

// One projectile element flattened to the four values the tests compare. The aimed shot's table
// also builds its expected rows as Bolts, so the order of the fields is fixed by those braces:
// shot, locator, yaw, speed offset.
struct Bolt {
    uint32_t mShot;
    uint32_t mLocator;
    float mYaw;         // the summed angle pair, 0 when unset
    float mSpeedOffset; // 0 when unset
};

// Reinterprets the constant's 32-bit word as a float. A value that is unset or worked out at run
// time also gives 0, so an expected 0 does not prove that a constant was set; where that matters a
// test looks at kind() too.
float constantOr0(const G::TypedValue32& value)
{
    return value.kind() == G::kValueConstant ? G::ValueWord{value.constant(), 0}.asFloat() : 0.0f;
}

// Follows mpNext and does not descend into gates or nested lists, so a gate with three bolts
// inside counts as one element. The indices in the tests below are positions in this flat list.
std::vector<const G::TimelineElement*> elementsOf(const G::TimelineElement* first)
{
    std::vector<const G::TimelineElement*> out;
    for (const G::TimelineElement* e = first; e; e = e->mpNext)
        out.push_back(e);
    return out;
}

// Keeps the timeline's order, so the first match here is the earliest one in the list.
template <class Element>
std::vector<const Element*> only(const G::TimelineElement* first)
{
    std::vector<const Element*> out;
    for (const G::TimelineElement* e : elementsOf(first))
        if (const auto* typed = dynamic_cast<const Element*>(e))
            out.push_back(typed);
    return out;
}

// The speed offset is carried in the element's mRadius and the yaw is split over two angles, so
// how a builder divides the yaw between them makes no difference here. A wrong aim mode is
// reported but does not stop the collection.
std::vector<Bolt> boltsOf(const G::TimelineElement* first)
{
    std::vector<Bolt> out;
    for (const G::AB_ShootProjectile* shoot : only<G::AB_ShootProjectile>(first)) {
        const G::ShootProjectileParams& p = shoot->mParams;
        EXPECT_EQ(p.mAimMode, G::ShootProjectileParams::kAimAlongFacing);
        out.push_back({p.mShot.constant(), p.mLaunchLocator.constant(), constantOr0(p.mAngleA) + constantOr0(p.mAngleB),
                       constantOr0(p.mRadius)});
    }
    return out;
}

// Each test gets its own world and caster. A fatal failure in SetUp keeps the test body from
// running, so the tests use mpCaster without a check.
class CrossbowAbilitiesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        mpCaster = mWorld.addActor(0, {0.0f, 0.0f, 0.0f}, 2);
        ASSERT_NE(mpCaster, nullptr);
    }

    // The root elements of the named ability as built.
    std::vector<const G::TimelineElement*> build(const char* name)
    {
        for (const G::AbilityDefinitionRecord& record : GrimVelkCrossbow::links().mAbilities)
            if (std::string(record.mpName) == name) {
                // The ability comes without a definition, so the record's builder is called by
                // hand to fill its timeline. The returned pointers refer to elements of that
                // ability and are good as long as it lives.
                G::CAbility* built = mWorld.addAbility(mpCaster, hashFnv1a(name));
                if (!built)
                    return {};
                record.mpBuilder(built);
                return elementsOf(built->mTimeline.mpFirst);
            }
        // An unknown name gives an empty list, which the size check at the head of each test turns
        // into a stop before root is indexed.
        return {};
    }

    // Null stands for both an index past the end and an element that is no gate; callers assert on
    // it before reading the branches.
    static const G::AB_If* gate(const std::vector<const G::TimelineElement*>& root, size_t index)
    {
        return index < root.size() ? dynamic_cast<const G::AB_If*>(root[index]) : nullptr;
    }

    Testing::ContentWorld mWorld;
    G::CActor* mpCaster = nullptr;
};

// Compared with a bolt's locator, not with its shot, although the constant's name speaks of a
// shot.
constexpr uint32_t kCentre = GrimVelkCrossbow::kShotDefault;

TEST_F(CrossbowAbilitiesTest, TheAimedShotFiresTheTiersBoltsAndTurnsAtTheTiersRate)
{
    const auto root = build("Crossbow_AimedShot");
    // Gates and waits are addressed by position, so an element added to or taken from the root
    // list shifts the numbers below. The exact count makes such a change show up here first.
    ASSERT_EQ(root.size(), 28u);
    const struct {
        size_t mTurnGate;
        float mTurnRate;
        size_t mVolleyGate;
        std::vector<Bolt> mBolts;
    } tiers[] = {
        {3, 55.0f, 21, {{0x16aca29d, kCentre, 0.0f, 0.0f}}},
        {4, 75.0f, 22, {{0x205171a3, 0xcff71b1b, 0.0f, 0.0f}, {0x205171a3, 0x43cab219, 0.0f, 0.0f}}},
        {5, 95.0f, 23,
         {{0xfed2ecfb, kCentre, 0.0f, 0.0f}, {0xfed2ecfb, 0xd0f71cae, 0.0f, -7.5f},
          {0xfed2ecfb, 0x40caad60, 0.0f, -7.5f}}},
    };
    for (const auto& tier : tiers) {
        SCOPED_TRACE(tier.mTurnRate);
        const G::AB_If* turn = gate(root, tier.mTurnGate);
        ASSERT_NE(turn, nullptr);
        // With no else branch, a gate whose condition fails adds nothing, so the tiers' gates can
        // stand side by side in the root list. The conditions themselves are not evaluated in this
        // test.
        EXPECT_EQ(turn->mParams.mElse.mpFirst, nullptr);
        const auto facings = only<G::AB_SetFacingDirection>(turn->mParams.mThen.mpFirst);
        ASSERT_EQ(facings.size(), 1u);
        EXPECT_FLOAT_EQ(constantOr0(facings[0]->mParams.mRate), tier.mTurnRate);
        EXPECT_FLOAT_EQ(facings[0]->mParams.mLifetime, 10.0f);

        const G::AB_If* volley = gate(root, tier.mVolleyGate);
        ASSERT_NE(volley, nullptr);
        const std::vector<Bolt> bolts = boltsOf(volley->mParams.mThen.mpFirst);
        // Has to be fatal: the loop below indexes the expected row with the built volley's count.
        ASSERT_EQ(bolts.size(), tier.mBolts.size());
        for (size_t i = 0; i < bolts.size(); ++i) {
            EXPECT_EQ(bolts[i].mShot, tier.mBolts[i].mShot) << i;
            EXPECT_EQ(bolts[i].mLocator, tier.mBolts[i].mLocator) << i;
            // The aimed shot spreads its bolts by locator, so the yaw stays 0 in every tier.
            EXPECT_FLOAT_EQ(bolts[i].mYaw, 0.0f) << i;
            EXPECT_FLOAT_EQ(bolts[i].mSpeedOffset, tier.mBolts[i].mSpeedOffset) << i;
        }
    }
    // The waits: 0.5, 1.7 and 0.2 scaled, the release's 0.2 s not, the
    // recovery 0.8 scaled: 2.4 s x scale + 0.2 s to the bolts.
    const struct {
        size_t mIndex;
        float mSeconds;
        bool mbScaled;
    } waits[] = {{9, 0.5f, true}, {14, 1.7f, true}, {16, 0.2f, true}, {18, 0.2f, false}, {25, 0.8f, true}};
    // Indices 9 to 18 lie before the volley gates at 21 to 23 and delay the bolts; index 25 lies
    // behind them and does not.
    for (const auto& wait : waits) {
        const auto* time = dynamic_cast<const G::AB_Time*>(root[wait.mIndex]);
        ASSERT_NE(time, nullptr) << wait.mIndex;
        EXPECT_FLOAT_EQ(constantOr0(time->mDuration.mValue), wait.mSeconds) << wait.mIndex;
        // A factor of kind none marks a wait that keeps its length whatever the scale is.
        EXPECT_EQ(time->mDuration.mFactor.kind() != G::kValueNone, wait.mbScaled) << wait.mIndex;
    }
}

TEST_F(CrossbowAbilitiesTest, TheSplitShotFansAroundTheFacingAndSlowsItsOuterBolts)
{
    const auto root = build("Crossbow_SplitShot");
    ASSERT_EQ(root.size(), 20u);
    // The yaws are in firing order: the centre, then pairs going outward. The step shrinks by tier
    // (15, 12.5, 10 degrees) while the outermost bolt still moves out, from 15 to 25 to 30.
    const struct {
        size_t mWarningGate;
        size_t mVolleyGate;
        uint32_t mShot;
        std::vector<float> mYaws;
    } tiers[] = {
        {8, 13, 0x5ef564f1, {0.0f, 15.0f, -15.0f}},
        {9, 14, 0xf3d8970f, {0.0f, 12.5f, -12.5f, 25.0f, -25.0f}},
        {10, 15, 0xcadd9b5f, {0.0f, 10.0f, -10.0f, 20.0f, -20.0f, 30.0f, -30.0f}},
    };
    for (const auto& tier : tiers) {
        SCOPED_TRACE(tier.mYaws.size());
        const G::AB_If* warnings = gate(root, tier.mWarningGate);
        ASSERT_NE(warnings, nullptr);
        // One warning (one nested list) per bolt.
        EXPECT_EQ(only<G::AB_BehaviorList>(warnings->mParams.mThen.mpFirst).size(), tier.mYaws.size());
        const G::AB_If* volley = gate(root, tier.mVolleyGate);
        ASSERT_NE(volley, nullptr);
        const std::vector<Bolt> bolts = boltsOf(volley->mParams.mThen.mpFirst);
        ASSERT_EQ(bolts.size(), tier.mYaws.size());
        for (size_t i = 0; i < bolts.size(); ++i) {
            EXPECT_EQ(bolts[i].mShot, tier.mShot);
            // Every bolt of a volley leaves the same locator.
            EXPECT_EQ(bolts[i].mLocator, kCentre);
            EXPECT_FLOAT_EQ(bolts[i].mYaw, tier.mYaws[i]);
            // The slowdown depends on the size of the angle and not its side: 12.5 and -12.5 both
            // give -2.5, and 30 gives -6.
            EXPECT_FLOAT_EQ(bolts[i].mSpeedOffset, -0.2f * std::abs(tier.mYaws[i]));
        }
    }
    // The slowest bolt: 35 - 6 = 29 units per second.
    EXPECT_FLOAT_EQ(35.0f + GrimVelkCrossbow::splitSpeedOffset(-30.0f), 29.0f);
}

TEST_F(CrossbowAbilitiesTest, RapidFireBurstsFireTheTiersSalvosAndTurnAtTheTiersRate)
{
    const auto root = build("Crossbow_RapidFire");
    ASSERT_EQ(root.size(), 18u);
    // Bolts are salvos times bolts per salvo: 4 x 1, 6 x 2 and 12 x 3. In the last tier two of the
    // three bolts in a salvo are slowed, hence 24 of 36.
    const struct {
        size_t mTurnGate;
        float mTurnRate;
        size_t mBurstGate;
        uint32_t mShot;
        size_t mSalvos;
        size_t mBolts;
        size_t mSlowed; // bolts at -2
    } tiers[] = {
        {3, 35.0f, 11, 0x9b5928df, 4, 4, 0},
        {4, 45.0f, 12, 0xb9961f15, 6, 12, 0},
        {5, 55.0f, 13, 0xe7328691, 12, 36, 24},
    };
    for (const auto& tier : tiers) {
        SCOPED_TRACE(tier.mSalvos);
        const G::AB_If* turn = gate(root, tier.mTurnGate);
        ASSERT_NE(turn, nullptr);
        const auto facings = only<G::AB_SetFacingDirection>(turn->mParams.mThen.mpFirst);
        ASSERT_EQ(facings.size(), 1u);
        EXPECT_FLOAT_EQ(constantOr0(facings[0]->mParams.mRate), tier.mTurnRate);

        const G::AB_If* burst = gate(root, tier.mBurstGate);
        ASSERT_NE(burst, nullptr);
        const G::TimelineElement* first = burst->mParams.mThen.mpFirst;
        const std::vector<Bolt> bolts = boltsOf(first);
        EXPECT_EQ(bolts.size(), tier.mBolts);
        size_t slowed = 0;
        for (const Bolt& bolt : bolts) {
            EXPECT_EQ(bolt.mShot, tier.mShot);
            // The comparison adds 0 or 1. Exact equality works because -2 has an exact float form.
            slowed += bolt.mSpeedOffset == -2.0f;
        }
        EXPECT_EQ(slowed, tier.mSlowed);
        // Per salvo one warning, per gap one more; 0.2 s of aim per salvo
        // and 0.1 s per gap.
        EXPECT_EQ(only<G::AB_BehaviorList>(first).size(), 2 * tier.mSalvos - 1);
        // Checks the number of waits, not their lengths. Four salvos have three gaps between them,
        // so 7 waits, or 4 x 0.2 + 3 x 0.1 = 1.1 s; twelve salvos have 23 waits, or 3.5 s.
        EXPECT_EQ(only<G::AB_Time>(first).size(), 2 * tier.mSalvos - 1);
    }
}

TEST_F(CrossbowAbilitiesTest, TheJumpLeapsToTheTargetPointInItsTimeWithoutALimit)
{
    const auto root = build("Crossbow_Jump");
    ASSERT_EQ(root.size(), 27u);
    const auto* leap = dynamic_cast<const G::AB_Dash*>(root[12]);
    ASSERT_NE(leap, nullptr);
    const G::DashParams& p = leap->mParams;
    EXPECT_FLOAT_EQ(constantOr0(p.mRate), 0.8f);
    // The scale must be present and must not be a constant, so it is a value found at run time.
    // Both checks are needed, since constantOr0 would give 0 in either case.
    EXPECT_NE(p.mRateScale.kind(), G::kValueNone);
    EXPECT_NE(p.mRateScale.kind(), G::kValueConstant);
    EXPECT_FLOAT_EQ(constantOr0(p.mMaximumDistance), -1.0f);
    EXPECT_FLOAT_EQ(constantOr0(p.mDistance), 0.0f);
    // The leap takes its goal from the variable under this key, so whatever stores the point has
    // to use the same key.
    EXPECT_EQ(p.mPositionVariable, EffectsLocator::kStoredPointKey);
    // The landing actors: before the warning, before the novas, and the
    // Champion's own second one.
    EXPECT_NE(dynamic_cast<const G::AB_BehaviorList*>(root[13]), nullptr);
    EXPECT_NE(dynamic_cast<const G::AB_BehaviorList*>(root[17]), nullptr);
    const G::AB_If* champion = gate(root, 20);
    ASSERT_NE(champion, nullptr);
    // Counts the elements directly in the branch; what a nested list holds is not included.
    EXPECT_EQ(elementsOf(champion->mParams.mThen.mpFirst).size(), 4u);
}

} // namespace
} // namespace Kiv::Solvane
