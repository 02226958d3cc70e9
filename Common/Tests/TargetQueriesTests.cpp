// Warning strikes: the select, deal-damage and clear elements built from a
// warning record for circles, lines and cones, and the damage and radius
// scales the run modifiers set.
#include "Common/Behaviors/ValueConditions.h"
#include "Common/Blocks/DamageBlocks.h"
#include "Common/Blocks/TargetQueries.h"
#include "Common/Tests/ContentWorld.h"
#include "Common/Tests/DesignWorld.h"
#include "KivBase/Components/Component.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Abilities/TimelineElementFactories.h"
#include "KivGameplay/Common/Abilities/WaitElements.h"
#include "KivGameplay/Common/Blocks/BlockFactories.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorLists.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::hashFnv1a;
using namespace Kiv::Gameplay;
using Testing::DesignWorld;
using TargetQuery::ElementList;

// Renders the timeline elements built from a warning record as text and compares that text with
// the expected strike, and also runs area selections and scale factors directly. A
// WarningIndicatorDef goes into a builder, the builder makes its elements through the registered
// factories, and dumpList and dumpElement turn the result into one line. The fixture owns the
// factories, the scratch scope and the built lists, so lists go through keep() to be released in
// TearDown. The reach and scale tests need none of this and use small worlds of their own.
std::string number(const TypedValue32& value)
{
    // An unset value prints as "-", which keeps it distinct from a constant 0.
    if (value.kind() == kValueNone)
        return "-";
    // A callback has no value without a context, so the dump just notes that there is one. The
    // radius scale shows up this way.
    if (value.kind() != kValueConstant)
        return "cb";
    char text[32];
    // The constant is stored as a raw word and read back as a float; %g drops trailing zeros, so
    // 4.0 prints as "4".
    std::snprintf(text, sizeof text, "%g", ValueWord{value.constant(), 0}.asFloat());
    return text;
}

// Declared ahead because the two dump functions call each other: lists hold elements, and branches
// and nested lists hold lists.
std::string dumpElement(TimelineElement* element);

// Stands in for the client's effect element, which the server never makes.
class TestPlayPfx : public TimelineElement {
public:
    // Does nothing, as the elements are inspected and not played.
    void update(TimelineContext&) override {}
    PfxParams mParams;
};

// Follows mpNext and joins the elements with single spaces. An empty list gives an empty string,
// which the sweeps with a count of 0 rely on.
std::string dumpList(TimelineElement* first)
{
    std::string out;
    for (TimelineElement* e = first; e; e = e->mpNext)
        out += (out.empty() ? "" : " ") + dumpElement(e);
    return out;
}

// Names the filter by comparing function addresses. Circles and cones use the circle slot and
// lines the capsule slot; an unknown function gives "?", which matches no expected text.
std::string filterName(const SelectActorsParams& p)
{
    if (p.mpfnCircleFilter == &TargetQuery::filterAnyTeam)
        return "area-any";
    if (p.mpfnCircleFilter == &TargetQuery::filterOtherTeams)
        return "area-other";
    if (p.mpfnCapsuleFilter == &TargetQuery::lineFilterAnyTeam)
        return "line-any";
    if (p.mpfnCapsuleFilter == &TargetQuery::lineFilterOtherTeams)
        return "line-other";
    return "?";
}

// Tries the known element types in turn. An unknown one prints "?", so an unexpected element makes
// a comparison fail instead of being skipped.
std::string dumpElement(TimelineElement* element)
{
    if (auto* select = dynamic_cast<AB_SelectActorsFromFilter*>(element)) {
        const SelectActorsParams& p = select->mParams;
        // A cone and a circle share this form and filter; what tells them apart in the text is the
        // cone angle, "-" for a circle.
        std::string out = "Select(" + filterName(p) + " flags " + std::to_string(p.mRequiredFlags) + " r " +
                          number(p.mRadius) + " scale " + number(p.mRadiusScale) + " off " +
                          number(p.mForwardOffset) + " rot " + number(p.mRotation) + " cone " +
                          number(p.mConeAngle) + " len " + number(p.mLength);
        // "loc" means the locator named in def(), "loc?" any other one, and no word at all means
        // no locator.
        out += p.mOriginLocator == hashFnv1a("Loc_Mouth") ? " loc" : p.mOriginLocator ? " loc?" : "";
        // The centre flag is printed only together with mbUseOrigin.
        out += p.mbUseOrigin ? (p.mbOriginIsCentre ? " centre-at-position" : " at-position") : "";
        out += p.mbSubtractOffset ? " minus-offset" : "";
        out += p.mbUseFacing ? " facing" : "";
        return out + ")";
    }
    if (auto* deal = dynamic_cast<AB_DealDamage*>(element)) {
        const DealDamageParams& p = deal->mParams;
        // The multiplier is a callback, so it is identified by its address: "thorn" or "plain"
        // tells which of the two damage scales was bound.
        const void* scale = reinterpret_cast<const void*>(
            p.mMultiplier.callbackAs<ValueWord (*)(TimelineContext&)>());
        const char* which = scale == reinterpret_cast<const void*>(&TargetQuery::damageScaleWithThorn) ? "thorn"
                            : scale == reinterpret_cast<const void*>(&TargetQuery::damageScale)        ? "plain"
                                                                                                      : "?";
        char text[128];
        std::snprintf(text, sizeof text, "Deal(%s x %s flags 0x%llx max %g min %g choice %d)",
                      number(p.mAmount).c_str(), which, static_cast<unsigned long long>(p.mDamageFlags),
                      p.mMaximum, p.mMinimum, p.mTargetChoice);
        return text;
    }
    if (auto* branch = dynamic_cast<AB_If*>(element)) {
        auto* condition = dynamic_cast<PositiveValueCondition*>(branch->mParams.mpCondition);
        // Both branches are printed even when empty, so "{}" in an expected text means a branch
        // without elements. The number in brackets is the condition's constant, for example 1 for
        // a flag that is set.
        return "If(" + (condition ? std::to_string(static_cast<int32_t>(condition->mValue.constant())) : "?") +
               "){" + dumpList(branch->mParams.mThen.mpFirst) + "}{" + dumpList(branch->mParams.mElse.mpFirst) + "}";
    }
    if (auto* pfx = dynamic_cast<TestPlayPfx*>(element)) {
        const PfxParams& p = pfx->mParams;
        char text[160];
        // The mask 0xf8 leaves out the three lowest flag bits, so only bits 3 to 7 appear in the
        // text.
        std::snprintf(text, sizeof text, "Pfx(%s attach %d joint 0x%x flags 0x%02x rgb %d,%d,%d r %s d %s)",
                      p.mpPath ? p.mpPath : "-", p.attachMode(), p.mJointHash, p.mFlags & 0xf8, p.mColor[0],
                      p.mColor[1], p.mColor[2], number(p.mRadius).c_str(), number(p.mDuration).c_str());
        return text;
    }
    if (dynamic_cast<AB_ClearSelection*>(element))
        return "Clear";
    if (auto* list = dynamic_cast<AB_BehaviorList*>(element))
        return "List{" + dumpList(list->mList.mpFirst) + "}";
    if (auto* wait = dynamic_cast<AB_Time*>(element))
        return "Wait(" + number(wait->mDuration.mValue) + ")";
    // A spawn without kSpawnAddToActorSet prints "NOT SELECTED", which no expected text contains,
    // so losing that flag fails the sweep tests.
    if (auto* spawn = dynamic_cast<AB_SpawnActor*>(element))
        return std::string("Spawn(rot ") + number(spawn->mParams.mFacingAngle) +
               (spawn->mParams.mMode == kSpawnAtOwnLocator ? " loc" : " at-position") +
               (spawn->mParams.hasFlag(kSpawnAddToActorSet) ? ")" : " NOT SELECTED)");
    // The buff is recognised by the hash of its name. Any buff other than the two named here
    // prints as a plain "Warn" with its duration.
    if (auto* apply = dynamic_cast<AB_ApplyBuff*>(element))
        return apply->mParams.mBuff.constant() == hashFnv1a("Buff_DestroyBearerOnEnd") ? "Destroy"
               : apply->mParams.mBuff.constant() == hashFnv1a("Buff_AbilityWarningIndicator_Cone120")
                   ? "Warn120(d " + number(apply->mParams.mDuration) + ")"
                   : "Warn(d " + number(apply->mParams.mDuration) + ")";
    return "?";
}

// Gives each test the element factories, an open scratch scope and a sample record, and takes back
// the elements it built.
class TargetQueriesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        // The factories are registered through free functions, not in the fixture, so SetUp starts
        // by clearing whatever is there.
        clearTimelineElementFactories();
        registerTimelineElement(AB_SelectActorsFromFilter::kHash,
                                &makeTimelineElement<AB_SelectActorsFromFilter, SelectActorsParams>);
        registerTimelineElement(hashFnv1a("AB_DealDamage"), &makeTimelineElement<AB_DealDamage, DealDamageParams>);
        registerTimelineElement(AB_If::kHash, &makeTimelineElement<AB_If, AbilityIfParams>);
        registerTimelineElement(AB_ClearSelection::kHash, &makeTimelineElement<AB_ClearSelection>);
        registerTimelineElement(AB_BehaviorList::kHash, &makeTimelineElement<AB_BehaviorList, TimelineElementList>);
        registerTimelineElement(hashFnv1a("AB_Time"), &createTimeElement);
        registerTimelineElement(AB_SpawnActor::kHash, &makeTimelineElement<AB_SpawnActor, AbilitySpawnActorParams>);
        registerTimelineElement(AB_ApplyBuff::kHash, &makeTimelineElement<AB_ApplyBuff, ApplyBuffParams>);
        // Code that asks for "AB_PlayPfx" gets the test element, which makes its parameters
        // readable for the dump.
        registerTimelineElement(hashFnv1a("AB_PlayPfx"), &makeTimelineElement<TestPlayPfx, PfxParams>);
        ScratchArena::open(&mScope, &mArena);
    }
    void TearDown() override
    {
        // The kept elements are handed to a Timeline, whose clear() disposes of them. This happens
        // before the scratch scope is closed and the arena reset.
        for (ElementList& list : mLists) {
            Timeline owner;
            for (TimelineElement* e = list.mpFirst; e;) {
                // Read before append, which takes the element over and may change its link.
                TimelineElement* next = e->mpNext;
                owner.append(e);
                e = next;
            }
            owner.clear();
        }
        ScratchArena::close(&mScope);
        mArena.reset(false);
        clearTimelineElementFactories();
    }
    std::string keep(ElementList list)
    {
        // The text is taken first, because moving the list away may leave it empty. The stored
        // list stays alive until TearDown.
        const std::string text = dumpList(list.mpFirst);
        mLists.push_back(std::move(list));
        return text;
    }

    // The sizes all differ (radius 4, length 9, half width 1.5, cone radius 6), so a number in a
    // dump shows which field it came from.
    static WarningIndicatorDef def()
    {
        WarningIndicatorDef d;
        d.mRadius = makeFloatValue(4.0f);
        d.mLineLength = makeFloatValue(9.0f);
        d.mLineHalfWidth = makeFloatValue(1.5f);
        d.mConeRadius = makeFloatValue(6.0f);
        d.mConeAngle = 90.0f;
        d.mDamage = makeFloatValue(25.0f);
        // Appears as 0x10 in the circle strikes; lines and cones are expected to carry 0x2000
        // instead.
        d.mDamageOptions = 0x10;
        d.mRotation = makeFloatValue(30.0f);
        d.mForwardOffset = makeFloatValue(1.0f);
        d.mPosition.setConstant({5.0f, 0.0f, 5.0f});
        d.mpLocator = "Loc_Mouth";
        return d;
    }

    DesignWorld mWorld;
    Kiv::Base::LinearArena mArena{&Kiv::Base::LinearArena::growHeap, 8000};
    ScratchArena mScope{};
    std::vector<ElementList> mLists;
};

TEST_F(TargetQueriesTest, ShapesBuildSelectDamageAndClear)
{
    struct Case {
        const char* what;
        // Changes the sample record for one case; a lambda without captures converts to this
        // pointer.
        void (*edit)(WarningIndicatorDef&);
        int shape; // 0 circle, 1 line, 2 cone
        bool thorn;
        // Passed on for lines only.
        float angle;
        const char* dump;
    };
    // The line cases mark a boundary: an angle of -489 is used as the rotation, while -490 counts
    // as no angle and the record's 30 is taken. The circle ignores that rotation and prints "-".
    // The cone always builds both branches, one at the position and one at the locator, and
    // mbConeAtPosition ends up as the condition. mbHitAllTeams swaps the "other" filter for the
    // "any" one.
    const Case cases[] = {
        {"circle", [](WarningIndicatorDef&) {}, 0, false, 0.0f,
         "Select(area-other flags 32 r 4 scale cb off 1 rot - cone - len -1 loc) "
         "Deal(25 x plain flags 0x10 max -1 min -1 choice 1) Clear"},
        {"circle, all teams, thorn", [](WarningIndicatorDef& d) { d.mbHitAllTeams = 1; }, 0, true, 0.0f,
         "Select(area-any flags 32 r 4 scale cb off 1 rot - cone - len -1 loc) "
         "Deal(25 x thorn flags 0x10 max -1 min -1 choice 1) Clear"},
        {"line at -489", [](WarningIndicatorDef&) {}, 1, false, -489.0f,
         "Select(line-other flags 32 r 1.5 scale cb off 1 rot -489 cone - len 9 loc minus-offset facing) "
         "Deal(25 x plain flags 0x2000 max -1 min -1 choice 1) Clear"},
        {"line at -490 takes the rotation", [](WarningIndicatorDef& d) { d.mbHitAllTeams = 1; }, 1, false, -490.0f,
         "Select(line-any flags 32 r 1.5 scale cb off 1 rot 30 cone - len 9 loc minus-offset facing) "
         "Deal(25 x plain flags 0x2000 max -1 min -1 choice 1) Clear"},
        {"cone", [](WarningIndicatorDef& d) { d.mbConeAtPosition = 1; }, 2, true, 0.0f,
         "If(1){Select(area-other flags 32 r 6 scale cb off 1 rot 30 cone 90 len -1 centre-at-position)}"
         "{Select(area-other flags 32 r 6 scale cb off 1 rot 30 cone 90 len -1 loc)} "
         "Deal(25 x thorn flags 0x2000 max -1 min -1 choice 1) Clear"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new record per case, so one edit does not carry over into the next.
        WarningIndicatorDef d = def();
        c.edit(d);
        ElementList list = c.shape == 0   ? TargetQuery::fromDefinitionCircle(d, c.thorn)
                           : c.shape == 1 ? TargetQuery::fromDefinitionLine(d, c.thorn, c.angle)
                                          : TargetQuery::fromDefinition(d, c.thorn);
        EXPECT_EQ(keep(std::move(list)), c.dump);
    }
}

TEST_F(TargetQueriesTest, ShortCirclePlaysItsEffectBetweenDamageAndClear)
{
    struct Case {
        const char* what;
        const char* joint;
        const char* effect;
    };
    // The colour packs red in the low byte; the option bits 3, 4 and 6 are
    // off, the joint hashed or the origin without a name.
    char named[96];
    // Formatted at run time because the expected joint is a hash. The duration of 2.5 in the text
    // is not set by this test.
    std::snprintf(named, sizeof named,
                  "Pfx(build://Strike.pfx attach 4 joint 0x%x flags 0x00 rgb 16,32,48 r 4 d 2.5)",
                  hashFnv1a("Bone_Root"));
    const Case cases[] = {
        {"at a joint", "Bone_Root", named},
        {"at the origin", "", "Pfx(build://Strike.pfx attach 1 joint 0x0 flags 0x00 rgb 16,32,48 r 4 d 2.5)"},
        {"no joint name", nullptr, "Pfx(build://Strike.pfx attach 1 joint 0x0 flags 0x00 rgb 16,32,48 r 4 d 2.5)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WarningIndicatorDef d = def();
        d.mpPfxPath = "build://Strike.pfx";
        d.mpPfxJoint = c.joint;
        // Split from the low byte up: 0x10 is 16, 0x20 is 32 and 0x30 is 48, hence rgb 16,32,48.
        d.mPfxColour = 0x00302010;
        // The order is part of the check: the effect comes after the damage and before Clear,
        // while the struck actors are still selected.
        EXPECT_EQ(keep(TargetQuery::fromDefinitionShort(d, false)),
                  "Select(area-other flags 32 r 4 scale cb off 1 rot - cone - len -1 loc) "
                  "Deal(25 x plain flags 0x10 max -1 min -1 choice 1) " +
                      std::string(c.effect) + " Clear");
    }
}

TEST_F(TargetQueriesTest, MissingFactoriesLeaveElementsOut)
{
    // Leaves one factory registered. Builders must drop each element that cannot be made and still
    // link the rest, so Clear is all that remains.
    clearTimelineElementFactories();
    registerTimelineElement(AB_ClearSelection::kHash, &makeTimelineElement<AB_ClearSelection>);
    WarningIndicatorDef d = def();
    EXPECT_EQ(keep(TargetQuery::fromDefinitionCircle(d, false)), "Clear");
    // The cone loses its branch as a whole, including the selections inside it.
    EXPECT_EQ(keep(TargetQuery::fromDefinition(d, false)), "Clear");
    // Where effects are not presented the short circle strikes without one.
    EXPECT_EQ(keep(TargetQuery::fromDefinitionShort(d, false)), "Clear");
}

// Three lines over 90 degrees get 30 degrees each and point at the middle of their sector: 15, 45
// and 75. The total time of 1.5 is divided as well, 0.5 per sector.
TEST_F(TargetQueriesTest, LineSweepShowsEachSectorInTurn)
{
    WarningIndicatorDef d = def();
    // The text of one sector, with R in place of the rotation. The warning is shown, the wait
    // passes, and then the strike follows.
    const std::string sector = "Clear If(1){List{If(0){}{Spawn(rot R loc)} Warn(d 0.5) Destroy Clear}}{} Wait(0.5) "
                               "List{Select(line-other flags 32 r 1.5 scale cb off 1 rot R cone - len 9 loc "
                               "minus-offset facing) Deal(25 x plain flags 0x2000 max -1 min -1 choice 1) Clear}";
    std::string expected;
    for (const char* rotation : {"15", "45", "75"}) {
        std::string one = sector;
        // Replaces every R, so the template must contain no other capital R. The loop ends because
        // the inserted numbers have none.
        for (size_t at = one.find('R'); at != std::string::npos; at = one.find('R'))
            one.replace(at, 1, rotation);
        expected += (expected.empty() ? "" : " ") + one;
    }
    EXPECT_EQ(keep(WarningIndicators::sweepLines(d, 3, true, 90.0f, 1.5f)), expected);
    // The sweep writes to the record it is given: afterwards it holds the rotation of the last
    // sector and the duration of one.
    EXPECT_EQ(number(d.mRotation), "75");
    EXPECT_EQ(number(d.mDuration), "0.5");
    // A count of 0 must give an empty list, without dividing the arc by it.
    EXPECT_EQ(keep(WarningIndicators::sweepLines(d, 0, true, 90.0f, 1.5f)), "");
}

TEST_F(TargetQueriesTest, ConeSweepPicksTheFixedAngle)
{
    struct Case {
        int32_t count;
        float arc;
        int32_t index;
        float angle;
        std::vector<std::string> rotations;
    };
    // The width of a sector is the arc divided by the count. 200 / 2 is 100 degrees, which takes
    // the 120 degree cone with centres at 50 and 150. 90 / 3 is 30 and takes 60. 270 / 1 is wider
    // than either, and the record keeps its own angle.
    const Case cases[] = {
        {2, 200.0f, 2, 120.0f, {"50", "150"}},
        {1, 270.0f, 7, 33.0f, {"135"}},
        {3, 90.0f, 0, 60.0f, {"15", "45", "75"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arc);
        WarningIndicatorDef d = def();
        // Values that no fixed angle produces, so the second case can tell that index and angle
        // were left alone.
        d.mConeAngleIndex = 7;
        d.mConeAngle = 33.0f;
        const std::string dump = keep(WarningIndicators::sweepCones(d, c.count, true, c.arc, 2.0f));
        EXPECT_EQ(d.mConeAngleIndex, c.index);
        EXPECT_EQ(d.mConeAngle, c.angle);
        std::string expectedSpawns;
        size_t at = 0;
        for (const std::string& rotation : c.rotations) {
            // The search continues from the previous match, so the spawns must also appear in
            // sector order. After a miss the position is npos and the remaining searches fail too.
            at = dump.find("Spawn(rot " + rotation + " at-position) If(1){List{", at);
            EXPECT_NE(at, std::string::npos) << rotation << " in " << dump;
        }
        const std::string angle = c.angle == 33.0f ? "33" : std::to_string(int(c.angle));
        EXPECT_NE(dump.find("cone " + angle), std::string::npos) << dump;
    }

    // Without indicators the waits and strikes stay.
    WarningIndicatorDef d = def();
    // With indicators off the warning list is still built, under a condition of 0. The time of 2
    // over two sectors gives the Wait(1) searched for below.
    const std::string quiet = keep(WarningIndicators::sweepCones(d, 2, false, 200.0f, 2.0f));
    EXPECT_NE(quiet.find("If(0){List{"), std::string::npos);
    // This If(0) belongs to the strike: def() leaves mbConeAtPosition unset.
    EXPECT_NE(quiet.find("Wait(1) Clear List{If(0){Select("), std::string::npos) << quiet;
    EXPECT_EQ(keep(WarningIndicators::sweepCones(d, 0, true, 90.0f, 1.0f)), "");
}

// A circle or cone strike reaches as far as its radius and no further; one
// whose radius comes to nothing (unset, 0, negative or NaN) reaches nobody
// rather than the whole level.
TEST(TargetQueryReach, AreaStrikesReachTheirRadiusOnly)
{
    Testing::ContentWorld world;
    ASSERT_TRUE(world.ready());
    constexpr uint64_t kLive = ActorQuery::kStateFlag5 | ActorQuery::kStateFlag17;
    // The boss does the selecting. One target stands 2 away, inside the radius of 3, and the other
    // 40 away; the boss itself must not be counted.
    CActor* boss = world.addActor(0, {0.0f, 0.0f, 0.0f}, 2);
    CActor* near = world.addActor(0, {2.0f, 0.0f, 0.0f}, 1);
    CActor* far = world.addActor(0, {40.0f, 0.0f, 0.0f}, 1);
    for (CActor* actor : {boss, near, far})
        Kiv::Gameplay::Component::setFlags(actor, kLive, true);
    struct Case {
        // False leaves the radius unset, which is a different input from a constant 0.
        bool set;
        float radius;
        bool cone;
        uint32_t expected;
    } const cases[] = {
        {true, 3.0f, false, 1}, {true, 3.0f, true, 1},           {false, 0.0f, false, 0},
        {true, 0.0f, false, 0}, {true, -3.0f, false, 0},          {true, std::nanf(""), false, 0},
        {false, 0.0f, true, 0}, {true, -50.0f, true, 0},
    };
    // Parameters and context are made anew for each case, so no earlier selection can add to the
    // count. The radius of -50 is chosen because its magnitude would reach both targets, and the
    // result must still be 0.
    for (const Case& c : cases) {
        SelectActorsParams select;
        select.setCircleFilter(&TargetQuery::filterOtherTeams, TargetQuery::kRequiredFlags);
        if (c.set)
            select.setRadius(makeFloatValue(c.radius));
        // A full turn leaves the radius as the only limit. The near target lies along x while the
        // facing is along z, so a narrow cone would miss it for its angle.
        if (c.cone)
            select.setConeAngle(360.0f);
        EvalContext context;
        context.init(boss);
        const uint32_t count = selectActorsFromFilter(select, context, boss, boss, boss->getPosition(),
                                                      Kiv::Math::Vector3{0.0f, 0.0f, 1.0f});
        // On failure an unset radius is shown as -1.
        EXPECT_EQ(count, c.expected) << (c.set ? c.radius : -1.0f) << (c.cone ? " cone" : " circle");
    }
}

TEST(TargetQueryScales, RunModifiers)
{
    DesignWorld world;
    ASSERT_TRUE(world.ready());
    // A default context is enough, because the factors come from level variables.
    TimelineContext context;
    // Without a level every factor is 1.
    EXPECT_EQ(TargetQuery::damageScaleWithThorn(context).asFloat(), 1.0f);
    EXPECT_EQ(TargetQuery::radiusScale(context).asFloat(), 1.0f);
    // The level is added only after the checks above, which need it to be absent; setLevelInt then
    // writes to it.
    ASSERT_NE(world.addLevel(), nullptr);

    struct Case {
        std::vector<const char*> active;
        float plain, thorn, radius;
    };
    // Powers add up before Thorn multiplies: two powers give 1 + 0.15 + 0.15 = 1.3, not 1.15
    // squared, and Thorn's 1.35 makes that 1.755. Projection changes the radius and not the
    // damage. Its row must stay last, since the check after the loop relies on it still being
    // active.
    const Case cases[] = {
        {{"Power1", "Power3", "Thorn"}, 1.3f, 1.755f, 1.0f},
        {{"Power2"}, 1.15f, 1.15f, 1.0f},
        {{"Thorn"}, 1.0f, 1.35f, 1.0f},
        {{"Projection"}, 1.0f, 1.0f, 1.2f},
    };
    const char* all[] = {"Power1", "Power2", "Power3", "Power4", "Thorn", "Projection"};
    for (const Case& c : cases) {
        // The variables stay on the level between cases, so all six are set to 0 before the active
        // ones are set to 1.
        for (const char* name : all)
            world.setLevelInt(hashFnv1a((std::string("kRogueVar_HasActivated_Shimmering_") + name).c_str()), 0);
        for (const char* name : c.active)
            world.setLevelInt(hashFnv1a((std::string("kRogueVar_HasActivated_Shimmering_") + name).c_str()), 1);
        EXPECT_FLOAT_EQ(TargetQuery::damageScale(context).asFloat(), c.plain);
        EXPECT_FLOAT_EQ(TargetQuery::damageScaleWithThorn(context).asFloat(), c.thorn);
        EXPECT_FLOAT_EQ(TargetQuery::radiusScale(context).asFloat(), c.radius);
        // The buff and shot forms give the same factors.
        Kiv::Gameplay::EvalContext buff;
        // Shots and buffs use other context types than the timeline, and the overloads must agree
        // for the same level variables.
        Kiv::Gameplay::ShotContext shot;
        EXPECT_FLOAT_EQ(ShimmeringModifiers::powerDamageFactor(buff).asFloat(), c.plain);
        EXPECT_FLOAT_EQ(ShimmeringModifiers::powerDamageFactor(shot).asFloat(), c.plain);
        EXPECT_FLOAT_EQ(ShimmeringModifiers::damageFactor(buff).asFloat(), c.thorn);
        EXPECT_FLOAT_EQ(ShimmeringModifiers::damageFactor(shot).asFloat(), c.thorn);
        // With just these modifiers set, the difficulty scale for shots equals the factor that
        // includes Thorn.
        EXPECT_FLOAT_EQ(ShimmeringModifiers::difficultyDamageScaleForShots(shot).asFloat(), c.thorn);
    }
    // A circle of radius 4 under Projection reaches 4.8.
    EXPECT_FLOAT_EQ(4.0f * TargetQuery::radiusScale(context).asFloat(), 4.8f);
}

} // namespace
} // namespace Kiv::Solvane
