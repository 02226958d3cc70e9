// The pieces every enemy definition is built from: the attribute condition
// with its ratio and its copy into the scratch scope, the enemies' radius
// scale and the queries they share.
#include "Common/Behaviors/AttributeCompareCondition.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Blocks/TargetQueries.h"
#include "Common/Helpers/ContentPredicates.h"
#include "Common/Helpers/EnemyQueries.h"
#include "Common/Helpers/EnemyScaling.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/TimelineElementFactories.h"
#include "KivGameplay/Common/Blocks/BlockFactories.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "Testing/Scenarios/FixtureAttributes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;
namespace G = Kiv::Gameplay;
using C = AttributeCompareCondition;

// Checks the shared parts against small actors and contexts made for each case: first the
// attribute condition, by its answers and by its copy in scratch memory, then the projection
// scale, the tier predicates, the pursuit query and the caster's position. The scale is followed
// all the way, from the level's variable through the select element built from a circle to whether
// a query reaches a target. The fixture holds one arena and one scratch scope, which a test opens
// itself when it builds something there.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The schema outlives the world that reads it.
class EnemyFrameTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mWorld.ready()); }
    // Closes the scope before the arena under it is reset. This runs for tests that never opened
    // the scope as well.
    void TearDown() override
    {
        G::ScratchArena::close(&mScope);
        mArena.reset(false);
    }

    // An actor whose attributes 0 (health) and 1 (its maximum) hold the
    // values; without attributes when `attributes` is false.
    G::CActor* bearer(float health, float maximum, bool attributes = true)
    {
        // May return null, so callers check the actor before they use it.
        G::CActor* actor = mWorld.addActor(0, {0.0f, 0.0f, 0.0f}, 2);
        if (!actor || !attributes)
            return actor;
        Kiv::Testing::giveAttributes(actor, {{kAttributeHealth, health}, {kAttributeHealthMax, maximum}});
        return actor;
    }
    // Not part of SetUp, because the clone test first needs a moment with no scope open.
    void openScope() { G::ScratchArena::open(&mScope, &mArena); }

    Testing::ContentWorld mWorld;
    Kiv::Base::LinearArena mArena{&Kiv::Base::LinearArena::growHeap, 4000};
    // Value-initialised, since TearDown closes it whether or not a test has opened it.
    G::ScratchArena mScope{};
};

TEST_F(EnemyFrameTest, AttributeCompareReadsTheBearersValueOrItsRatio)
{
    struct Case {
        const char* name;
        float health, maximum;
        bool attributes;
        uint8_t op;
        bool divide;
        float a, b;
        bool expected;
    };
    // The tiny divisor would give 5,000,000,000 if it were divided by; instead the ratio reads 0,
    // as for a zero divisor. 20 of 100 is 0.2 and so below 0.25. The two near-equal rows put the
    // tolerance between 0.00009 and 0.0001, and the row with a = b = c shows that both ends of the
    // range belong to it.
    const Case cases[] = {
        {"ratio over a zero divisor compares 0", 50.0f, 0.0f, true, C::kEqual, true, 0.0f, 0.0f, true},
        {"ratio over a tiny divisor compares 0", 50.0f, 1e-8f, true, C::kEqual, true, 0.0f, 0.0f, true},
        {"ratio of half health", 50.0f, 100.0f, true, C::kEqual, true, 0.5f, 0.0f, true},
        {"ratio below a bound", 20.0f, 100.0f, true, C::kBelow, true, 0.25f, 0.0f, true},
        {"no attribute set reads 0", 50.0f, 100.0f, false, C::kEqual, false, 0.0f, 0.0f, true},
        {"inside with a = b = c", 7.0f, 100.0f, true, C::kInside, false, 7.0f, 7.0f, true},
        {"equal within 0.00009", 10.00009f, 100.0f, true, C::kEqual, false, 10.0f, 0.0f, true},
        {"not equal at 0.0001", 10.0f, 100.0f, true, C::kEqual, false, 10.0001f, 0.0f, false},
        {"operator 9 is false", 10.0f, 100.0f, true, 9, false, 0.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        G::CActor* actor = bearer(c.health, c.maximum, c.attributes);
        ASSERT_NE(actor, nullptr);
        G::EvalContext context;
        context.init(actor);
        C condition;
        // Health over its maximum, the two attributes bearer fills in. The divisor is named in
        // each row but counts only with mDivide set: the inside row compares 7, not 0.07.
        condition.mAttribute = 0;
        condition.mDivisorAttribute = 1;
        condition.mDivide = c.divide ? 1 : 0;
        condition.mOp = c.op;
        condition.mA = G::makeFloatValue(c.a);
        condition.mB = G::makeFloatValue(c.b);
        EXPECT_EQ(condition.evaluate(context), c.expected);
    }
}

TEST_F(EnemyFrameTest, AttributeCompareIsFalseWithoutABearerOrForANaN)
{
    G::EvalContext nobody;
    nobody.init(nullptr);
    G::CActor* actor = bearer(10.0f, 100.0f);
    ASSERT_NE(actor, nullptr);
    G::EvalContext context;
    context.init(actor);
    // Walks the operators by number, so it covers them all only while kAbove is the first,
    // kOutside the last and the values between have no gap.
    for (uint8_t op = C::kAbove; op <= C::kOutside; ++op) {
        SCOPED_TRACE(int(op));
        C condition;
        condition.mOp = op;
        condition.mA = G::makeFloatValue(10.0f);
        condition.mB = G::makeFloatValue(20.0f);
        // No bearer is not the same as a bearer without attributes, whose value reads 0: 0 would
        // be below 10 and outside 10 to 20, yet here each operator must answer false.
        EXPECT_FALSE(condition.evaluate(nobody));
        // A NaN bound against a real value, and a NaN value.
        condition.mA = G::makeFloatValue(kNaN);
        // kOutside is the one to watch. Comparisons with a NaN are false, so writing it as "not
        // inside" would make it true; it has to ask for below a or above b.
        condition.mB = G::makeFloatValue(kNaN);
        EXPECT_FALSE(condition.evaluate(context));
        EXPECT_FALSE(C::compare(op, kNaN, 10.0f, 20.0f));
    }
}

TEST_F(EnemyFrameTest, CloneToScratchCopiesEachValueByItsKind)
{
    // Must come before openScope: without a scope there is no memory for the copy, and the answer
    // is null.
    EXPECT_EQ(C::cloneToScratch(C{}), nullptr) << "no scope";
    openScope();
    // All 8 payload bytes, whatever the kind, so that bytes left over from another value show in a
    // comparison.
    auto payload = [](const G::TypedValue32& value) {
        uint8_t bytes[8];
        std::memcpy(bytes, value.payload(), sizeof bytes);
        return std::vector<uint8_t>(bytes, bytes + 8);
    };
    // A constant: its 4 bytes (the rest of the source's payload stays
    // behind); a variable: all 8; an unset value: nothing.
    C record;
    record.mA.setVariable(0xa1b2c3d4, 0x55);
    record.mB = G::makeFloatValue(2.5f);
    record.mOp = C::kOutside;
    record.mAttribute = 18;
    record.mDivisorAttribute = 19;
    record.mDivide = 1;
    C* clone = C::cloneToScratch(record);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->mA.kind(), G::kValueVariable);
    EXPECT_EQ(payload(clone->mA), payload(record.mA));
    EXPECT_EQ(clone->mB.kind(), G::kValueConstant);
    // Four bytes only, as the copy does not promise the other four of a constant.
    EXPECT_EQ(std::memcmp(clone->mB.payload(), record.mB.payload(), 4), 0);
    EXPECT_EQ(clone->mOp, C::kOutside);
    EXPECT_EQ(clone->mAttribute, 18);
    EXPECT_EQ(clone->mDivisorAttribute, 19);
    EXPECT_EQ(clone->mDivide, 1);

    C unset;
    // Fills the payload with ones and then changes the kind alone, so the old bytes are still
    // there. A copy that ignored the kind would carry them over; the expected payload is 8 zeros.
    unset.mA.setVariable(0xffffffff, 0xff);
    unset.mA.setKind(G::kValueNone);
    C* empty = C::cloneToScratch(unset);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->mA.kind(), G::kValueNone);
    EXPECT_EQ(payload(empty->mA), std::vector<uint8_t>(8, 0));
}

TEST_F(EnemyFrameTest, EnemyStrikesReachFurtherUnderProjectionThanTheHeros)
{
    ASSERT_NE(mWorld.addLevel(), nullptr);
    G::TimelineContext timeline;
    const uint32_t projection = hashFnv1a("kRogueVar_HasActivated_Shimmering_Projection");
    mWorld.setLevelInt(projection, 0);
    EXPECT_FLOAT_EQ(EnemyScaling::projectionScale(timeline).asFloat(), 1.0f);
    mWorld.setLevelInt(projection, 1);
    ASSERT_FLOAT_EQ(EnemyScaling::projectionScale(timeline).asFloat(), 1.3f);

    // The circle's select carries the scale its caller gave, the heroes'
    // by default.
    G::registerTimelineElement(G::AB_SelectActorsFromFilter::kHash,
                               &G::makeTimelineElement<G::AB_SelectActorsFromFilter, G::SelectActorsParams>);
    openScope();
    WarningIndicatorDef def;
    def.mRadius = G::makeFloatValue(3.5f);
    // Takes the scale back out of a built circle. It is held as a callback and not as a number, so
    // it is called here, while the level's variable is still 1. A missing element or callback
    // gives -1, which neither expected scale can equal.
    const auto scaleOf = [&](TargetQuery::ElementList list) {
        auto* select = dynamic_cast<G::AB_SelectActorsFromFilter*>(list.mpFirst);
        float scale = -1.0f;
        if (select) {
            auto* fn = select->mParams.mRadiusScale.callbackAs<G::ValueWord (*)(G::TimelineContext&)>();
            scale = fn ? fn(timeline).asFloat() : -1.0f;
            // Ends the element without freeing its memory, which belongs to the arena.
            select->~AB_SelectActorsFromFilter();
        }
        return scale;
    };
    const float enemy = scaleOf(TargetQuery::fromDefinitionCircle(def, false, &EnemyScaling::projectionScale));
    // With no scale given the heroes' own is used, so the two calls differ in that argument alone.
    const float hero = scaleOf(TargetQuery::fromDefinitionCircle(def, false));
    EXPECT_FLOAT_EQ(enemy, 1.3f);
    EXPECT_FLOAT_EQ(hero, 1.2f);
    G::clearTimelineElementFactories();

    // A body of 0.1 standing 4.5 away: inside 3.5 x 1.3, outside 3.5 x 1.2.
    G::CActor* caster = mWorld.addActor(0, {0.0f, 0.0f, 0.0f}, 2);
    // The reach is 3.5 x 1.3 = 4.55 for an enemy and 3.5 x 1.2 = 4.2 for a hero. At 4.5 the
    // target's centre is inside the first, and even its full body radius of 0.1 would bring the
    // second only to 4.3.
    G::CActor* target = mWorld.addActor(0, {4.5f, 0.0f, 0.0f}, 1);
    ASSERT_TRUE(caster && target);
    target->mRadius = 0.1f;
    // Both rows share these flags and the rest of the set-up, so the radius alone decides between
    // them.
    G::changeWorldFlags(target, G::ActorQuery::kStateFlag5 | G::ActorQuery::kStateFlag17, true);
    for (const auto& [scale, reached] : {std::pair{enemy, true}, std::pair{hero, false}}) {
        SCOPED_TRACE(scale);
        G::ActorQuery query;
        query.setTeamRelations(false, true, false, caster);
        query.setCenterInFront(caster, 0.0f);
        query.setUseBodyRadius(true, 0.65f);
        query.setRadius(3.5f * scale);
        EXPECT_EQ(query.matches(target), reached);
    }
}

TEST_F(EnemyFrameTest, TierPredicatesOfOneActor)
{
    struct Case {
        const char* buff; // null: plain
        bool nonElite, elite1, elite2;
    };
    // An actor with no scaling buff at all counts as non-elite, the same as one that carries the
    // non-elite buff.
    const Case cases[] = {
        {nullptr, true, false, false},
        {"Buff_ActorScaling_NonElite", true, false, false},
        {"Buff_ActorScaling_Elite1", false, true, false},
        {"Buff_ActorScaling_Elite2", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buff ? c.buff : "plain");
        G::CActor* actor = mWorld.addActor(0, {0.0f, 0.0f, 0.0f}, 2);
        ASSERT_NE(actor, nullptr);
        if (c.buff)
            mWorld.grant(actor, c.buff);
        EXPECT_EQ(ActorPredicates::actorIsNonElite(actor), c.nonElite);
        EXPECT_EQ(ActorPredicates::actorIsElite1(actor), c.elite1);
        EXPECT_EQ(ActorPredicates::actorIsElite2(actor), c.elite2);
    }
    EXPECT_FALSE(ActorPredicates::actorIsElite1(nullptr));
    EXPECT_FALSE(ActorPredicates::actorIsElite2(nullptr));
    // The timeline gates without an owner hold for no tier.
    G::TimelineContext ownerless;
    // Non-elite is false here too, although an actor without buffs is non-elite: with no owner
    // there is nobody to have a tier, so the gate can't be just the opposite of the two elite
    // ones.
    EXPECT_FALSE(ActorPredicates::ownerIsNonElite(ownerless));
    EXPECT_FALSE(ActorPredicates::ownerIsElite1(ownerless));
    EXPECT_FALSE(ActorPredicates::ownerIsElite2(ownerless));
}

TEST_F(EnemyFrameTest, SharedQueriesAndTheCastersPosition)
{
    G::ActorQuery query;
    // Taken before the call, so that the checks can tell what pursuitQuery changed from what a new
    // query already had.
    const uint64_t before = query.mOptions;
    G::TimelineContext timeline;
    EnemyQueries::pursuitQuery(timeline, query);
    EXPECT_EQ(query.mOptions & G::ActorQuery::kExcludeTeamZero, G::ActorQuery::kExcludeTeamZero);
    EXPECT_EQ(query.mOptions & G::ActorQuery::kRequireStateFlag0, G::ActorQuery::kRequireStateFlag0);
    EXPECT_EQ(query.mOptions & G::ActorQuery::kIncludeStateFlag14, G::ActorQuery::kIncludeStateFlag14);
    EXPECT_EQ(query.mOptions & G::ActorQuery::kRequireStateFlag5, 0u);
    // Everything but the four named options must be as before. The right side masks out flag 5
    // alone, so this also fails if a new query already had one of the three options that the call
    // sets.
    EXPECT_EQ(query.mOptions & ~(G::ActorQuery::kExcludeTeamZero | G::ActorQuery::kRequireStateFlag0 |
                                 G::ActorQuery::kIncludeStateFlag14 | G::ActorQuery::kRequireStateFlag5),
              before & ~G::ActorQuery::kRequireStateFlag5);
    EXPECT_EQ(EnemyQueries::meleeFilter, &TargetQuery::filterOtherTeams);

    // Without a caster in the context: the actor handed in, else the origin.
    G::CActor* actor = mWorld.addActor(0, {2.0f, 0.0f, -3.0f}, 2);
    ASSERT_NE(actor, nullptr);
    // Starts at values no case expects, so an output left unwritten would be seen.
    Vector3 at{9.0f, 9.0f, 9.0f};
    EnemyQueries::casterPosition(timeline, actor, at);
    EXPECT_FLOAT_EQ(at.x, 2.0f);
    EXPECT_FLOAT_EQ(at.z, -3.0f);
    // The same vector again, now holding 2 from the call before: with no actor either, the origin
    // has to be written over it.
    EnemyQueries::casterPosition(timeline, nullptr, at);
    EXPECT_FLOAT_EQ(at.x, 0.0f);
    G::EvalContext buff;
    buff.init(actor);
    // Cleared so that the 2 checked below can come only from the context's bearer, no actor being
    // handed in.
    at = {};
    EnemyQueries::casterPosition(buff, nullptr, at);
    EXPECT_FLOAT_EQ(at.x, 2.0f);
}

} // namespace
} // namespace Kiv::Solvane
