// The rats' lunge and summon as the game registers their elements: the
// lunge's tier table carried into its warning, dash, shake and headbutt,
// its riding hitbox, and the summon's two waves of level triggers with the
// elite trigger only for a rat of the second elite tier.
#include "Common/Behaviors/BlockRegistration.h"
#include "Common/Behaviors/LevelLogic/RogueSpawns.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Rats.h"
#include "Common/Blocks/DamageBlocks.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/BlockRecorder.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/WaitElements.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorLists.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/Dash.h"
#include "KivGameplay/Common/GameplayBehaviors/PresentationParams.h"
#include "KivGameplay/Common/GameplayBehaviors/ResponseBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/Shots/ArcShotMotion.h"
#include "KivGameplay/Common/Shots/AttachedShotMotion.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::hashFnv1a;
namespace G = Kiv::Gameplay;

// Gives -1 for a value that is not a constant. The numbers compared with it here are all positive,
// so such a value fails its check instead of passing by chance.
float constantFloat(const G::TypedValue32& value)
{
    return value.kind() == G::kValueConstant ? G::ValueWord{value.constant(), 0}.asFloat() : -1.0f;
}

// Builds abilities and shots straight from the tables in RatAbilities::links() and leaves the
// tests to inspect the result. No timeline is played: conditions are evaluated by hand through
// holds, and shot motions are updated by the test itself.
class RatKitTest : public ::testing::Test {
protected:
    // A failed ASSERT here makes gtest skip the test body, so the tests can use mpRat without
    // checking it again. TearDown still runs in that case.
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        mpRat = mWorld.addActor(0, {0.0f, 0.0f, 0.0f}, 2);
        ASSERT_NE(mpRat, nullptr);
    }
    // Runs before the fixture's members are destroyed, so the registries are cleared while mWorld
    // still exists.
    void TearDown() override { Testing::clearRegistries(); }

    // Finds the record by its full name, adds an ability to mpRat under the hash of that same
    // name, then lets the record's builder fill it. Null means either that no record has the name
    // or that the ability could not be added, so callers assert on the result.
    G::CAbility* build(const char* name)
    {
        for (const G::AbilityDefinitionRecord& record : RatAbilities::links().mAbilities)
            if (std::string(record.mpName) == name) {
                G::CAbility* built = mWorld.addAbility(mpRat, hashFnv1a(name));
                if (built)
                    record.mpBuilder(built);
                return built;
            }
        return nullptr;
    }

    // Makes a shot without launching it. The presentation pointer is handed to the builder
    // untyped, so the caller must pass the type that shot's builder expects; it stays null for
    // shots tested without one.
    G::CShot* shot(const char* name, void* presentation = nullptr, void (*prepare)(G::CShot*) = nullptr)
    {
        for (const G::ShotDefinitionRecord& record : RatAbilities::links().mShots)
            if (std::string(record.mpName) == name) {
                auto* made = G::componentAs<G::CShot>(G::spawnComponent(G::CShot::sTypeIndex, nullptr));
                if (!made)
                    return nullptr;
                // The rat must be attached before the builder runs, because these handles are what
                // tie the shot to it. The hitbox test relies on this: buff stacks granted to mpRat
                // change the lifetime the builder sets.
                made->mOwner = G::WeakHandle(mpRat);
                made->mLauncher = G::WeakHandle(mpRat);
                // Comes before the builder so that position, target and flight time are already in
                // place when the shot's motion is set up.
                if (prepare)
                    prepare(made);
                // The builder runs with the shot's own arena open. The scope is a local object, so
                // it has to be closed before this function returns.
                G::ScratchArena scope{};
                G::ScratchArena::open(&scope, &made->getArena());
                record.mpBuilder(made, presentation);
                G::ScratchArena::close(&scope);
                return made;
            }
        return nullptr;
    }

    // Evaluates a condition on the spot, for the given ability and the world as it is now. A
    // missing condition counts as false.
    bool holds(G::BlockCondition* condition, G::CAbility* ability)
    {
        if (!condition)
            return false;
        G::TimelineContext context;
        context.init(ability, 0.0f);
        return condition->evaluate(context);
    }

    Testing::ContentWorld mWorld;
    // Points at an actor created through mWorld; the fixture does not delete it.
    G::CActor* mpRat = nullptr;
};

// Collects the elements of one list in order, without descending into branches or nested lists. To
// look inside a branch, pass its mThen or mElse list. Types derived from Element match as well.
template <class Element>
std::vector<Element*> all(const G::Timeline& list)
{
    std::vector<Element*> found;
    for (G::TimelineElement* e = list.mpFirst; e; e = e->mpNext)
        if (auto* typed = dynamic_cast<Element*>(e))
            found.push_back(typed);
    return found;
}

// The cast yields null for other trigger types, so each comparison adds 0 or 1.
template <class Trigger>
uint32_t countTriggers(const G::CShot* shot)
{
    uint32_t n = 0;
    for (const G::ShotTrigger* t = shot->getFirstTrigger(); t; t = t->mpNext)
        n += dynamic_cast<const Trigger*>(t) != nullptr;
    return n;
}

TEST_F(RatKitTest, EachLungeCarriesItsTierIntoWarningDashShakeAndHeadbutt)
{
    const struct {
        // Must match the registered name exactly, since build compares whole strings. The Feral
        // name is formed differently from the other two.
        const char* mpName;
        const char* mpShot;
        // Tied to the length column in each row: 7 + 2 = 9, 9.5 + 2 = 11.5 and 12.5 + 2 = 14.5.
        // Change the two together.
        float line;
        float radius;
        float length;
        float damage;
        bool shakes;
        bool probesBeside;
    } cases[] = {
        {"Rat_Attack_Lunge_Feral", "Rat_Lunge_Shot_Feral", 9.0f, 0.45f, 7.0f, 2.0f, false, false},
        {"Rat_Lunge_Lunge_Rabid", "Rat_Lunge_Shot_Rabid", 11.5f, 0.6f, 9.5f, 4.0f, true, false},
        {"Rat_Lunge_Lunge_Carrier", "Rat_Lunge_Shot_Carrier", 14.5f, 1.3f, 12.5f, 8.0f, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mpName);
        G::CAbility* lunge = build(c.mpName);
        ASSERT_NE(lunge, nullptr);
        const G::Timeline& list = lunge->mTimeline;

        // The warning line on the rat itself: length L + 2, opacity 1, width r.
        const auto warnings = all<G::AB_BehaviorList>(list);
        // An ASSERT, because the next line indexes the vector. When it fails it leaves the whole
        // test, so the remaining tiers are not run.
        ASSERT_EQ(warnings.size(), 1u);
        // The buff has to be the first element of the nested list. An empty list gives a null
        // pointer, which the next check catches.
        auto* line = dynamic_cast<G::AB_ApplyBuff*>(warnings[0]->mList.mpFirst);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->mParams.mBuff.constant(), hashFnv1a("Buff_AbilityWarningIndicator_Line"));
        EXPECT_EQ(line->mParams.mTarget, G::kTargetsOwner);
        EXPECT_FLOAT_EQ(constantFloat(line->mParams.mFloatParam1), c.line);
        EXPECT_FLOAT_EQ(constantFloat(line->mParams.mFloatParam2), 1.0f);
        EXPECT_FLOAT_EQ(constantFloat(line->mParams.mFloatParam3), c.radius);

        // The riding shot along the facing from "CenterBody".
        const auto shots = all<G::AB_ShootProjectile>(list);
        ASSERT_EQ(shots.size(), 1u);
        EXPECT_EQ(shots[0]->mParams.mShot.constant(), hashFnv1a(c.mpShot));
        EXPECT_EQ(shots[0]->mParams.mLaunchLocator.constant(), hashFnv1a("CenterBody"));

        // Two branches: the dash (probing beside for the Carrier only) and
        // the shake (all but the Feral).
        const auto branches = all<G::AB_If>(list);
        // The checks below go by position: the dash branch is first and the shake branch second,
        // so reordering them in the ability breaks this test.
        ASSERT_EQ(branches.size(), 2u);
        const bool carrier = holds(branches[0]->mParams.mpCondition, lunge);
        EXPECT_EQ(carrier, c.probesBeside);
        const G::Timeline& taken = carrier ? branches[0]->mParams.mThen : branches[0]->mParams.mElse;
        const auto dashes = all<G::AB_Dash>(taken);
        ASSERT_EQ(dashes.size(), 1u);
        EXPECT_EQ(dashes[0]->mParams.mbWideWallCheck != 0, c.probesBeside);
        // The branch not taken must hold exactly one dash too, so either outcome of the condition
        // moves the rat.
        EXPECT_EQ(all<G::AB_Dash>(carrier ? branches[0]->mParams.mElse : branches[0]->mParams.mThen).size(), 1u);
        EXPECT_FLOAT_EQ(constantFloat(dashes[0]->mParams.mMaximumDistance), c.length);
        // The expected rate is twice the length, for example 14 for a length of 7 and 25 for 12.5,
        // which keeps length divided by rate at 0.5 in every tier.
        EXPECT_FLOAT_EQ(constantFloat(dashes[0]->mParams.mRate), 2.0f * c.length);
        EXPECT_EQ(holds(branches[1]->mParams.mpCondition, lunge), c.shakes);

        // The headbutt: within r (scaled by Projection) of the rat's
        // "Bite_DamageOffset", D with the headbutt's flags.
        const auto selects = all<G::AB_SelectActorsFromFilter>(list);
        ASSERT_EQ(selects.size(), 1u);
        EXPECT_FLOAT_EQ(constantFloat(selects[0]->mParams.mRadius), c.radius);
        EXPECT_EQ(selects[0]->mParams.mOriginLocator, hashFnv1a("Bite_DamageOffset"));
        // The scale must not be a constant, so it is still open after the build, while the radius
        // checked above is the plain tier value.
        EXPECT_NE(selects[0]->mParams.mRadiusScale.kind(), G::kValueConstant);
        const auto deals = all<AB_DealDamage>(list);
        ASSERT_EQ(deals.size(), 1u);
        EXPECT_FLOAT_EQ(constantFloat(deals[0]->mParams.mAmount), c.damage);
        // Compares the whole flag word, so one added or dropped bit fails.
        EXPECT_EQ(deals[0]->mParams.mDamageFlags, 0x8002000u);
        EXPECT_EQ(deals[0]->mParams.mTargetChoice, 1);

        // The waits: 0.2, 0.5, 0.5 and 0.8, all scaled: 2.0 s x the scale.
        float total = 0.0f;
        for (G::AB_Time* wait : all<G::AB_Time>(list)) {
            EXPECT_TRUE(wait->mDuration.mFactor.isSet());
            // A duration that is not a constant would add -1 here and throw the sum off.
            total += constantFloat(wait->mDuration.mValue);
        }
        EXPECT_NEAR(total, 2.0f, 1e-5f);
    }
}

// The hitbox rides the rat for 0.6 s times the attack-time scale (three
// stacks: 0.42 s), its radius unscaled, and goes with its rider.
TEST_F(RatKitTest, TheLungeHitboxRidesTheRatForItsTiersRadius)
{
    const struct {
        const char* mpName;
        float radius;
    } cases[] = {{"Rat_Lunge_Shot_Feral", 0.45f}, {"Rat_Lunge_Shot_Rabid", 0.6f}, {"Rat_Lunge_Shot_Carrier", 1.3f}};
    ASSERT_NE(mWorld.addLevel(), nullptr);
    // Stays at 1 while every hitbox below is built, so the radius check proves that this variable
    // does not widen the hitbox.
    mWorld.setLevelInt(kRogueVar_HasActivated_Shimmering_Projection, 1);
    // Zero stacks must come first: the grant is not taken back, so any later pass would still
    // carry it.
    for (const int stacks : {0, 3}) {
        if (stacks) {
            ASSERT_NE(mWorld.grant(mpRat, "Buff_Increase_AttackSpeed", stacks), nullptr);
        }
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.mpName) + " stacks " + std::to_string(stacks));
            G::CShot* hitbox = shot(c.mpName);
            ASSERT_NE(hitbox, nullptr);
            EXPECT_NE(dynamic_cast<const G::AttachedShotMotion*>(hitbox->getMotion()), nullptr);
            EXPECT_FLOAT_EQ(hitbox->getRadius(), c.radius);
            // Three stacks give a factor of 0.7, and 0.6 x 0.7 = 0.42.
            EXPECT_NEAR(hitbox->mLifetime, stacks ? 0.42f : 0.6f, 1e-5f);
            EXPECT_EQ(countTriggers<G::ShotTrigger_Hit>(hitbox), 1u);
            EXPECT_EQ(countTriggers<G::ShotTrigger_MotionStopped>(hitbox), 1u);
        }
    }
    // This fixture's TearDown does not reset level variables, so the test restores this one
    // itself.
    mWorld.setLevelInt(kRogueVar_HasActivated_Shimmering_Projection, 0);
}

// The globs differ only in size; each arcs onto its mark in the flight
// time it was launched with (at once for 0), bursting there or at a wall,
// and has no hit trigger: actors do not stop it.
TEST_F(RatKitTest, ASpitArcsOntoItsMarkInItsFlightTimeAndBurstsOnlyThereOrAtAWall)
{
    const struct {
        const char* mpName;
        float size;
        float flight;
    } cases[] = {{"Rat_SpitShot_Rabid", 0.4f, 1.2f}, {"Rat_SpitShot_Carrier", 0.55f, 1.2f}, {"Rat_SpitShot_Rabid", 0.4f, 0.0f}};
    // The prepare argument is a plain function pointer, so its lambda cannot capture the loop
    // variable. A static can be read without capture, and it must be set before each call to shot.
    static float sFlight;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mpName) + " flight " + std::to_string(c.flight));
        sFlight = c.flight;
        G::ShotVisuals visuals;
        G::CShot* spit = shot(c.mpName, &visuals, [](G::CShot* s) {
            s->setPosition({0.0f, 0.0f, 0.0f});
            s->setTargetPosition({6.0f, 0.0f, 0.0f});
            s->mFlightTime = sFlight;
        });
        ASSERT_NE(spit, nullptr);
        EXPECT_FLOAT_EQ(spit->getRadius(), c.size);
        EXPECT_FLOAT_EQ(visuals.mRadiusFactor, c.size);
        // Longer than the longest flight in the table, 1.2, so the arc ends before the lifetime
        // does.
        EXPECT_FLOAT_EQ(spit->mLifetime, 3.0f);
        EXPECT_EQ(visuals.mTint.r, 0x66);
        EXPECT_EQ(visuals.mTint.g, 0x99);
        EXPECT_EQ(visuals.mTint.b, 0x00);
        EXPECT_NE(visuals.mpExtraEffects[G::ShotVisuals::kTrail], nullptr);
        EXPECT_EQ(countTriggers<G::ShotTrigger_Hit>(spit), 0u);
        EXPECT_EQ(countTriggers<G::ShotTrigger_WorldContact>(spit), 1u);
        EXPECT_EQ(countTriggers<G::ShotTrigger_MotionFinished>(spit), 1u);
        auto* arc = dynamic_cast<G::ArcShotMotion*>(spit->getMotion());
        ASSERT_NE(arc, nullptr);
        EXPECT_EQ(arc->mControlPointCount, 1);
        if (c.flight > 0.0f) {
            EXPECT_EQ(arc->update(spit, c.flight / 2.0f), G::kShotKeepFlying);
            // About 0.47 x the distance above the line at half time.
            EXPECT_NEAR(spit->getPosition().y, 0.47f * 6.0f, 0.05f);
            // Stops just short of the end: 0.6 + 0.599 = 1.199 of 1.2, so the glob must still be
            // flying.
            EXPECT_EQ(arc->update(spit, c.flight / 2.0f - 1e-3f), G::kShotKeepFlying);
        }
        // Passes the end, 1.199 + 0.01 = 1.209, yet the glob must sit on its mark and not beyond
        // it. With a flight time of 0 this is the first update and must already complete.
        EXPECT_EQ(arc->update(spit, 1e-2f), G::kShotFlightCompleted);
        EXPECT_NEAR(spit->getPosition().x, 6.0f, 1e-4f);
        EXPECT_NEAR(spit->getPosition().y, 0.0f, 1e-4f);
    }
}

TEST_F(RatKitTest, TheSummonRaisesItsTriggersInTwoWavesAndTheEliteTriggerFirst)
{
    G::CAbility* summon = build(RatAbilities::kSummon);
    ASSERT_NE(summon, nullptr);
    // Top level: one plain trigger per wave; the elite one inside each
    // wave's branch, before it.
    std::vector<uint32_t> order;
    std::vector<G::AB_If*> branches;
    // Walks the list by hand because the order between two element types matters, which separate
    // calls to all would lose. Events inside a branch are recorded whether or not its condition
    // holds.
    for (G::TimelineElement* e = summon->mTimeline.mpFirst; e; e = e->mpNext) {
        if (auto* raise = dynamic_cast<G::AB_TriggerCustomLevelEvent*>(e))
            order.push_back(raise->mParams.mEvent.constant());
        if (auto* branch = dynamic_cast<G::AB_If*>(e)) {
            branches.push_back(branch);
            const auto inside = all<G::AB_TriggerCustomLevelEvent>(branch->mParams.mThen);
            ASSERT_EQ(inside.size(), 1u);
            // An empty else list means a rat outside the elite tier raises nothing in place of the
            // elite trigger.
            EXPECT_EQ(branch->mParams.mElse.mpFirst, nullptr);
            order.push_back(inside[0]->mParams.mEvent.constant());
        }
    }
    const uint32_t feral = RogueSpawns::RogueSpawns_SummonFeralRats;
    const uint32_t rabid = RogueSpawns::RogueSpawns_SummonRabidRat;
    EXPECT_EQ(order, (std::vector<uint32_t>{rabid, feral, rabid, feral}));
    ASSERT_EQ(branches.size(), 2u);

    const struct {
        const char* mpBuff;
        bool elite;
    } tiers[] = {{nullptr, false}, {"Buff_ActorScaling_Elite1", false}, {"Buff_ActorScaling_Elite2", true}};
    for (const auto& t : tiers) {
        SCOPED_TRACE(t.mpBuff ? t.mpBuff : "no tier buff");
        // A new rat for each tier, so no buff carries over from the previous row.
        G::CActor* rat = mWorld.addActor(0, {0.0f, 0.0f, 0.0f}, 2);
        ASSERT_NE(rat, nullptr);
        if (t.mpBuff) {
            // Checked because the Elite1 row expects the same answer as no buff, so a failed grant
            // would otherwise go unnoticed.
            ASSERT_NE(mWorld.grant(rat, t.mpBuff, 1), nullptr);
        }
        // Never built: it only gives the conditions an owner to look at. The branches come from
        // the summon on mpRat but are evaluated for this rat.
        G::CAbility* own = mWorld.addAbility(rat, hashFnv1a(RatAbilities::kSummon));
        ASSERT_NE(own, nullptr);
        for (G::AB_If* branch : branches)
            EXPECT_EQ(holds(branch->mParams.mpCondition, own), t.elite);
    }

    // The beats hold 0.4 s whatever the attack speed: six of them, 2.4 s;
    // the wind-up and the recovery (0.4 + 0.5 + 0.5) are scaled.
    float beats = 0.0f;
    float scaled = 0.0f;
    // The conditional picks which sum to add to: a wait with a factor goes to scaled, one without
    // goes to beats.
    for (G::AB_Time* wait : all<G::AB_Time>(summon->mTimeline))
        (wait->mDuration.mFactor.isSet() ? scaled : beats) += constantFloat(wait->mDuration.mValue);
    EXPECT_NEAR(beats, 2.4f, 1e-5f);
    EXPECT_NEAR(scaled, 1.4f, 1e-5f);
}

} // namespace
} // namespace Kiv::Solvane
