// Actor queries, their sorters and the collector, with the visibility test,
// the local players' table and the reachable point of the session helpers.
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Components/ComponentType.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"
#include "KivGameplay/Common/Components/CVisibility.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/Visibility.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/ActorQuerySorter.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "Testing/LogCapture.h"
#include "Testing/NavMeshBuilder.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace Kiv::Gameplay {
namespace {

using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;

// These are the two state flags a default query demands; StateFlagRules shows that an actor
// lacking either one is rejected. Actors from spawn() carry exactly this pair unless a test passes
// its own flags, so the other rules can be tested without the flag rules getting in the way.
constexpr uint64_t kLive = ActorQuery::kStateFlag5 | ActorQuery::kStateFlag17;

TEST(ActorQueryConstruction, StartsWithTheDocumentedValues)
{
    const ActorQuery query;
    // The option word is pinned as a whole, low half against one constant and high half against
    // zero. Adding an option that is on by default, or moving a bit, therefore fails here even if
    // no single-rule test notices.
    EXPECT_EQ(query.mOptions & 0xffffffffull, 0x05083400ull);
    EXPECT_EQ(query.mOptions >> 32, 0u);
    EXPECT_EQ(query.mRequiredStateFlags, 0u);
    EXPECT_EQ(query.mpReferenceActor, nullptr);
    // The negative values mean "not set". A squared radius below zero puts no limit on distance,
    // while 0 would match nothing. -2 is below any real cosine and -1 is outside the [0, 2 pi)
    // range that setConeDirection writes, so neither can be mistaken for a configured cone. Team
    // 255 likewise stands for no known team.
    EXPECT_EQ(query.mRadiusSquared, -1.0f);
    EXPECT_EQ(query.mInnerRadiusSquared, -1.0f);
    EXPECT_EQ(query.mConeCosine, -2.0f);
    EXPECT_EQ(query.mConeAngle, -1.0f);
    EXPECT_EQ(query.mBodyRadiusScale, 1.0f);
    EXPECT_EQ(query.mTeam, 255);
    EXPECT_EQ(query.mRequiredBuffs.count(), 0u);
    EXPECT_EQ(query.mExcludedBuffs.count(), 0u);
}

TEST(ActorQueryConstruction, SettersWriteTheirFields)
{
    ActorQuery query;
    // The angle is given in degrees and measured from the cone's axis to its edge, so 60 stores
    // cos 60 = 0.5 and the cone spans 120 degrees in all. The cone test below relies on this: with
    // 45, an actor 40.6 degrees off the axis is inside and one 50 degrees off is not.
    query.setConeAngle(60.0f);
    EXPECT_NEAR(query.mConeCosine, 0.5f, 1e-6f);
    query.setConeDirection(0.0f, -1.0f); // atan2 below 0 wraps into [0, 2 pi)
    // The arguments are x and z and the stored angle is atan2(z, x) in radians. For (0, -1) that
    // is -pi/2, which wraps to 3 pi/2 = 4.712389; for (-1, 0) it is pi and needs no wrap. Swapping
    // the arguments would give pi for the first call.
    EXPECT_NEAR(query.mConeAngle, 4.712389f, 1e-5f);
    query.setConeDirection(-1.0f, 0.0f);
    EXPECT_NEAR(query.mConeAngle, 3.1415927f, 1e-5f);
    // The radius is kept squared, 3 becoming 9, and getRadius takes the root again. Setting a
    // radius alone does not give the query a centre of its own; setCircle and setCenter do that.
    query.setRadius(3.0f);
    EXPECT_EQ(query.mRadiusSquared, 9.0f);
    EXPECT_EQ(query.getRadius(), 3.0f);
    EXPECT_FALSE(query.hasOption(ActorQuery::kHasCenter));
    query.setTag("Boss", true);
    EXPECT_EQ(query.mTagHash, hashFnv1a("Boss"));
    EXPECT_TRUE(query.hasOption(ActorQuery::kExcludeTag));
    // A null name writes hash 0, which switches the tag rule off instead of looking for an actor
    // with an empty tag.
    query.setTag(nullptr, false);
    EXPECT_EQ(query.mTagHash, 0u);
    // A default query excludes actors with flag 11. Asking for only those actors must therefore
    // also clear the exclusion, or the two options would contradict each other and nothing could
    // match.
    query.onlyStateFlag11();
    EXPECT_TRUE(query.hasOption(ActorQuery::kOnlyStateFlag11));
    EXPECT_FALSE(query.hasOption(ActorQuery::kExcludeStateFlag11));
    query.setReservedOption(false);
    EXPECT_FALSE(query.hasOption(ActorQuery::kReservedOption));
    EXPECT_EQ(query.getQuery(), &query);
}

TEST(ActorQueryConstruction, CopiesOwnTheirBuffLists)
{
    ActorQuery query;
    for (uint32_t id = 1; id <= 5; ++id)
        query.addRequiredBuff(id, false);
    query.addExcludedBuff(9, 77, true);
    ActorQuery copy(query);
    // This id is added after the copy was made, so the copy must still count five while the query
    // counts six. Lists that shared storage would show the sixth id in both.
    query.addRequiredBuff(6, false);
    ASSERT_EQ(copy.mRequiredBuffs.count(), 5u);
    EXPECT_EQ(copy.mRequiredBuffs[4], 5u);
    EXPECT_EQ(copy.mExcludedBuffs[0], 9u);
    EXPECT_EQ(copy.mExcludedBuffSource, 77u);
    // One option holds the "any" choice for the required and the excluded list together. The last
    // list call before the copy passed true, so the copy has it set. Adding id 6 with false then
    // cleared it on the query, and the assignment below carries the cleared option over.
    EXPECT_TRUE(copy.hasOption(ActorQuery::kAnyBuff));
    EXPECT_EQ(query.mRequiredBuffs.count(), 6u);
    copy = query;
    EXPECT_EQ(copy.mRequiredBuffs.count(), 6u);
    EXPECT_FALSE(copy.hasOption(ActorQuery::kAnyBuff)); // the last list call decided

    // A capsule built from a plain query takes over its rules, buff lists included, but starts
    // with a zero segment and a radius of 0. Its getRadius answers the capsule's own radius and
    // not the distance limit of the query it was copied from.
    ActorCapsuleQuery capsule(query);
    EXPECT_EQ(capsule.mRequiredBuffs.count(), 6u);
    EXPECT_EQ(capsule.mSegmentEnd.x, 0.0f);
    EXPECT_EQ(capsule.getRadius(), 0.0f);
}

// Short lists keep their ids in the list itself, longer ones on the heap: a
// copy, an assignment either way across that border, a self-assignment and
// a clear must each leave a list that holds exactly its own ids (under the
// sanitizers: no double free, no leak, no write past the inline ids).
TEST(ActorQueryConstruction, BuffListsAcrossTheInlineBorder)
{
    // Ids count up from the base, so a list can be checked from its count and base alone. Source,
    // target and added ids start at 100, 500 and 900, which makes ids left over from an earlier
    // content show up as wrong values.
    const auto filled = [](uint32_t count, uint32_t base) {
        BuffIdList list;
        for (uint32_t i = 0; i < count; ++i)
            EXPECT_TRUE(list.add(base + i));
        return list;
    };
    const auto holds = [](const BuffIdList& list, uint32_t count, uint32_t base) {
        if (list.count() != count)
            return false;
        for (uint32_t i = 0; i < count; ++i) {
            if (list[i] != base + i)
                return false;
        }
        return true;
    };
    constexpr uint32_t kBorder = BuffIdList::kInlineIds;
    // The counts cover an empty list, a single id, exactly full inline storage, the first id that
    // goes beyond it, and a list well past the border. Pairing each with each gives 25
    // assignments, among them heap over inline, inline over heap and heap over a heap block of
    // another size.
    const uint32_t counts[] = {0, 1, kBorder, kBorder + 1, 3 * kBorder + 1};
    for (uint32_t from : counts) {
        for (uint32_t to : counts) {
            SCOPED_TRACE(std::to_string(from) + " ids over " + std::to_string(to));
            const BuffIdList source = filled(from, 100);
            BuffIdList copy(source);
            EXPECT_TRUE(holds(copy, from, 100));
            BuffIdList target = filled(to, 500);
            target = source;
            EXPECT_TRUE(holds(target, from, 100));
            // Going through a reference makes the next line a self-assignment at run time. An
            // operator that released or cleared its own ids before copying them from the source
            // would lose them here.
            const BuffIdList& alias = target;
            target = alias;
            EXPECT_TRUE(holds(target, from, 100));
            // The copies are their own: growing one leaves the others.
            for (uint32_t i = 0; i < to; ++i)
                target.add(900 + i);
            EXPECT_TRUE(holds(source, from, 100));
            EXPECT_TRUE(holds(copy, from, 100));
            EXPECT_EQ(target.count(), from + to);
            // Clearing has to leave a usable list and not just a zero count: the add that follows
            // must land at index 0 whether the list was last inline or on the heap.
            target.clear();
            EXPECT_EQ(target.count(), 0u);
            EXPECT_TRUE(target.add(7));
            EXPECT_TRUE(holds(target, 1, 7));
        }
    }
}

// --- A scene of bare actors ----------------------------------------------------

std::vector<Kiv::Testing::TestActor> queryActors()
{
    // The two definitions differ in body radius, 0.5 against 1.0. Tests choose distances that only
    // the larger body can bridge: an Archer 3.5 away reaches into a circle of radius 3, while a
    // Grunt 4.24 away does not.
    Kiv::Testing::TestActor grunt;
    grunt.name = "Grunt";
    grunt.radius = 0.5f;
    Kiv::Testing::TestActor archer;
    archer.name = "Archer";
    archer.radius = 1.0f;
    return {grunt, archer};
}

// Fixture that loads a scene with the two definitions and offers helpers to spawn actors with
// controlled team, flags and facing. Its matching() asks a query about each candidate directly,
// while collect() goes through the collector, so the tests derived from it can hold one against
// the other.
class ActorQueryTest : public ::testing::Test {
protected:
    ActorQueryTest() : mScene(queryActors()) {}
    ~ActorQueryTest() override
    {
        // The visibility test and the local players' table are process-wide and would carry over
        // into the next test. The destructor body runs before mScene is destroyed, so both are
        // reset while the scene and its actors still exist.
        setVisibilityTest(nullptr);
        ActorHelpers::clearLocalPlayers();
    }

    // A fatal failure in SetUp makes googletest skip the test body, so no test runs against a
    // scene that did not load.
    void SetUp() override { ASSERT_TRUE(mScene.loaded()); }

    // A bare actor of the definition with exactly the given state flags.
    CActor* spawn(const char* definition, const Vector3& position, uint8_t team = 1, uint64_t flags = kLive,
                  const Vector3& facing = {0.0f, 0.0f, 1.0f})
    {
        const ActorSpawnParams params{position, facing, hashFnv1a(definition)};
        auto* actor = componentAs<CActor>(getArchetypeRegistry()->spawn(BareActorArchetype, &params, nullptr));
        // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
        // function that returns a pointer. The failure is still recorded, and the null check keeps
        // the lines below from touching a missing actor.
        EXPECT_NE(actor, nullptr);
        if (!actor)
            return nullptr;
        actor->mTeam = team;
        // Every flag is cleared before the wanted ones are set, so whatever spawning switched on
        // cannot influence a flag test. The other order would leave the actor with no flags at
        // all.
        changeWorldFlags(actor, ~0ull, false);
        changeWorldFlags(actor, flags, true);
        return actor;
    }
    CActor* spawnStandard(const char* definition, const Vector3& position)
    {
        // Unlike spawn(), this adds the live flags to those the actor already has. Its actors come
        // with the children the scene's standard spawn gives them, such as the buff set that
        // BuffLists looks up; a bare actor has none. The result may be null, so callers check it.
        CActor* actor = mScene.spawnStandard(definition, position);
        if (actor)
            changeWorldFlags(actor, kLive, true);
        return actor;
    }

    // The actors among the candidates that the query matches, in order.
    static std::vector<CActor*> matching(const ActorQuery& query, const std::vector<CActor*>& candidates)
    {
        // The result keeps the order of the candidates. Passing candidates in slot order therefore
        // yields the exact list the collector has to produce, which is how the collector tests
        // below use it.
        std::vector<CActor*> result;
        for (CActor* actor : candidates) {
            if (query.matches(actor))
                result.push_back(actor);
        }
        return result;
    }

    static std::vector<CActor*> collect(const ActorQuery& query, uint32_t maximum, ActorQuerySorter* sorter)
    {
        // One element more than the maximum is allocated, so the collector gets a non-null buffer
        // even for a maximum of 0. The returned count then trims the vector to the entries that
        // were written.
        std::vector<CActor*> out(maximum + 1, nullptr);
        const uint32_t count = collectActorsMatching(query, out.data(), maximum, sorter);
        out.resize(count);
        return out;
    }

    Kiv::Testing::ActorScene mScene;
};

// One row of the flag table: the flags are the exact state flags the actor receives, and configure
// changes a query that otherwise has its default rules.
struct FlagCase {
    const char* name;
    std::function<void(ActorQuery&)> configure;
    uint64_t flags;
    bool matches;
};

TEST_F(ActorQueryTest, StateFlagRules)
{
    using Q = ActorQuery;
    const auto none = [](ActorQuery&) {};
    // "Include" only lifts an exclusion, so actors with and without the flag pass, while "only"
    // demands it. The mask needs every one of its bits: with 0x300 required, an actor holding
    // 0x100 lacks 0x200 and is rejected, and one holding 0x300 passes. Bits that no rule names,
    // such as 0 and 40, change nothing by default.
    const FlagCase cases[] = {
        {"defaults: 5 and 17", none, kLive, true},
        {"defaults: without 5", none, Q::kStateFlag17, false},
        {"defaults: without 17", none, Q::kStateFlag5, false},
        {"defaults: with 11", none, kLive | Q::kStateFlag11, false},
        {"defaults: with 14", none, kLive | Q::kStateFlag14, false},
        {"defaults: other bits do not matter", none, kLive | (1ull << 40) | 1ull, true},
        {"include 11", [](Q& q) { q.includeStateFlag11(); }, kLive | Q::kStateFlag11, true},
        {"only 11: with it", [](Q& q) { q.onlyStateFlag11(); }, kLive | Q::kStateFlag11, true},
        {"only 11: without it", [](Q& q) { q.onlyStateFlag11(); }, kLive, false},
        {"include 14", [](Q& q) { q.includeStateFlag14(); }, kLive | Q::kStateFlag14, true},
        {"include without 17", [](Q& q) { q.includeWithoutStateFlag17(); }, Q::kStateFlag5, true},
        {"5 not required", [](Q& q) { q.setRequireStateFlag5(false); }, Q::kStateFlag17, true},
        {"0 required: missing", [](Q& q) { q.setRequireStateFlag0(true); }, kLive, false},
        {"0 required: present", [](Q& q) { q.setRequireStateFlag0(true); }, kLive | Q::kStateFlag0, true},
        {"18 required: missing", [](Q& q) { q.setRequireStateFlag18(true); }, kLive, false},
        {"18 required: present", [](Q& q) { q.setRequireStateFlag18(true); }, kLive | Q::kStateFlag18, true},
        {"mask: missing bit", [](Q& q) { q.mRequiredStateFlags = 0x300; }, kLive | 0x100, false},
        {"mask: all bits", [](Q& q) { q.mRequiredStateFlags = 0x300; }, kLive | 0x300, true},
    };
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case spawns another actor at the same place and frees none. That does not disturb
        // later cases, since the query is asked about this one actor and never walks the scene.
        CActor* actor = spawn("Grunt", {1.0f, 0.0f, 1.0f}, 1, c.flags);
        ActorQuery query;
        c.configure(query);
        EXPECT_EQ(query.matches(actor), c.matches);
    }
}

TEST_F(ActorQueryTest, DefaultsSkipTheReferenceActorAndNull)
{
    CActor* reference = spawn("Grunt", {0.0f, 0.0f, 0.0f});
    CActor* other = spawn("Grunt", {50.0f, 0.0f, 0.0f});
    ActorQuery query;
    // Naming a reference actor is enough to leave it out of the matches. It is let in only on
    // request, through the third argument of setTeamRelations.
    query.mpReferenceActor = reference;
    EXPECT_EQ(matching(query, {reference, other}), std::vector<CActor*>{other});
    EXPECT_FALSE(query.matches(nullptr));
}

TEST_F(ActorQueryTest, RadiusZeroMatchesNothingAndNegativeHasNoLimit)
{
    CActor* near = spawn("Grunt", {0.0f, 0.0f, 0.0f});
    CActor* far = spawn("Grunt", {1000.0f, 0.0f, 1000.0f});
    ActorQuery query;
    EXPECT_EQ(matching(query, {near, far}).size(), 2u);
    // A limit of 0 rejects even the actor at the origin, so it means "nothing" and not "exactly
    // here". The test below with -4 shows that the sign decides whether there is a limit: any
    // negative squared radius counts as none, not just the default -1.
    query.setRadius(0.0f);
    EXPECT_TRUE(matching(query, {near, far}).empty());
    EXPECT_TRUE(collect(query, 10, nullptr).empty());
    query.mRadiusSquared = -4.0f;
    EXPECT_EQ(matching(query, {near, far}).size(), 2u);
}

TEST_F(ActorQueryTest, CircleAndRing)
{
    CActor* inside = spawn("Grunt", {2.0f, 0.0f, 2.0f});
    CActor* outside = spawn("Grunt", {3.0f, 0.0f, 3.0f});
    CActor* high = spawn("Grunt", {2.0f, 40.0f, 2.0f}); // flat distance ignores height
    CActor* archer = spawn("Archer", {3.5f, 0.0f, 0.0f}); // body radius 1
    CActor* close = spawn("Grunt", {0.5f, 0.0f, 0.0f});
    CActor* onInner = spawn("Grunt", {1.0f, 0.0f, 0.0f});
    const std::vector<CActor*> all{inside, outside, high, archer, close, onInner};

    ActorQuery query;
    // The flat distance of inside and high is sqrt(8) = 2.83, within 3. The actor at (3, 3) is
    // sqrt(18) = 4.24 away and the Archer 3.5, so both stay out.
    query.setCircle({0.0f, 0.0f, 0.0f}, 3.0f);
    EXPECT_TRUE(query.hasOption(ActorQuery::kHasCenter));
    EXPECT_EQ(matching(query, all), (std::vector<CActor*>{inside, high, close, onInner}));

    // The body radius, times the scale, extends the reach. The Archer at 3.5 is now within 3 + 1,
    // while the Grunt at 4.24 is still beyond 3 + 0.5.
    query.setUseBodyRadius(true, 1.0f);
    EXPECT_EQ(matching(query, all), (std::vector<CActor*>{inside, high, archer, close, onInner}));

    query.setUseBodyRadius(false, 1.0f);
    // This turns the circle into a ring. The actors at 0.5 and exactly 1.0 drop out, which makes
    // the inner bound exclusive; the Archer is out again because body radii were switched off.
    query.setInnerRadius(1.0f); // at or inside the inner radius: rejected
    EXPECT_EQ(matching(query, all), (std::vector<CActor*>{inside, high}));

    // Without flat distance the height counts.
    query.setOption(ActorQuery::kFlatDistance, false);
    // In three dimensions the actor at height 40 is sqrt(4 + 1600 + 4), about 40.1, away. Flat
    // distance, which is on by default, had hidden that height.
    EXPECT_EQ(matching(query, all), (std::vector<CActor*>{inside}));
}

TEST_F(ActorQueryTest, FixedCentresAndCentresInFront)
{
    // The facing has length 2 on purpose. The centre must come out 2 units ahead at z = 1 + 2 = 3;
    // a facing used without normalising would put it at z = 5.
    CActor* reference = spawn("Grunt", {1.0f, 0.0f, 1.0f}, 1, kLive, {0.0f, 0.0f, 2.0f});
    ActorQuery query;
    query.setCenterInFront(reference, 2.0f);
    EXPECT_EQ(query.mpReferenceActor, reference);
    EXPECT_NEAR(query.mCenter.x, 1.0f, 1e-6f);
    EXPECT_NEAR(query.mCenter.z, 3.0f, 1e-6f);

    // An explicit centre sets kCenterFixed, and from then on setCircle may not move it.
    // setCenterInFront with no actor starts from that fixed centre as well, taking z from 5 to 7.
    query.setCenter(5.0f, 0.0f, 5.0f);
    EXPECT_TRUE(query.hasOption(ActorQuery::kCenterFixed));
    query.setCircle({0.0f, 0.0f, 0.0f}, 1.0f); // the fixed centre stays
    EXPECT_EQ(query.mCenter.x, 5.0f);
    query.setCenterInFront(nullptr, 2.0f); // from the fixed centre
    EXPECT_NEAR(query.mCenter.z, 7.0f, 1e-6f);

    // A reference facing straight up has no usable facing: the X axis.
    CActor* upright = spawn("Grunt", {0.0f, 0.0f, 0.0f});
    // Elements 8 to 10 of the transform hold the facing. With all three at zero there is no
    // direction to normalise, so the query has to fall back to the X axis: 3 units ahead of the
    // origin is x = 3, z = 0.
    upright->mTransform.m[8] = 0.0f;
    upright->mTransform.m[9] = 0.0f;
    upright->mTransform.m[10] = 0.0f;
    ActorQuery front;
    front.setCenterInFront(upright, 3.0f);
    EXPECT_EQ(front.mCenter.x, 3.0f);
    EXPECT_EQ(front.mCenter.z, 0.0f);
}

struct TeamCase {
    const char* name;
    std::function<void(ActorQuery&)> configure;
    std::vector<const char*> expected;
};

TEST_F(ActorQueryTest, TeamRules)
{
    struct Cast {
        const char* name;
        CActor* actor;
    };
    // The reference is on team 1 and the neutral actor on 255, the value that also means "no team"
    // in a query. Together with a team mate, an enemy on team 2 and an actor on team 0, the cast
    // covers each kind of team the rules treat differently.
    CActor* reference = spawn("Grunt", {0.0f, 0.0f, 0.0f}, 1);
    CActor* neutral = spawn("Grunt", {0.0f, 0.0f, 1.0f}, 255);
    const std::vector<Cast> cast{
        {"ref", reference},
        {"mate", spawn("Grunt", {1.0f, 0.0f, 0.0f}, 1)},
        {"enemy", spawn("Grunt", {2.0f, 0.0f, 0.0f}, 2)},
        {"neutral", neutral},
        {"zero", spawn("Grunt", {3.0f, 0.0f, 0.0f}, 0)},
    };
    using Q = ActorQuery;
    // The three flags of setTeamRelations admit the same team, other teams and the reference
    // itself. "Same" with reference team 1 leaves only the mate; setTeam(2) afterwards replaces
    // that team, so "same" then finds the enemy. A neutral reference, or none, supplies no team:
    // the team test falls away and everyone passes, apart from a reference that was not asked for.
    const TeamCase cases[] = {
        {"no rules", [&](Q& q) { q.mpReferenceActor = reference; }, {"mate", "enemy", "neutral", "zero"}},
        {"same", [&](Q& q) { q.setTeamRelations(true, false, false, reference); }, {"mate"}},
        {"same and reference", [&](Q& q) { q.setTeamRelations(true, false, true, reference); }, {"ref", "mate"}},
        {"others", [&](Q& q) { q.setTeamRelations(false, true, false, reference); }, {"enemy", "neutral", "zero"}},
        {"others and reference",
         [&](Q& q) { q.setTeamRelations(false, true, true, reference); },
         {"ref", "enemy", "neutral", "zero"}},
        {"same and others",
         [&](Q& q) { q.setTeamRelations(true, true, false, reference); },
         {"mate", "enemy", "neutral", "zero"}},
        {"reference only", [&](Q& q) { q.setTeamRelations(false, false, true, reference); }, {"ref"}},
        {"explicit team",
         [&](Q& q) {
             q.setTeamRelations(true, false, false, reference);
             q.setTeam(2);
         },
         {"enemy"}},
        {"no team from a neutral reference",
         [&](Q& q) { q.setTeamRelations(true, false, false, neutral); },
         {"ref", "mate", "enemy", "zero"}},
        {"no team, reference included",
         [&](Q& q) { q.setTeamRelations(true, false, true, neutral); },
         {"ref", "mate", "enemy", "neutral", "zero"}},
        {"no reference, no team", [&](Q& q) { q.setTeamRelations(true, false, false, nullptr); },
         {"ref", "mate", "enemy", "neutral", "zero"}},
        {"team zero excluded",
         [&](Q& q) {
             q.mpReferenceActor = reference;
             q.excludeTeamZero();
         },
         {"mate", "enemy", "neutral"}},
    };
    for (const TeamCase& c : cases) {
        SCOPED_TRACE(c.name);
        ActorQuery query;
        c.configure(query);
        std::vector<const char*> matched;
        for (const Cast& member : cast) {
            if (query.matches(member.actor))
                matched.push_back(member.name);
        }
        // Both lists are turned into strings because comparing const char* elements would compare
        // addresses, and equal names at different addresses would then count as different.
        EXPECT_EQ(std::vector<std::string>(matched.begin(), matched.end()),
                  std::vector<std::string>(c.expected.begin(), c.expected.end()));
    }
}

TEST_F(ActorQueryTest, RequireVisibleAsksTheVisibilityTest)
{
    CActor* reference = spawn("Grunt", {0.0f, 0.0f, 0.0f}, 1);
    CActor* seen = spawn("Grunt", {1.0f, 0.0f, 0.0f}, 2);
    CActor* hidden = spawn("Grunt", {2.0f, 0.0f, 0.0f}, 2);
    CActor* plain = spawn("Grunt", {3.0f, 0.0f, 0.0f}, 2); // no CVisibility: always visible
    // The helper attaches a CVisibility child to an actor and puts it into a group. It returns the
    // component so that a caller can go on to name the groups that may see the actor.
    auto visibility = [](CActor* actor, int32_t group) {
        auto* component = static_cast<CVisibility*>(createComponent(actor, CVisibility::sTypeIndex));
        component->mGroupIndex = group;
        return component;
    };
    // The viewer's group is looked up in the target's visible groups. The reference is in group 3,
    // so it sees the actor shown to group 3 but not the one shown only to group 4. A target's own
    // group plays no part here.
    visibility(reference, 3);
    visibility(seen, 4)->setVisibleToGroup(3, true);
    visibility(hidden, 5)->setVisibleToGroup(4, true);

    ActorQuery query;
    query.setTeamRelations(false, true, false, reference);
    // Visibility has no effect until setRequireVisible is called, so the hidden actor still
    // matches at this point.
    EXPECT_EQ(matching(query, {seen, hidden, plain}), (std::vector<CActor*>{seen, hidden, plain}));
    query.setRequireVisible(true);
    EXPECT_EQ(matching(query, {seen, hidden, plain}), (std::vector<CActor*>{seen, plain}));
    EXPECT_TRUE(canSee(reference, seen));
    EXPECT_FALSE(canSee(reference, hidden));
    EXPECT_FALSE(canSee(nullptr, seen));

    // The client's replacement decides instead.
    static CActor* sOnlyVisible = nullptr;
    // The lambda captures nothing and reads its target through this static. The value is assigned
    // separately because the initialiser of a static runs only once in the process; when the test
    // is repeated, the pointer must be replaced by the actor of the new scene.
    sOnlyVisible = hidden;
    // The replacement takes over completely: seen and plain, which the built-in rules let through,
    // are now rejected, and hidden is accepted. Passing null afterwards restores the built-in
    // rules.
    setVisibilityTest([](CActor*, CActor* target) { return target == sOnlyVisible; });
    EXPECT_EQ(matching(query, {seen, hidden, plain}), (std::vector<CActor*>{hidden}));
    setVisibilityTest(nullptr);
    EXPECT_EQ(getVisibilityTest(), nullptr);
}

TEST_F(ActorQueryTest, DefinitionTagAndArchetypeRules)
{
    CActor* grunt = spawn("Grunt", {0.0f, 0.0f, 0.0f});
    CActor* archer = spawn("Archer", {1.0f, 0.0f, 0.0f});
    CActor* boss = spawn("Grunt", {2.0f, 0.0f, 0.0f});
    // The boss shares its definition with the first Grunt and differs only in its tag, so the
    // definition rule finds both of them while the tag rule separates them.
    setSlotTag(boss, hashFnv1a("Boss"));
    const std::vector<CActor*> all{grunt, archer, boss};

    ActorQuery query;
    query.setDefinitionId(hashFnv1a("Grunt"), false);
    EXPECT_EQ(matching(query, all), (std::vector<CActor*>{grunt, boss}));
    query.setDefinitionId(hashFnv1a("Grunt"), true);
    EXPECT_EQ(matching(query, all), (std::vector<CActor*>{archer}));
    // Id 0 switches the definition rule off even when "exclude" is set. The tag and archetype
    // rules treat 0 the same way, which is what allows one query to be reused here from rule to
    // rule.
    query.setDefinitionId(0, true);
    EXPECT_EQ(matching(query, all), all);

    query.setTag("Boss", false);
    EXPECT_EQ(matching(query, all), (std::vector<CActor*>{boss}));
    query.setTagHash(hashFnv1a("Boss"), true);
    EXPECT_EQ(matching(query, all), (std::vector<CActor*>{grunt, archer}));

    // The archetype an actor was spawned from, apart from its definition.
    query.setTagHash(0, false);
    // Actors keep the archetype id apart from the definition. The query's tag rule was cleared
    // just before, so the results below come from the archetype filter alone.
    grunt->setArchetypeId(hashFnv1a("*Hero*"));
    boss->setArchetypeId(hashFnv1a("*Hero*"));
    query.setArchetypeFilter(hashFnv1a("*Hero*"), false);
    EXPECT_EQ(matching(query, all), (std::vector<CActor*>{grunt, boss}));
    query.setArchetypeFilter(hashFnv1a("*Hero*"), true);
    EXPECT_EQ(matching(query, all), (std::vector<CActor*>{archer}));
    query.setArchetypeFilter(0, false);
    EXPECT_EQ(matching(query, all), all);
}

TEST_F(ActorQueryTest, ConeAroundTheReferenceFacing)
{
    CActor* reference = spawn("Grunt", {0.0f, 0.0f, 0.0f}, 1, kLive, {0.0f, 0.0f, 1.0f});
    CActor* front = spawn("Grunt", {0.0f, 0.0f, 5.0f});
    CActor* diagonal = spawn("Grunt", {3.0f, 0.0f, 3.5f}); // 40.6 degrees off
    CActor* side = spawn("Grunt", {5.0f, 0.0f, 0.0f});
    CActor* behind = spawn("Grunt", {0.0f, 0.0f, -5.0f});
    CActor* atApex = spawn("Grunt", {0.2f, 0.0f, -0.2f}); // closer than sqrt(0.1)
    CActor* edge = spawn("Grunt", {3.8302222f, 0.0f, 3.2139380f}); // 50 degrees off, 5 away
    const std::vector<CActor*> all{front, diagonal, side, behind, atApex, edge};

    ActorQuery query;
    query.mpReferenceActor = reference;
    EXPECT_EQ(matching(query, all), all); // no cone yet
    // Within 45 degrees of +z lie front and diagonal. The actor at (0.2, -0.2) is 135 degrees off
    // the axis but passes anyway: its squared distance of 0.08 is below 0.1, and this close to the
    // apex the angle is not asked.
    query.setConeAngle(45.0f);
    EXPECT_EQ(matching(query, all), (std::vector<CActor*>{front, diagonal, atApex}));

    // Body radius: 5 x sin(5 degrees) = 0.436 lies within the grunt's 0.5.
    query.setUseBodyRadius(true, 1.0f);
    EXPECT_EQ(matching(query, all), (std::vector<CActor*>{front, diagonal, atApex, edge}));
    // At half scale the Grunt's body covers only 0.25, less than the 0.436 between the edge actor
    // and the side of the cone, so that actor drops out again.
    query.setUseBodyRadius(true, 0.5f);
    EXPECT_EQ(matching(query, all), (std::vector<CActor*>{front, diagonal, atApex}));

    // A fixed direction along +x.
    query.setUseBodyRadius(false, 1.0f);
    // The fixed direction replaces the reference's facing. Measured from +x, edge is 40 degrees
    // off and comes in, while diagonal is 49.4 degrees off and goes out; the reference still
    // supplies the apex.
    query.setConeDirection(1.0f, 0.0f);
    EXPECT_EQ(matching(query, all), (std::vector<CActor*>{side, atApex, edge}));

    // The apex at the centre when one is set.
    query.setCenter(-10.0f, 0.0f, 0.0f);
    // Seen from (-10, 0, 0), front and behind are each 26.6 degrees off +x and the others less
    // than that, so the whole group fits into the cone. With the apex still at the reference,
    // three of them would fail.
    EXPECT_EQ(matching(query, all), (std::vector<CActor*>{front, diagonal, side, behind, atApex, edge}));

    // Without a reference actor there is no cone.
    ActorQuery unreferenced;
    // With no reference to supply an apex or a facing the cone is skipped, not failed: a narrow
    // cone of 10 degrees still lets every candidate through, even those in opposite directions.
    unreferenced.setConeAngle(10.0f);
    EXPECT_EQ(matching(unreferenced, all), all);
}

TEST_F(ActorQueryTest, CapsuleReplacesTheCone)
{
    CActor* reference = spawn("Grunt", {0.0f, 0.0f, 0.0f});
    CActor* alongside = spawn("Grunt", {5.0f, 0.0f, 0.8f});
    CActor* pastEnd = spawn("Grunt", {11.5f, 0.0f, 0.0f});
    CActor* beforeStart = spawn("Grunt", {-0.9f, 0.0f, 0.0f});
    CActor* wide = spawn("Archer", {5.0f, 0.0f, 1.8f}); // body radius 1
    CActor* high = spawn("Grunt", {5.0f, 30.0f, 0.0f});
    const std::vector<CActor*> all{alongside, pastEnd, beforeStart, wide, high};

    ActorQuery query;
    query.mpReferenceActor = reference;
    // A cone of 5 degrees around the reference's +z facing would reject the actors spread along x.
    // That they match below shows the capsule test runs in its place.
    query.setConeAngle(5.0f); // replaced by the capsule
    ActorCapsuleQuery capsule(query);
    // The actor at z = 0.8 and the one 0.9 before the start lie within 1 of the segment. The one
    // 1.5 past the end and the Archer 1.8 to the side do not, and the one at height 30 passes
    // because the distance is flat.
    capsule.setSegment({0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, 1.0f);
    EXPECT_EQ(capsule.getRadius(), 1.0f);
    EXPECT_EQ(matching(capsule, all), (std::vector<CActor*>{alongside, beforeStart, high}));

    // With bodies counted, the Grunt 1.5 past the end is exactly at 1 + 0.5 and matches, so the
    // bound is inclusive. The Archer at 1.8 is within 1 + 1.
    capsule.setUseBodyRadius(true, 1.0f);
    EXPECT_EQ(matching(capsule, all), (std::vector<CActor*>{alongside, pastEnd, beforeStart, wide, high}));

    // The six floats are the start point followed by the end point. A segment of length zero has
    // no direction to project onto, so the distance is simply that to the point; the nearest
    // candidate is 0.9 away and the radius is 0.5.
    const float points[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}; // a point capsule
    capsule.setSegment(points, 0.5f);
    capsule.setUseBodyRadius(false, 1.0f);
    EXPECT_EQ(matching(capsule, all), std::vector<CActor*>{});
}

TEST_F(ActorQueryTest, BuffLists)
{
    CActor* source = spawn("Grunt", {9.0f, 0.0f, 9.0f});
    CActor* burning = spawnStandard("Grunt", {0.0f, 0.0f, 0.0f});
    CActor* both = spawnStandard("Grunt", {1.0f, 0.0f, 0.0f});
    CActor* clean = spawnStandard("Grunt", {2.0f, 0.0f, 0.0f});
    CActor* bare = spawn("Grunt", {3.0f, 0.0f, 0.0f}); // no buff set
    CActor* ended = spawnStandard("Grunt", {4.0f, 0.0f, 0.0f});
    // This has to hold before any buff is added, because addBuff looks up the buff set as a child
    // of the actor.
    ASSERT_TRUE(burning && both && clean && ended);
    // The buff is created as a child of the set, initialised with its source and name, and only
    // then appended. The returned pointer lets the caller end it right away.
    auto addBuff = [](CActor* actor, const char* name, uint64_t from) {
        CBuffSet* set = findChild<CBuffSet>(actor);
        auto* buff = static_cast<CBuff*>(createComponent(set, CBuff::sTypeIndex));
        buff->init(from, name, nullptr, 0, 1, -1.0f);
        set->appendBuff(buff);
        return buff;
    };
    const uint64_t sourceId = getWorldId(source);
    addBuff(burning, "Burn", sourceId);
    addBuff(both, "Burn", 0);
    addBuff(both, "Freeze", 0);
    // A buff that has ended counts as absent on both sides: this actor fails "Burn required" and
    // passes "Burn excluded".
    addBuff(ended, "Burn", 0)->end();
    const std::vector<CActor*> all{burning, both, clean, bare, ended};
    const uint32_t burn = hashFnv1a("Burn");
    const uint32_t freeze = hashFnv1a("Freeze");

    struct Case {
        const char* name;
        std::function<void(ActorQuery&)> configure;
        std::vector<CActor*> expected;
    };
    // "All" and "any" apply to exclusion too: with "all", an actor is rejected only when it has
    // every listed buff, so Burn plus Freeze removes just the one that has both; with "any",
    // either is enough. An actor without a buff set fails each required list and passes each
    // excluded one. The source form also compares who applied the buff, so a Burn from source 0
    // does not count.
    const Case cases[] = {
        {"required", [&](ActorQuery& q) { q.addRequiredBuff(burn, false); }, {burning, both}},
        {"required, all",
         [&](ActorQuery& q) {
             q.addRequiredBuff(burn, false);
             q.addRequiredBuff(freeze, false);
         },
         {both}},
        {"required, any",
         [&](ActorQuery& q) {
             q.addRequiredBuff(freeze, true);
             q.addRequiredBuff(burn, true);
         },
         {burning, both}},
        {"required from a source", [&](ActorQuery& q) { q.addRequiredBuff(burn, sourceId, false); }, {burning}},
        {"excluded", [&](ActorQuery& q) { q.addExcludedBuff(burn, false); }, {clean, bare, ended}},
        {"excluded, all",
         [&](ActorQuery& q) {
             q.addExcludedBuff(burn, false);
             q.addExcludedBuff(freeze, false);
         },
         {burning, clean, bare, ended}},
        {"excluded, any",
         [&](ActorQuery& q) {
             q.addExcludedBuff(burn, true);
             q.addExcludedBuff(freeze, true);
         },
         {clean, bare, ended}},
        {"excluded from a source", [&](ActorQuery& q) { q.addExcludedBuff(burn, sourceId, false); },
         {both, clean, bare, ended}},
        {"the last list call sets any for both",
         [&](ActorQuery& q) {
             // The two lists share one "any" option and the last call passes false, so both burn
             // and freeze become required. Only one actor has both, and the exclusion of freeze
             // then removes it, which leaves nothing.
             q.addRequiredBuff(burn, true);
             q.addRequiredBuff(freeze, true);
             q.addExcludedBuff(freeze, false); // now all of burn and freeze are required
         },
         {}},
        {"an empty list tests nothing", [&](ActorQuery& q) { q.mOptions |= ActorQuery::kHasRequiredBuffs; }, all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ActorQuery query;
        c.configure(query);
        EXPECT_EQ(matching(query, all), c.expected);
    }
}

// --- The collector and the sorters -------------------------------------------

class CollectorTest : public ActorQueryTest {
protected:
    void SetUp() override
    {
        ActorQueryTest::SetUp();
        // The spawn order differs from the distance order, so a result in spawn or slot order
        // cannot pass for a sorted one. Tests rely on the mapping: mActors[0] to mActors[4] stand
        // at x = 5, 1, 3, 2 and 4.
        for (float x : {5.0f, 1.0f, 3.0f, 2.0f, 4.0f})
            mActors.push_back(spawn("Grunt", {x, 0.0f, 0.0f}));
    }

    // Pool slot order is address order.
    static std::vector<CActor*> inSlotOrder(std::vector<CActor*> actors)
    {
        // std::less gives a total order for any two pointers, which the plain < operator does not
        // promise for pointers into different arrays. The vector is taken by value, so the
        // caller's order stays as it was.
        std::sort(actors.begin(), actors.end(), std::less<CActor*>());
        return actors;
    }
    std::vector<float> xs(const std::vector<CActor*>& actors) const
    {
        // No two actors of the fixture share an x, so a list of x values identifies the actors and
        // their order in a readable way.
        std::vector<float> result;
        for (CActor* actor : actors)
            result.push_back(actor->getPosition().x);
        return result;
    }
    void setScore(CActor* actor, int32_t value)
    {
        // Passing true makes find create the variable when the actor's memory does not have it
        // yet. The slot is untyped, so the value is copied in as raw bytes and the sorter must be
        // told which kind to read.
        void* slot = getOrAddScriptMemory(actor)->find(hashFnv1a("score"), true);
        std::memcpy(slot, &value, sizeof(value));
    }

    std::vector<CActor*> mActors;
};

TEST_F(CollectorTest, WithoutSortersTheFirstMatchesInSlotOrderWin)
{
    const std::vector<CActor*> bySlot = inSlotOrder(mActors);
    ActorQuery query;
    EXPECT_EQ(collect(query, 10, nullptr), bySlot);
    // Without a sorter the cut takes the first matches in slot order, and nothing about the
    // nearest ones. With a limit of 3.5 the actors at 1, 3 and 2 remain, again listed by slot.
    EXPECT_EQ(collect(query, 3, nullptr), std::vector<CActor*>(bySlot.begin(), bySlot.begin() + 3));
    query.setCircle({0.0f, 0.0f, 0.0f}, 3.5f);
    EXPECT_EQ(collect(query, 10, nullptr), inSlotOrder({mActors[1], mActors[2], mActors[3]}));
    // No output buffer, or room for none, gives a count of 0; neither case is an error.
    EXPECT_EQ(collectActorsMatching(query, nullptr, 10, nullptr), 0u);
    CActor* out[1];
    EXPECT_EQ(collectActorsMatching(query, out, 0, nullptr), 0u);
}

TEST_F(CollectorTest, SlotOrderHoldsAfterSlotsAreReused)
{
    ActorQuery query;
    // Free the second and fourth actors, then fill their slots again.
    freeComponentNow(mActors[1]);
    freeComponentNow(mActors[3]);
    // The pointers in mActors[1] and mActors[3] dangle from here on, and the new actors may land
    // at the very same addresses. The checks therefore look at the collected list itself, its
    // size, order and contents, and do not compare it with mActors.
    CActor* first = spawn("Grunt", {10.0f, 0.0f, 0.0f});
    CActor* second = spawn("Grunt", {20.0f, 0.0f, 0.0f});
    std::vector<CActor*> collected = collect(query, 10, nullptr);
    ASSERT_EQ(collected.size(), 5u);
    EXPECT_TRUE(std::is_sorted(collected.begin(), collected.end(), std::less<CActor*>()));
    EXPECT_NE(std::find(collected.begin(), collected.end(), first), collected.end());
    EXPECT_NE(std::find(collected.begin(), collected.end(), second), collected.end());
}

// Queries the walk cannot fold (a cone, a definition, an admitted actor)
// are filtered after it; with the slot list out of order since slots were
// reused, the matches still come in slot order, cut or sorted the same.
TEST_F(CollectorTest, GeneralRulesKeepSlotOrderWhileTheListIsUnsorted)
{
    freeComponentNow(mActors[1]);
    freeComponentNow(mActors[3]);
    // Three actors survive the frees and four are added. Those at negative x are Archers, which
    // gives five Grunts and two Archers, the counts expected by the definition cases below.
    std::vector<CActor*> crowd = {mActors[0], mActors[2], mActors[4]};
    for (float x : {-4.0f, 6.0f, -1.0f, 0.5f})
        crowd.push_back(spawn(x < 0.0f ? "Archer" : "Grunt", {x, 0.0f, 0.5f}));
    const ComponentType* type = getComponentType(CActor::sTypeIndex);
    ASSERT_NE(type, nullptr);
    // The slot list holds the slots in use as one run, starting at firstUsedPosition and used()
    // entries long. The checks that follow make sure it really is out of order; on a sorted list
    // this test would pass without exercising the sort.
    const uint16_t* used = type->mpSlotList + type->firstUsedPosition();
    ASSERT_TRUE(type->needsSort());
    ASSERT_FALSE(std::is_sorted(used, used + type->used())) << "the walk must meet the list out of order";
    const std::vector<CActor*> bySlot = inSlotOrder(crowd);

    struct Case {
        const char* name;
        std::function<void(ActorQuery&)> configure;
        size_t expected;
    };
    // In the cone case the reference at x = 5 is left out and the two actors at negative x lie
    // behind the apex, so 3, 4, 6 and 0.5 remain. The last sits at (0.5, 0.5), 45 degrees off and
    // within the 60. The admitted actor is the only one its query lets through.
    const Case cases[] = {
        {"a cone ahead, its reference left out",
         [&](ActorQuery& q) {
             q.mpReferenceActor = crowd[0];
             q.setCircle({0.0f, 0.0f, 0.0f}, 10.0f);
             q.setConeAngle(60.0f);
             q.setConeDirection(1.0f, 0.0f);
         },
         4},
        {"a definition", [](ActorQuery& q) { q.setDefinitionId(hashFnv1a("Grunt"), false); }, 5},
        {"a definition excluded", [](ActorQuery& q) { q.setDefinitionId(hashFnv1a("Grunt"), true); }, 2},
        {"an admitted actor", [&](ActorQuery& q) { q.setAdmittedActor(crowd.back()); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ActorQuery query;
        c.configure(query);
        const std::vector<CActor*> all = matching(query, bySlot);
        EXPECT_EQ(all.size(), c.expected);
        EXPECT_EQ(collect(query, 32, nullptr), all);
        EXPECT_EQ(collect(query, 2, nullptr),
                  std::vector<CActor*>(all.begin(), all.begin() + std::min<size_t>(2, all.size())));
        std::vector<CActor*> nearestFirst = all;
        DistanceSorter nearest({5.0f, 0.0f, 0.0f});
        // The expected order is made by running the same sorter over every match, and only then
        // cutting to two. Cutting first would keep the two lowest slots instead of the two
        // nearest. The sorter's return value sets the size because a sorter may drop entries.
        nearestFirst.resize(ActorQuerySorter::apply(&nearest, nearestFirst.data(), uint32_t(nearestFirst.size())));
        EXPECT_EQ(collect(query, 2, &nearest),
                  std::vector<CActor*>(nearestFirst.begin(),
                                       nearestFirst.begin() + std::min<size_t>(2, nearestFirst.size())));
    }
}

// A crowd whose slots were freed and reused out of order: plain queries
// (tested whole during the walk) give their matches in slot order and cut
// by the maximum, whether a few match or many (enough to go through the
// slot bitmap rather than a comparison sort).
TEST_F(CollectorTest, ManyMatchesOfAnUnsortedListComeInSlotOrder)
{
    std::vector<CActor*> crowd = mActors;
    for (int i = 0; i < 60; ++i)
        crowd.push_back(spawn(i % 3 == 0 ? "Archer" : "Grunt", {float(i % 10) - 5.0f, 0.0f, float(i / 10) - 3.0f}));
    // Of the 65 actors every third is freed, beginning at index 2: 21 in all. The vector still
    // holds their pointers, so from here on it must be read only through the index rule used in
    // the next loop.
    for (size_t i = 2; i < crowd.size(); i += 3)
        freeComponentNow(crowd[i]);
    std::vector<CActor*> live;
    for (size_t i = 0; i < crowd.size(); ++i) {
        // This mirrors the freeing loop: index 2 and 5 give a remainder of 0 and are skipped, 3
        // gives 1 and is kept. The 44 survivors plus the 12 spawned next make 56 live actors.
        if (i < 2 || (i - 2) % 3 != 0)
            live.push_back(crowd[i]);
    }
    for (int i = 0; i < 12; ++i)
        live.push_back(spawn("Grunt", {float(i) * 0.5f - 3.0f, 0.0f, 0.25f * float(i % 4)}));
    const ComponentType* type = getComponentType(CActor::sTypeIndex);
    ASSERT_NE(type, nullptr);
    const uint16_t* used = type->mpSlotList + type->firstUsedPosition();
    ASSERT_TRUE(type->needsSort());
    ASSERT_FALSE(std::is_sorted(used, used + type->used())) << "the walk must meet the list out of order";
    const std::vector<CActor*> bySlot = inSlotOrder(live);

    struct Case {
        const char* name;
        std::function<void(ActorQuery&)> configure;
        // A lower bound keeps the crowd honest: if positions changed and a wide circle caught only
        // a few actors, the case would no longer test the path for many matches, and this fails
        // instead of passing quietly.
        size_t least; // the matches are at least this many
    };
    const Case cases[] = {
        {"everyone", [](ActorQuery&) {}, 50},
        {"a wide circle", [](ActorQuery& q) { q.setCircle({0.0f, 0.0f, 0.0f}, 4.0f); }, 24},
        {"a wide circle with body radii",
         [](ActorQuery& q) {
             q.setCircle({-1.0f, 0.0f, 0.0f}, 3.5f);
             q.setUseBodyRadius(true, 0.75f);
         },
         24},
        {"a small circle", [](ActorQuery& q) { q.setCircle({2.0f, 0.0f, -2.0f}, 1.2f); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ActorQuery query;
        c.configure(query);
        const std::vector<CActor*> all = matching(query, bySlot);
        EXPECT_GE(all.size(), c.least);
        EXPECT_EQ(collect(query, 200, nullptr), all);
        // The cuts fall at the first match, in the middle and further on. min() covers the small
        // circle, which may have fewer matches than the cut; the whole list is expected then.
        for (size_t cut : {size_t(1), size_t(23), size_t(30)})
            EXPECT_EQ(collect(query, uint32_t(cut), nullptr),
                      std::vector<CActor*>(all.begin(), all.begin() + std::min(cut, all.size())));
    }
}

TEST_F(CollectorTest, ActorsWaitingForDestructionAreSkipped)
{
    // Marking does not free the actor at once, so the collector has to skip it by its mark while
    // the actor still exists.
    markForDestroy(mActors[0]);
    ActorQuery query;
    EXPECT_EQ(collect(query, 10, nullptr), inSlotOrder({mActors[1], mActors[2], mActors[3], mActors[4]}));
}

// The collector walks plain queries (a circle, ring or capsule with the team
// rules) on a folded copy of their rules: it must keep exactly the actors
// the query's own test keeps, for every team rule and shape.
TEST_F(CollectorTest, PlainQueriesKeepWhatTheRulesKeep)
{
    CActor* reference = mActors[1];
    std::vector<CActor*> crowd = mActors;
    crowd.push_back(spawn("Archer", {2.5f, 0.0f, 0.5f}, 2));
    crowd.push_back(spawn("Grunt", {1.5f, 2.0f, -0.5f}, 2));
    crowd.push_back(spawn("Archer", {3.5f, 0.0f, 1.2f}, 255));
    // This actor becomes crowd[8], the team-zero reference that two of the team cases below name
    // by index. Inserting another actor before it would silently change what those cases test.
    crowd.push_back(spawn("Grunt", {0.5f, 0.0f, 0.0f}, 0));
    crowd.push_back(spawn("Grunt", {-2.0f, 0.0f, 0.0f}, 3));
    const std::vector<CActor*> bySlot = inSlotOrder(crowd);

    struct Teams {
        const char* name;
        std::function<void(ActorQuery&)> configure;
    };
    // Fifteen team rules, six shapes and four segments give 360 combinations, each checked uncut
    // and cut to two. Among them are a reference whose own team differs from the query's team, and
    // a team-zero reference while team zero is excluded, where two rules meet on one actor.
    const Teams teams[] = {
        {"none", [](ActorQuery&) {}},
        {"reference only as such", [&](ActorQuery& q) { q.mpReferenceActor = reference; }},
        {"same", [&](ActorQuery& q) { q.setTeamRelations(true, false, false, reference); }},
        {"same with reference", [&](ActorQuery& q) { q.setTeamRelations(true, false, true, reference); }},
        {"others", [&](ActorQuery& q) { q.setTeamRelations(false, true, false, reference); }},
        {"others with reference", [&](ActorQuery& q) { q.setTeamRelations(false, true, true, reference); }},
        {"both", [&](ActorQuery& q) { q.setTeamRelations(true, true, false, reference); }},
        {"reference only", [&](ActorQuery& q) { q.setTeamRelations(false, false, true, reference); }},
        {"explicit team", [&](ActorQuery& q) { q.setTeamRelations(true, false, false, nullptr), q.setTeam(2); }},
        {"no team known", [&](ActorQuery& q) { q.setTeamRelations(false, true, true, nullptr); }},
        {"others without team zero",
         [&](ActorQuery& q) {
             q.setTeamRelations(false, true, false, reference);
             q.excludeTeamZero();
         }},
        {"same as another team's included reference",
         [&](ActorQuery& q) { q.setTeamRelations(true, false, true, reference), q.setTeam(2); }},
        {"reference only of another team",
         [&](ActorQuery& q) { q.setTeamRelations(false, false, true, reference), q.setTeam(2); }},
        {"both with a team-zero reference, without team zero",
         [&](ActorQuery& q) {
             q.setTeamRelations(true, true, true, crowd[8]);
             q.excludeTeamZero();
         }},
        {"others with a team-zero reference",
         [&](ActorQuery& q) { q.setTeamRelations(false, true, true, crowd[8]); }},
    };
    struct Shape {
        const char* name;
        std::function<void(ActorQuery&)> configure;
    };
    const Shape shapes[] = {
        {"everywhere", [](ActorQuery&) {}},
        {"circle", [](ActorQuery& q) { q.setCircle({1.0f, 0.0f, 0.0f}, 2.0f); }},
        {"circle in 3d",
         [](ActorQuery& q) {
             q.setCircle({1.0f, 0.0f, 0.0f}, 2.0f);
             q.setOption(ActorQuery::kFlatDistance, false);
         }},
        {"circle with bodies",
         [](ActorQuery& q) {
             q.setCircle({1.0f, 0.0f, 0.0f}, 2.0f);
             q.setUseBodyRadius(true, 1.5f);
         }},
        {"ring with bodies",
         [](ActorQuery& q) {
             q.setCircle({1.0f, 0.0f, 0.0f}, 2.5f);
             q.setInnerRadius(1.0f);
             q.setUseBodyRadius(true, 1.5f);
         }},
        {"ring", [](ActorQuery& q) { q.setCircle({1.0f, 0.0f, 0.0f}, 3.0f), q.setInnerRadius(1.2f); }},
    };
    // No capsule, then segments along x, of no length, and slanted in
    // height (so flat distance moves the actors onto the centre's height).
    struct Segment {
        const char* name;
        Vector3 start, end;
        float radius;
    };
    // The negative radius in the first row marks "no capsule", and the loop then uses the plain
    // query. The point capsule has start equal to end, and the slanted one runs toward negative x
    // with its ends at different heights.
    const Segment segments[] = {
        {"", {}, {}, -1.0f},
        {", capsule", {0.0f, 0.0f, 0.0f}, {4.0f, 0.0f, 0.0f}, 0.6f},
        {", point capsule", {2.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, 1.0f},
        {", slanted capsule", {4.0f, 1.0f, -1.0f}, {0.0f, -0.5f, 1.0f}, 0.8f},
    };
    for (const Teams& team : teams) {
        for (const Shape& shape : shapes) {
            for (const Segment& capsule : segments) {
                SCOPED_TRACE(std::string(team.name) + ", " + shape.name + capsule.name);
                ActorQuery base;
                team.configure(base);
                shape.configure(base);
                ActorCapsuleQuery segment(base);
                segment.setSegment(capsule.start, capsule.end, capsule.radius);
                // The result refers to the capsule query itself through its base type. Making an
                // ActorQuery copy here would cut off the segment, and the capsule cases would no
                // longer test a capsule.
                const ActorQuery& query = capsule.radius >= 0.0f ? static_cast<const ActorQuery&>(segment) : base;
                EXPECT_EQ(collect(query, 32, nullptr), matching(query, bySlot));
                const std::vector<CActor*> all = matching(query, bySlot);
                const std::vector<CActor*> firstTwo(all.begin(), all.begin() + std::min<size_t>(2, all.size()));
                EXPECT_EQ(collect(query, 2, nullptr), firstTwo);
            }
        }
    }
}

// Queries with buff lists are walked on the folded rules too (one required
// buff asked directly, other lists through the query's own test): every list
// form, with the team rules and a circle on top, keeps exactly what the
// query's own rules keep, cut or shuffled alike.
TEST_F(CollectorTest, BuffListQueriesKeepWhatTheRulesKeep)
{
    CActor* source = mActors[0];
    const uint64_t sourceId = getWorldId(source);
    // Other children on either side of the buff set: the walk must find the
    // set wherever it sits among them.
    auto withBuffs = [&](const Vector3& at, uint8_t team, std::vector<std::pair<const char*, uint64_t>> buffs,
                         bool endFirst = false) {
        CActor* actor = spawn("Grunt", at, team);
        // Team 2 actors get their script memory before the buff set and team 1 actors after it, so
        // the set comes at different places among the children. Choosing the team in the calls
        // below thus also chooses the child order.
        if (team == 2)
            getOrAddScriptMemory(actor);
        auto* set = componentAs<CBuffSet>(createComponent(actor, CBuffSet::sTypeIndex));
        if (team == 1)
            getOrAddScriptMemory(actor);
        EXPECT_NE(set, nullptr);
        for (const auto& [name, from] : buffs) {
            auto* buff = static_cast<CBuff*>(createComponent(set, CBuff::sTypeIndex));
            buff->init(from, name, nullptr, 0, 1, -1.0f);
            set->appendBuff(buff);
        }
        // Only the first buff is ended. An actor given Burn twice still has a live second one and
        // must match, so the search may not stop at the first buff with the right name.
        if (endFirst && set->mpFirst)
            set->mpFirst->end();
        return actor;
    };
    CActor* emptySet = withBuffs({0.5f, 0.0f, 0.0f}, 2, {});
    CActor* sourced = withBuffs({1.5f, 0.0f, 0.0f}, 2, {{"Burn", sourceId}});
    CActor* burning = withBuffs({2.5f, 0.0f, 0.0f}, 1, {{"Burn", 0}});
    CActor* both = withBuffs({3.5f, 0.0f, 0.0f}, 2, {{"Freeze", 0}, {"Burn", 0}});
    CActor* ended = withBuffs({-1.0f, 0.0f, 0.0f}, 2, {{"Burn", 0}}, true);
    CActor* endedThenLive = withBuffs({-2.0f, 0.0f, 0.0f}, 1, {{"Burn", 0}, {"Burn", 0}}, true);
    CActor* frozen = withBuffs({6.0f, 0.0f, 0.0f}, 2, {{"Freeze", 0}});
    std::vector<CActor*> crowd = mActors; // no buff set at all
    crowd.insert(crowd.end(), {emptySet, sourced, burning, both, ended, endedThenLive, frozen});
    const std::vector<CActor*> bySlot = inSlotOrder(crowd);
    const uint32_t burn = hashFnv1a("Burn");
    const uint32_t freeze = hashFnv1a("Freeze");

    struct Lists {
        const char* name;
        std::function<void(ActorQuery&)> configure;
        std::vector<CActor*> expected; // with no other rule
    };
    // The expected lists are written out by hand. Elsewhere the collector is compared with
    // matching(), which would not notice if both were wrong in the same way.
    const Lists lists[] = {
        {"one required", [&](ActorQuery& q) { q.addRequiredBuff(burn, false); },
         {sourced, burning, both, endedThenLive}},
        {"one required, any", [&](ActorQuery& q) { q.addRequiredBuff(freeze, true); }, {both, frozen}},
        {"one required from a source", [&](ActorQuery& q) { q.addRequiredBuff(burn, sourceId, false); }, {sourced}},
        {"two required", [&](ActorQuery& q) { q.addRequiredBuff(burn, false), q.addRequiredBuff(freeze, false); },
         {both}},
        {"either required", [&](ActorQuery& q) { q.addRequiredBuff(burn, true), q.addRequiredBuff(freeze, true); },
         {sourced, burning, both, endedThenLive, frozen}},
        {"one excluded", [&](ActorQuery& q) { q.addExcludedBuff(burn, false); },
         {source, mActors[1], mActors[2], mActors[3], mActors[4], emptySet, ended, frozen}},
        {"one required, one excluded",
         [&](ActorQuery& q) { q.addRequiredBuff(burn, false), q.addExcludedBuff(freeze, false); },
         {sourced, burning, endedThenLive}},
        {"one required, then an empty excluded list",
         [&](ActorQuery& q) {
             q.addRequiredBuff(burn, false);
             q.mOptions |= ActorQuery::kHasExcludedBuffs;
         },
         {sourced, burning, both, endedThenLive}},
        {"an empty required list", [&](ActorQuery& q) { q.mOptions |= ActorQuery::kHasRequiredBuffs; }, crowd},
    };
    struct Rules {
        const char* name;
        std::function<void(ActorQuery&)> configure;
    };
    const Rules rules[] = {
        {"no other rule", [](ActorQuery&) {}},
        {"others of the source", [&](ActorQuery& q) { q.setTeamRelations(false, true, false, source); }},
        {"circle", [](ActorQuery& q) { q.setCircle({1.0f, 0.0f, 0.0f}, 2.2f); }},
        {"capsule", [](ActorQuery&) {}},
    };
    for (const Lists& list : lists) {
        for (const Rules& rule : rules) {
            SCOPED_TRACE(std::string(list.name) + ", " + rule.name);
            ActorQuery base;
            list.configure(base);
            rule.configure(base);
            ActorCapsuleQuery segment(base);
            segment.setSegment({-3.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, 0.6f);
            // The capsule rule configures nothing; it is recognised by its name, which selects the
            // capsule query. Renaming that table entry would turn the case into a second "no other
            // rule" without any failure.
            const bool capsule = std::string(rule.name) == "capsule";
            const ActorQuery& query = capsule ? static_cast<const ActorQuery&>(segment) : base;
            const std::vector<CActor*> all = matching(query, bySlot);
            // The loop variable is a reference into the array, so comparing addresses tells
            // whether this is the first rule. Only there do the hand-written lists apply, since a
            // team rule, circle or capsule removes further actors.
            if (&rule == &rules[0]) {
                EXPECT_EQ(all, inSlotOrder(list.expected));
            }
            EXPECT_EQ(collect(query, 32, nullptr), all);
            const std::vector<CActor*> firstTwo(all.begin(), all.begin() + std::min<size_t>(2, all.size()));
            EXPECT_EQ(collect(query, 2, nullptr), firstTwo);
            // The shuffle sees the same matches in the same order, so the
            // same seed picks the same actor.
            std::vector<CActor*> shuffled = all;
            // Sorting advances the thread's generator, so it is seeded again before the collector
            // runs; otherwise the two shuffles would differ. Picking one also shows that the
            // shuffle sees every match before the cut, not just the match in the lowest slot.
            ShuffleSorter::seedThisThread(11);
            getSharedShuffleSorter()->sort(shuffled.data(), uint32_t(shuffled.size()));
            ShuffleSorter::seedThisThread(11);
            const std::vector<CActor*> picked = collect(query, 1, getSharedShuffleSorter());
            EXPECT_EQ(picked, std::vector<CActor*>(shuffled.begin(), shuffled.begin() + std::min<size_t>(1, all.size())));
        }
    }
}

TEST_F(CollectorTest, WithSortersEveryMatchIsSortedThenCut)
{
    ActorQuery query;
    DistanceSorter nearest({0.0f, 0.0f, 0.0f});
    EXPECT_EQ(xs(collect(query, 3, &nearest)), (std::vector<float>{1, 2, 3}));

    // The chain runs the inner sorter first: nearest, then reversed.
    CallbackSorter reverse([](CActor** actors, uint32_t count) {
        std::reverse(actors, actors + count);
        return count;
    });
    // The collector is handed the outer sorter, and mpNext runs before it. Nearest gives 1, 2, 3,
    // 4, 5, reversing gives 5, 4, 3, 2, 1, and the cut to two comes last and leaves 5 and 4.
    reverse.mpNext = &nearest;
    EXPECT_EQ(xs(collect(query, 2, &reverse)), (std::vector<float>{5, 4}));

    // A sorter may shorten the list.
    CallbackSorter keepTwo([](CActor**, uint32_t count) { return count < 2 ? count : 2u; });
    keepTwo.mpNext = &nearest;
    // The count a sorter returns is the new length of the list, so two actors come back although
    // ten were allowed. A callback sorter with no function leaves the list as it is.
    EXPECT_EQ(xs(collect(query, 10, &keepTwo)), (std::vector<float>{1, 2}));
    CallbackSorter nothing(nullptr);
    EXPECT_EQ(collect(query, 10, &nothing).size(), 5u);
}

TEST_F(CollectorTest, DistanceSorterLeavesOneActorAlone)
{
    DistanceSorter sorter({100.0f, 0.0f, 0.0f});
    CActor* actors[1] = {mActors[1]};
    EXPECT_EQ(sorter.sort(actors, 1), 1u);
    EXPECT_EQ(actors[0], mActors[1]);
    EXPECT_EQ(sorter.sort(nullptr, 0), 0u);
}

TEST_F(CollectorTest, ValueSorterOrdersByTheVariable)
{
    setScore(mActors[0], 30);  // x 5
    setScore(mActors[1], -10); // x 1
    setScore(mActors[2], 20);  // x 3
    setScore(mActors[4], 0);   // x 4; the actor at x 2 has no memory
    ActorQuery query;
    ValueSorter ascending(hashFnv1a("score"), ValueSorter::kInteger, true);
    // The scores are -10, 0, 20 and 30 for x = 1, 4, 3 and 5. The negative score comes first, so
    // the values are compared as signed integers. The actor at x = 2 has no script memory and is
    // dropped instead of being counted as 0.
    EXPECT_EQ(xs(collect(query, 10, &ascending)), (std::vector<float>{1, 4, 3, 5}));
    ValueSorter descending(hashFnv1a("score"), ValueSorter::kInteger, false);
    EXPECT_EQ(xs(collect(query, 2, &descending)), (std::vector<float>{5, 3}));

    // A memory without the variable drops the actor too.
    getOrAddScriptMemory(mActors[3]);
    // Still four: looking up the variable while sorting must not create it, or the actor with the
    // new, empty memory would join the list with a made-up value.
    EXPECT_EQ(collect(query, 10, &ascending).size(), 4u);

    ValueSorter missing(hashFnv1a("absent"), ValueSorter::kInteger, true);
    // A variable that nobody has drops everyone. The kind given below leaves nothing either,
    // although four actors do hold the score.
    EXPECT_TRUE(collect(query, 10, &missing).empty());
    ValueSorter badKind(hashFnv1a("score"), 1, true);
    EXPECT_TRUE(collect(query, 10, &badKind).empty());
}

TEST_F(CollectorTest, ValueSorterReadsFloats)
{
    const float values[5] = {0.5f, -2.25f, 7.0f, 1.0f, 1e9f};
    for (size_t i = 0; i < mActors.size(); ++i) {
        void* slot = getOrAddScriptMemory(mActors[i])->find(hashFnv1a("weight"), true);
        std::memcpy(slot, &values[i], sizeof(float));
    }
    ActorQuery query;
    ValueSorter ascending(hashFnv1a("weight"), ValueSorter::kFloat, true);
    // The weights belong to x = 5, 1, 3, 2 and 4 in that order, so ascending they read -2.25, 0.5,
    // 1, 7 and 1e9, which is x = 1, 5, 2, 3, 4.
    EXPECT_EQ(xs(collect(query, 10, &ascending)), (std::vector<float>{1, 5, 2, 3, 4}));
}

TEST_F(CollectorTest, ShuffleIsAReproduciblePermutation)
{
    ActorQuery query;
    ShuffleSorter* shuffle = getSharedShuffleSorter();
    ASSERT_NE(shuffle, nullptr);
    // The sorter is shared by its callers, so it must not have another sorter chained to it: that
    // one would run in every other caller's query as well.
    EXPECT_EQ(shuffle->mpNext, nullptr);
    ShuffleSorter::seedThisThread(7);
    const std::vector<CActor*> first = collect(query, 10, shuffle);
    ShuffleSorter::seedThisThread(7);
    EXPECT_EQ(collect(query, 10, shuffle), first);
    std::vector<CActor*> sorted = first;
    std::sort(sorted.begin(), sorted.end(), std::less<CActor*>());
    // Sorted by address, the shuffled result equals the unsorted query's result. The shuffle
    // therefore loses no actor and repeats none.
    EXPECT_EQ(sorted, collect(query, 10, nullptr));

    // Many draws give more than one order.
    bool differs = false;
    // The generator continues from the seed set above, so these draws come out the same on each
    // run. Five actors have 120 orders, which makes twenty draws that all repeat the first one
    // practically impossible.
    for (int i = 0; i < 20 && !differs; ++i)
        differs = collect(query, 10, shuffle) != first;
    EXPECT_TRUE(differs);

    CActor* one[1] = {mActors[0]};
    EXPECT_EQ(shuffle->sort(one, 1), 1u);
    EXPECT_EQ(one[0], mActors[0]);
}

// Phase workers run queries side by side: each thread has its own buffers
// and its own shuffle generator.
class ActorQueryConcurrency : public CollectorTest {};

TEST_F(ActorQueryConcurrency, QueriesOnSeveralThreads)
{
    for (size_t i = 0; i < mActors.size(); ++i)
        setScore(mActors[i], static_cast<int32_t>(i));
    ActorQuery query;
    // The limit of 4.5 leaves out the actor at x = 5, so four actors match. The expected lists are
    // built on this thread before any other starts and are only read afterwards.
    query.setCircle({0.0f, 0.0f, 0.0f}, 4.5f);
    DistanceSorter nearest({0.0f, 0.0f, 0.0f});
    const std::vector<CActor*> expectedNearest = collect(query, 10, &nearest);
    ValueSorter byScore(hashFnv1a("score"), ValueSorter::kInteger, false);
    const std::vector<CActor*> expectedScore = collect(query, 10, &byScore);
    const std::vector<CActor*> expectedPlain = collect(query, 10, nullptr);

    constexpr int kThreads = 4;
    constexpr int kRounds = 200;
    // Each thread counts in its own element, and separate int elements may be written at the same
    // time without a lock. The counts are checked on the main thread after the joins.
    std::vector<int> failures(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop changes it while threads are already running.
        // The rest is captured by reference and stays alive, since the threads are joined before
        // the test ends.
        threads.emplace_back([&, t]() {
            ShuffleSorter::seedThisThread(static_cast<uint32_t>(t));
            for (int round = 0; round < kRounds; ++round) {
                // The distance and value sorters are made anew inside the thread, while the query
                // and the shuffle sorter are shared between threads. Each thread shuffles with its
                // own seed, so the shuffled list is brought back into slot order before it is
                // compared.
                DistanceSorter distance({0.0f, 0.0f, 0.0f});
                ValueSorter value(hashFnv1a("score"), ValueSorter::kInteger, false);
                std::vector<CActor*> shuffled = collect(query, 10, getSharedShuffleSorter());
                std::sort(shuffled.begin(), shuffled.end(), std::less<CActor*>());
                if (collect(query, 10, &distance) != expectedNearest || collect(query, 10, &value) != expectedScore ||
                    collect(query, 10, nullptr) != expectedPlain || shuffled != expectedPlain)
                    ++failures[t];
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures, std::vector<int>(kThreads, 0));
}

// Plain TEST without the fixture, so no scene and no world exist. The collector has to notice this
// and return 0 before it looks for actors; the buffer is left unset and is not read.
TEST(ActorCollector, WithoutAWorldNothingIsCollected)
{
    ActorQuery query;
    CActor* out[4];
    EXPECT_EQ(collectActorsMatching(query, out, 4, nullptr), 0u);
}

// --- Local players -------------------------------------------------------------

TEST_F(ActorQueryTest, LocallyControlledActorsAreTheLocalPlayers)
{
    CActor* player = spawn("Grunt", {0.0f, 0.0f, 0.0f});
    CActor* second = spawn("Grunt", {1.0f, 0.0f, 0.0f});
    CActor* other = spawn("Grunt", {2.0f, 0.0f, 0.0f});
    // The second argument is the slot in the table and the third the player index. The lookups
    // below go by slot: 3 finds the second actor, and the unused slot 4 gives null.
    ActorHelpers::setLocalPlayerActor(player, 0, ActorHelpers::kNoPlayerIndex);
    ActorHelpers::setLocalPlayerActor(second, 3, 5);
    EXPECT_TRUE(ActorHelpers::isLocallyControlled(getWorldId(player)));
    EXPECT_TRUE(ActorHelpers::isLocallyControlled(second));
    EXPECT_TRUE(ActorHelpers::isLocalPlayerActor(second));
    EXPECT_FALSE(ActorHelpers::isLocallyControlled(getWorldId(other)));
    // The typed arguments choose the overload, by world id here and by component pointer below. A
    // bare 0 or nullptr would not say which is meant. Both empty forms answer false.
    EXPECT_FALSE(ActorHelpers::isLocallyControlled(uint64_t(0)));
    EXPECT_FALSE(ActorHelpers::isLocallyControlled(static_cast<const Component*>(nullptr)));
    EXPECT_EQ(ActorHelpers::getLocalPlayerActor(3), second);
    EXPECT_EQ(ActorHelpers::getLocalPlayerActor(4), nullptr);

    {
        Kiv::Testing::LogCapture log;
        // Slot 5 is past the end of the table. The call logs the problem and stores nothing, so
        // the actor does not count as a local player afterwards.
        ActorHelpers::setLocalPlayerActor(other, 5, 0);
        EXPECT_TRUE(log.contains("Inconsistency. Slot for local actor out of bounds"));
    }
    EXPECT_FALSE(ActorHelpers::isLocalPlayerActor(other));

    // A player actor that died is no longer local.
    const uint64_t id = getWorldId(player);
    // The id was read before the actor was freed, as the pointer may not be used afterwards. The
    // table was not cleared by hand, so both lookups, by id and by slot, have to notice that the
    // actor is gone.
    freeComponentNow(player);
    EXPECT_FALSE(ActorHelpers::isLocallyControlled(id));
    EXPECT_EQ(ActorHelpers::getLocalPlayerActor(0), nullptr);
}

// --- Reachable points -------------------------------------------------------------

TEST_F(ActorQueryTest, ReachablePointWalksTowardTheActor)
{
    NavigationManager* navigation = NavigationManager::create();
    ASSERT_NE(navigation, nullptr);
    Kiv::Testing::NavMeshBuilder builder;
    builder.addFloor(0.0f, 0.0f, 10.0f, 10.0f);
    const std::vector<uint8_t> blob = builder.buildBlob();
    ASSERT_FALSE(blob.empty());
    // The mesh goes into whichever slot is free, and the returned index is the link between the
    // two halves of the test: the walker's controller is given the same slot, and the point is
    // projected onto the mesh found there.
    const int32_t slot =
        navigation->addNavMesh(NavigationManager::kAnySlot, blob.data(), static_cast<uint32_t>(blob.size()));
    ASSERT_GE(slot, 0);

    CActor* walker = spawn("Grunt", {5.0f, 0.0f, 5.0f});
    auto* controller =
        static_cast<MovementController*>(createComponent(walker, CMovementControllerAuthoritative::sTypeIndex));
    controller->setNavMeshSlot(slot);

    // A point on the mesh is its own answer.
    Kiv::Math::Vector2 point = ActorHelpers::reachablePoint(walker, {2.0f, 0.0f, 3.0f}, 1.0f);
    // The result is a 2D point whose y carries the world z, here 3. The tolerance allows for the
    // small shift that projecting onto the built mesh may cause.
    EXPECT_NEAR(point.x, 2.0f, 0.2f);
    EXPECT_NEAR(point.y, 3.0f, 0.2f);

    // Off the mesh: stepping toward the actor until a point projects.
    point = ActorHelpers::reachablePoint(walker, {-6.0f, 0.0f, 5.0f}, 1.0f);
    // The floor spans 0 to 10, so the search starts 6 units outside it and moves 1 unit at a time
    // toward the walker at x = 5. The first point that projects must lie near the edge, between 0
    // and 1 and not at the walker, and z stays 5 because the path runs along x.
    EXPECT_GE(point.x, -0.05f);
    EXPECT_LE(point.x, 1.0f);
    EXPECT_NEAR(point.y, 5.0f, 0.2f);

    // Nothing projects before the actor: the actor's position.
    controller->setNavMeshSlot(-1);
    // Slot -1 leaves the walker without a mesh, so no step can project and the search ends at the
    // actor's exact position. Without an actor there is nothing to walk toward, and the result is
    // 0 instead of the requested point.
    point = ActorHelpers::reachablePoint(walker, {-6.0f, 0.0f, 5.0f}, 1.0f);
    EXPECT_EQ(point.x, 5.0f);
    EXPECT_EQ(point.y, 5.0f);
    point = ActorHelpers::reachablePoint(nullptr, {1.0f, 0.0f, 1.0f}, 1.0f);
    EXPECT_EQ(point.x, 0.0f);

    // The manager was created by this test and is not part of the fixture, so it has to be taken
    // down here or it would still be present in the tests that follow.
    NavigationManager::destroy();
}

} // namespace
} // namespace Kiv::Gameplay
