// The actor selection query in its four blocks: shapes, team relations,
// caps, sorting and the reference actor, over a handful of actors on two
// teams.
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Blocks/BlockFactories.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Tests/ActingScene.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/ActorQuerySorter.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include "KivBase/Components/ComponentPool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace Kiv::Gameplay {
namespace {

using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;

// Runs the selection query against small scenes of named actors and compares the names it picks. A
// test spawns its actors, fills a SelectActorsParams record and hands it to selectInAbility, which
// builds the ability's block, updates it once and reads the names back from mpStrike. The buff,
// level logic and shot blocks are built and run directly, and namesIn reads their selections.
// Results come in pool order unless a sort applies, so expected lists go through inWorldOrder when
// more than one actor should match.
class SelectActorsTest : public Kiv::Testing::ActingSceneTest {
protected:
    // The base set-up has to run first, because the lines after it use mpStrike and mpHero.
    // Putting the target position on the hero centres the plain queries there: a record without an
    // origin searches around the ability's target position, as the locator test shows by moving it
    // away.
    void SetUp() override
    {
        ActingSceneTest::SetUp();
        mTimeline.init(mpStrike, 0.016f);
        mpStrike->setTargetPosition(mpHero->getPosition());
    }

    // Runs AB_SelectActorsFromFilter, built by its factory, once and answers
    // the names in the ability's selection list; the list is cleared first.
    std::vector<std::string> selectInAbility(SelectActorsParams params)
    {
        mpStrike->clearSelection();
        // The factory takes the record by pointer and may move from it, which leaves the source's
        // values at kind 0. That is why params comes in by value, and why tests that use one
        // record twice pass a copy.
        TimelineElement* element = makeTimelineElement<AB_SelectActorsFromFilter, SelectActorsParams>(&params);
        // A fatal ASSERT cannot be used in a function that returns a value, so the null case is
        // reported here and then left by the early return.
        EXPECT_NE(element, nullptr);
        if (!element)
            return {};
        element->update(mTimeline);
        // The destructor is called by hand and no delete follows: the element is ended here, but
        // its storage is not released by this helper.
        element->~TimelineElement();
        std::vector<std::string> names;
        for (uint32_t i = 0; i < mpStrike->getSelectedActorCount(); ++i)
            names.push_back(nameOf(getWorldId(mpStrike->getSelectedActor(i))));
        return names;
    }

    // Keeps the selection's own order and any duplicates, so comparing with a list checks order
    // and count as well as membership.
    std::vector<std::string> namesIn(ActorSelection& selection)
    {
        std::vector<std::string> names;
        for (uint32_t i = 0; i < selection.count(); ++i)
            names.push_back(nameOf(getWorldId(selection.actorAt(i))));
        return names;
    }

    using Names = std::vector<std::string>;

    // The names in world order: the order in which the collector offers the
    // actors (pool slot order, not spawn order).
    Names inWorldOrder(const Names& names)
    {
        ActorQuery everybody;
        std::vector<CActor*> all(256, nullptr);
        // The buffer starts with 256 null slots and is cut to the number the collector answers, so
        // the loop below does not walk the unused ones.
        all.resize(collectActorsMatching(everybody, all.data(), 256, nullptr));
        Names ordered;
        for (CActor* actor : all) {
            const std::string name = nameOf(getWorldId(actor));
            for (const std::string& wanted : names) {
                // A wanted name that no offered actor bears is dropped without a message, so
                // expected names must be spelled exactly as they were spawned. For example,
                // {"foeA", "foeB"} comes back as {"foeB", "foeA"} if foeB has the earlier slot.
                if (wanted == name)
                    ordered.push_back(name);
            }
        }
        return ordered;
    }

    TimelineContext mTimeline;
};

// With the hero at the centre, foeA is 3 away and foeB about 2.83, both inside 5, while foeFar at
// 8 is out. The ally is near enough but on the hero's team, which the defaults leave out. A radius
// scale of 2 widens the reach to 10 and brings foeFar in.
TEST_F(SelectActorsTest, DefaultsWithARadiusSelectOtherTeamsWithinItInWorldOrder)
{
    spawn("foeFar", {0.0f, 0.0f, 8.0f}, kFoeTeam);
    spawn("foeA", {3.0f, 0.0f, 0.0f}, kFoeTeam);
    spawn("ally", {1.0f, 0.0f, 1.0f}, kHeroTeam);
    spawn("foeB", {-2.0f, 0.0f, -2.0f}, kFoeTeam);
    SelectActorsParams params;
    params.setRadius(5.0f);
    EXPECT_EQ(selectInAbility(std::move(params)), inWorldOrder(Names{"foeA", "foeB"}));

    // The radius scale multiplies the radius.
    SelectActorsParams scaled;
    scaled.setRadius(5.0f).setRadiusScale(2.0f);
    EXPECT_EQ(selectInAbility(std::move(scaled)), inWorldOrder(Names{"foeFar", "foeA", "foeB"}));

    // Same team and the relation actor itself by configure.
    SelectActorsParams mates;
    mates.configure(5.0f, 0, false, true, false, true, SelectActorsParams::kRelateToOrigin, 0.65f, -1.0f);
    EXPECT_EQ(selectInAbility(std::move(mates)), inWorldOrder(Names{"hero", "ally"}));
}

// All five foes stand within 2.83 of the hero, so the count of 2 alone limits the result.
// Unshuffled, the cap keeps the first two in world order on each run; shuffled, the pair depends
// on the sorter's seed.
TEST_F(SelectActorsTest, AMaximumCountTakesTheFirstMatchesOrRandomOnesWhenShuffled)
{
    for (int i = 0; i < 5; ++i)
        spawn("foe" + std::to_string(i), {float(i) - 2.0f, 0.0f, 2.0f}, kFoeTeam);
    Names firstTwo = inWorldOrder({"foe0", "foe1", "foe2", "foe3", "foe4"});
    firstTwo.resize(2);
    for (int run = 0; run < 3; ++run) {
        SelectActorsParams params;
        params.setRadius(10.0f).setMaxCount(2);
        EXPECT_EQ(selectInAbility(std::move(params)), firstTwo);
    }
    std::set<Names> seen;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        // The shuffle draws from state kept per thread, so the seed is set again right before each
        // selection; other draws in between could change the pick.
        ShuffleSorter::seedThisThread(seed);
        SelectActorsParams params;
        params.setRadius(10.0f).setMaxCount(2).setRandomOrder();
        const Names picked = selectInAbility(std::move(params));
        // Fatal on purpose: the next line indexes both entries, which would be out of range for a
        // shorter list.
        ASSERT_EQ(picked.size(), 2u);
        EXPECT_NE(picked[0], picked[1]);
        seen.insert(picked);
    }
    // The set holds ordered lists, so the same two foes in the other order count as a different
    // pick. Five foes give 5 * 4 = 20 possible lists, and twelve seeds need to hit just two of
    // them.
    EXPECT_GT(seen.size(), 1u); // the picks vary with the seed
    ShuffleSorter::seedThisThread(5);
    SelectActorsParams again;
    again.setRadius(10.0f).setMaxCount(2).setRandomOrder();
    const Names first = selectInAbility(std::move(again));
    ShuffleSorter::seedThisThread(5);
    SelectActorsParams repeat;
    repeat.setRadius(10.0f).setMaxCount(2).setRandomOrder();
    EXPECT_EQ(selectInAbility(std::move(repeat)), first); // one seed, one pick
}

// Foes stand at z 1, 3, 5 and 7 on the facing axis, so the names returned show where the capsule
// starts and ends. Length 6 with offset 2 reaches from 2 to 6 with a filter, but covers 6 - 2 = 4
// from the origin without one.
TEST_F(SelectActorsTest, LengthAndForwardOffsetMakeACapsuleAheadOfTheOrigin)
{
    for (int z = 1; z <= 7; z += 2)
        spawn("z" + std::to_string(z), {0.0f, 0.0f, float(z)}, kFoeTeam);
    // With the capsule filter: from 2 ahead to 6 ahead.
    SelectActorsParams filtered;
    // The filter body is empty; having one set is enough to choose the other way of placing the
    // capsule. The shape still comes from the record's radius, length and offset.
    filtered.setCapsuleFilter([](BlockContextRef, ActorCapsuleQuery&) {}, 0);
    filtered.setRadius(0.5f).setLength(6.0f, true).setForwardOffset(2.0f).setUseFacing();
    EXPECT_EQ(selectInAbility(std::move(filtered)), inWorldOrder(Names{"z3", "z5"}));
    // Without a filter: from the origin to 4 ahead.
    SelectActorsParams plain;
    plain.setRadius(0.5f).setLength(6.0f, true).setForwardOffset(2.0f).setUseFacing();
    plain.mTargetRadiusScale = 0.0f;
    EXPECT_EQ(selectInAbility(std::move(plain)), inWorldOrder(Names{"z1", "z3"}));
    // A rotation of 90 degrees turns the capsule from +z to -x.
    spawn("west", {-3.0f, 0.0f, 0.0f}, kFoeTeam);
    SelectActorsParams turned;
    // West lies 3 along the turned axis, inside the length of 4. The foes on +z now stand beside
    // the capsule, the nearest 1 away from the origin end and so outside the radius of 0.5.
    turned.setRadius(0.5f).setLength(4.0f, false).setUseFacing().setRotation(90.0f);
    turned.mTargetRadiusScale = 0.0f;
    EXPECT_EQ(selectInAbility(std::move(turned)), (Names{"west"}));
}

// The cone angle is the full opening, so 90 allows 45 to either side of the facing. The actors
// stand about 4 from the hero, well inside the radius of 10, which leaves the angle to decide: 0
// and 30 degrees pass, 60 and 180 do not.
TEST_F(SelectActorsTest, AConeOfNinetyAdmitsActorsWithinFortyFiveDegreesOfTheFacing)
{
    spawn("ahead", {0.0f, 0.0f, 4.0f}, kFoeTeam);
    spawn("thirty", {2.0f, 0.0f, 3.46f}, kFoeTeam);
    spawn("sixty", {3.46f, 0.0f, 2.0f}, kFoeTeam);
    spawn("behind", {0.0f, 0.0f, -4.0f}, kFoeTeam);
    SelectActorsParams params;
    params.setRadius(10.0f).setConeAngle(90.0f);
    params.mTargetRadiusScale = 0.0f;
    EXPECT_EQ(selectInAbility(std::move(params)), inWorldOrder(Names{"ahead", "thirty"}));
    // Turned by 60 degrees, (x, z) to (x cos a - z sin a, x sin a + z cos a),
    // the cone looks toward -x.
    spawn("mirror", {-3.46f, 0.0f, 2.0f}, kFoeTeam);
    SelectActorsParams turned;
    // The facing (0, 1) in x and z turns to (-sin 60, cos 60) = (-0.87, 0.5), and mirror at
    // (-3.46, 2) lies right on that line. Ahead is now 60 degrees off the axis, thirty 90, sixty
    // and behind 120, so none of them fits within 45.
    turned.setRadius(10.0f).setConeAngle(90.0f).setRotation(60.0f);
    turned.mTargetRadiusScale = 0.0f;
    EXPECT_EQ(selectInAbility(std::move(turned)), (Names{"mirror"}));
}

// Both foes are 2 from the given origin, so distance and team treat them alike and the exclude
// flag makes the only difference. The first run gets a copy because the same record is changed and
// used again.
TEST_F(SelectActorsTest, TheAbilitysTargetIsSelectedUnlessExcluded)
{
    CActor* target = spawn("target", {2.0f, 0.0f, 0.0f}, kFoeTeam);
    spawn("other", {0.0f, 0.0f, 2.0f}, kFoeTeam);
    mpStrike->setTargetActor(WeakHandle(target));
    SelectActorsParams params;
    params.setRadius(5.0f).setOrigin(mpHero->getPosition());
    EXPECT_EQ(selectInAbility(SelectActorsParams(params)), inWorldOrder(Names{"target", "other"}));
    params.mbExcludeReference = 1;
    EXPECT_EQ(selectInAbility(std::move(params)), (Names{"other"}));
}

// The ring from 2 to 5 drops near at 1 and keeps far at 3. Once a circle filter is set, the same
// minimum has no effect and near is back.
TEST_F(SelectActorsTest, AMinimumDistanceActsOnlyOnThePlainCircle)
{
    spawn("near", {1.0f, 0.0f, 0.0f}, kFoeTeam);
    spawn("far", {3.0f, 0.0f, 0.0f}, kFoeTeam);
    SelectActorsParams ring;
    ring.setRadius(5.0f);
    ring.mMinDistance = makeFloatValue(2.0f);
    ring.mTargetRadiusScale = 0.0f;
    EXPECT_EQ(selectInAbility(std::move(ring)), (Names{"far"}));
    SelectActorsParams filtered;
    filtered.setCircleFilter(
        [](BlockContextRef context, ActorQuery& query) {
            // This radius of 1 would not reach far at 3. The test still expects far, so the
            // record's radius of 5 must replace the one the filter sets.
            query.setCircle(context.ability()->getOwnerActor()->getPosition(), 1.0f);
            query.setTeamRelations(false, true, false, context.ability()->getOwnerActor());
        },
        0);
    filtered.setRadius(5.0f);
    filtered.mMinDistance = makeFloatValue(2.0f);
    EXPECT_EQ(selectInAbility(std::move(filtered)), inWorldOrder(Names{"near", "far"}));
}

// Sorting by a point puts the nearest first: from (5, 0, 0) a is 1 away, c 3 and b 4. Sorting by a
// variable also filters, as c never gets a rank and is missing from both orders, yet returns when
// the kind names no sort.
TEST_F(SelectActorsTest, SortingByPointOrVariableOrdersAndDropsActorsWithoutTheVariable)
{
    CActor* a = spawn("a", {4.0f, 0.0f, 0.0f}, kFoeTeam);
    CActor* b = spawn("b", {1.0f, 0.0f, 0.0f}, kFoeTeam);
    spawn("c", {2.0f, 0.0f, 0.0f}, kFoeTeam);
    SelectActorsParams byPoint;
    byPoint.setRadius(10.0f);
    byPoint.mpfnSortPoint = [](BlockContextRef, Vector3& point) { point = {5.0f, 0.0f, 0.0f}; };
    EXPECT_EQ(selectInAbility(std::move(byPoint)), (Names{"a", "c", "b"}));

    const uint32_t rank = hashFnv1a("rank");
    for (auto [actor, value] : {std::pair{a, 3}, std::pair{b, 7}}) {
        BehaviorMemory* memory = getOrAddScriptMemory(actor);
        ASSERT_NE(memory, nullptr);
        // The value is written as the raw bytes of an int, the form that kSortInteger reads below.
        // Another type stored here would need a matching sort kind.
        std::memcpy(memory->find(rank, true), &value, sizeof(value));
    }
    SelectActorsParams byRank;
    byRank.setRadius(10.0f);
    byRank.mSortVariable = rank;
    byRank.mSortKind = SelectActorsParams::kSortInteger;
    byRank.mSortOrder = 0; // descending
    EXPECT_EQ(selectInAbility(SelectActorsParams(byRank)), (Names{"b", "a"}));
    byRank.mSortOrder = 1;
    EXPECT_EQ(selectInAbility(SelectActorsParams(byRank)), (Names{"a", "b"}));
    byRank.mSortKind = 7; // no sorting
    EXPECT_EQ(selectInAbility(std::move(byRank)), inWorldOrder({"a", "b", "c"}));
}

// Runs one query through the buff, level logic and shot blocks, each filling the selection of its
// own context. The three differ in the centre they take and in whether there is an actor to relate
// teams to.
TEST_F(SelectActorsTest, EveryContextFillsItsOwnSelection)
{
    CActor* foe = spawn("foe", {2.0f, 0.0f, 0.0f}, kFoeTeam);
    spawn("mate", {0.0f, 0.0f, 2.0f}, kHeroTeam);
    spawn("distant", {12.0f, 0.0f, 0.0f}, kFoeTeam);

    // Buff: around the bearer; without a bestower there is no relation actor,
    // so every actor in reach counts, the bearer too.
    EvalContext buff;
    buff.init(foe);
    SelectActorsParams around;
    around.setRadius(3.0f);
    around.mTargetRadiusScale = 0.0f;
    BuildingBlock* buffBlock = makeBuffBlock<BB_SelectActorsFromFilter, SelectActorsParams>(&around);
    ASSERT_NE(buffBlock, nullptr);
    // Around the foe at x 2, the hero is 2 away and the mate about 2.83, both inside 3, while
    // distant is 10 away. A buff block answers 1 here, where the level logic and shot blocks
    // answer kBlockDone.
    EXPECT_EQ(buffBlock->execute(buff), 1);
    buffBlock->apply(buff); // activate selects again; nobody twice
    EXPECT_EQ(namesIn(buff.mSelection), inWorldOrder(Names{"hero", "foe", "mate"}));
    buffBlock->~BuildingBlock();

    // Level logic: no actors of reference, the origin given.
    LevelLogicRunContext run;
    SelectActorsParams atPoint;
    // Distant is picked although the record keeps its default team settings: without a relation
    // actor the teams do not narrow the result.
    atPoint.setRadius(1.0f).setOrigin(Vector3{12.0f, 0.0f, 0.0f});
    LevelLogicBlock* levelBlock = makeLevelLogicBlock<LB_SelectActorsFromFilter, SelectActorsParams>(&atPoint);
    ASSERT_NE(levelBlock, nullptr);
    EXPECT_EQ(levelBlock->execute(run), kBlockDone);
    EXPECT_EQ(namesIn(run.mSelection), (Names{"distant"}));
    levelBlock->~LevelLogicBlock();

    // Shot: around the shot, other teams than its owner; the factor is copied.
    auto* shot = static_cast<CShot*>(createComponent(mpHero, CShot::sTypeIndex));
    ASSERT_NE(shot, nullptr);
    shot->launchToLocation(0, mpHero, mpHero, onFloor({1.0f, 0.0f, 0.0f}), {10.0f, 0.0f, 0.0f}, nullptr);
    ShotContext context;
    context.init(shot, 0.0f);
    SelectActorsParams fromShot;
    fromShot.setRadius(3.0f);
    fromShot.mTargetRadiusScale = 0.25f;
    ShotBlock* shotBlock = makeShotBlock<SB_SelectActorsFromFilter, SelectActorsParams>(&fromShot);
    ASSERT_NE(shotBlock, nullptr);
    EXPECT_EQ(shotBlock->execute(context), kBlockDone);
    // The hero and mate share the owner's team and drop out, and distant is beyond the radius of 3
    // from the shot.
    EXPECT_EQ(namesIn(context.mSelection), (Names{"foe"}));
    EXPECT_FLOAT_EQ(context.mFactor, 0.25f);
    shotBlock->~ShotBlock();
}

// The hero has no Muzzle locator, so the query centres on the hero, where foe is 2 away. The
// second record names no locator and searches around the distant target position, so it finds
// nobody; this shows that naming the locator is what moved the centre.
TEST_F(SelectActorsTest, AnOriginLocatorOfAnActorWithoutItFallsBackToTheActor)
{
    spawn("foe", {2.0f, 0.0f, 0.0f}, kFoeTeam);
    mpStrike->setTargetPosition(onFloor({15.0f, 0.0f, 15.0f})); // far from everybody
    SelectActorsParams params;
    params.setRadius(3.0f).setOriginLocator("Muzzle");
    params.setOriginLocator(nullptr).setOriginLocator(""); // leave the name alone
    EXPECT_EQ(params.mOriginLocator, hashFnv1a("Muzzle"));
    EXPECT_EQ(selectInAbility(std::move(params)), (Names{"foe"}));
    SelectActorsParams targetOnly;
    targetOnly.setRadius(3.0f);
    EXPECT_TRUE(selectInAbility(std::move(targetOnly)).empty());
}

// A filter that centres the query on the ability's owner, as content's
// area filters do.
void centreOnOwner(BlockContextRef context, ActorQuery& query)
{
    // A context without an ability gives a null owner, which is passed on to both calls below.
    CActor* owner = context.ability() ? context.ability()->getOwnerActor() : nullptr;
    query.setTeamRelations(false, true, false, owner);
    // An offset of 0 in front puts the centre on the owner itself.
    query.setCenterInFront(owner, 0.0f);
}

// The two foes lie far apart, so the single name returned tells which centre was used. NearHero is
// 1 from the hero and atPoint is 1 from the given point, each inside the radius of 2 around its
// own centre.
TEST_F(SelectActorsTest, AnOriginGivenAsTheCentreOverridesTheFiltersCentre)
{
    spawn("nearHero", {1.0f, 0.0f, 0.0f}, kFoeTeam);
    spawn("atPoint", {10.0f, 0.0f, 10.0f}, kFoeTeam);
    const Vector3 point{10.0f, 0.0f, 9.0f};
    TypedVector at;
    at.setConstant(point);
    struct Case {
        const char* name;
        bool asCentre;
        Names expected;
    };
    // A plain origin without a locator leaves the filter's centre; given as
    // the centre, the query is there; the cone looks along the owner's
    // facing from it.
    for (const Case& c : {Case{"origin only", false, {"nearHero"}}, Case{"origin as centre", true, {"atPoint"}}}) {
        SCOPED_TRACE(c.name);
        SelectActorsParams params;
        params.setCircleFilter(&centreOnOwner, 0).setRadius(2.0f);
        params.mTargetRadiusScale = 0.0f;
        if (c.asCentre)
            params.setOriginAsCentre(at);
        else
            params.setOrigin(at);
        EXPECT_EQ(selectInAbility(std::move(params)), c.expected);
    }
}

// Needs no scene, so it is a plain TEST without the fixture. It pins the default values that the
// other tests rely on, such as other teams being included and the radius being unset until a test
// gives one.
TEST(SelectActorsParamsTest, DefaultsAndSettersFollowTheRecord)
{
    SelectActorsParams params;
    EXPECT_EQ(params.mLength.kind(), kValueConstant);
    // Constants are held as raw words, so the length is turned back into a float before comparing,
    // and the count below is read as signed to see its -1.
    EXPECT_FLOAT_EQ((ValueWord{params.mLength.constant(), 0}.asFloat()), -1.0f);
    EXPECT_EQ(static_cast<int32_t>(params.mMaxCount.constant()), -1);
    EXPECT_EQ(params.mOrigin.kind(), kValueConstant);
    EXPECT_FLOAT_EQ(params.mTargetRadiusScale, 0.65f);
    EXPECT_EQ(params.mbIncludeOtherTeams, 1);
    EXPECT_EQ(params.mRelationActorChoice, 1);
    EXPECT_FALSE(params.mRadius.isSet());
    params.setOrigin(Vector3{1.0f, 2.0f, 3.0f}).setIncludeDead().setIncludeFlag14().setIgnoreTargetable();
    params.setDropFlag5Requirement().setRandomOrder().setUseFacing().setRequiredFlags(0x40);
    EXPECT_EQ(params.mbUseOrigin, 1);
    // Each flag counts 1, so a setter that left its flag at 0 would bring the sum down to 5.
    EXPECT_EQ(params.mbIncludeDead + params.mbIncludeFlag14 + params.mbIgnoreTargetable +
                  params.mbDropFlag5Requirement + params.mbRandomOrder + params.mbUseFacing,
              6);
    EXPECT_EQ(params.mRequiredFlags, 0x40u);
    // Moving into a block keeps the kinds; the source is left at kind 0.
    SelectActorsParams moved = std::move(params);
    EXPECT_EQ(moved.mOrigin.kind(), kValueConstant);
    // Reading params after the move is intended: the emptied kind shows that a record cannot be
    // used for a second block once it has been moved from.
    EXPECT_EQ(params.mOrigin.kind(), kValueNone);
}

} // namespace
} // namespace Kiv::Gameplay
