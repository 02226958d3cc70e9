// Warning indicators: the element lists the builders make from one record,
// dumped with the parameters that matter (buff, target, variables, branch
// lists), the colour index table and the time and speed scales.
#include "Common/Behaviors/ValueConditions.h"
#include "Common/Blocks/AreaEffects.h"
#include "Common/Blocks/WarningIndicators.h"
#include "Common/Tests/DesignWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/BlockFactories.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnBlocks.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <gtest/gtest.h>

#include <string>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::hashFnv1a;
using namespace Kiv::Gameplay;
using WarningIndicators::ElementList;
using Testing::DesignWorld;

std::string number(const TypedValue32& value)
{
    if (value.kind() == kValueNone)
        return "-";
    if (value.kind() != kValueConstant)
        return "cb";
    char text[32];
    std::snprintf(text, sizeof text, "%g", ValueWord{value.constant(), 0}.asFloat());
    return text;
}
// Unlike number(), any kind other than a constant prints as a dash, so a callback cannot be told
// from an unset value. The cast restores the sign of the stored bits.
std::string integer(const TypedValue32& value)
{
    return value.kind() == kValueConstant ? std::to_string(static_cast<int32_t>(value.constant())) : "-";
}

// A hash cannot be turned back into its name, so the known names are hashed and compared. An
// unknown one prints as its number, which makes the mismatch visible in the failed dump.
std::string buffName(uint32_t hash)
{
    for (const char* name : {"Buff_AbilityWarningIndicator", "Buff_AbilityWarningIndicator_Line",
                             "Buff_AbilityWarningIndicator_Cone", "Buff_AbilityWarningIndicator_Cone120",
                             "Buff_DestroyBearerOnEnd"})
        if (hashFnv1a(name) == hash)
            return name;
    return std::to_string(hash);
}

// Declared ahead because the two dump functions call each other: an If element holds two lists of
// its own.
std::string dumpElement(TimelineElement* element);

// Follows mpNext and puts a space between elements, not after the last. An empty list gives an
// empty string, which is why an empty branch shows as {}.
std::string dumpList(TimelineElement* first)
{
    std::string out;
    for (TimelineElement* e = first; e; e = e->mpNext)
        out += (out.empty() ? "" : " ") + dumpElement(e);
    return out;
}

std::string dumpElement(TimelineElement* element)
{
    if (auto* apply = dynamic_cast<AB_ApplyBuff*>(element)) {
        const ApplyBuffParams& p = apply->mParams;
        // The bearer's destruction is itself an applied buff; it gets a short form because only
        // its target matters to these tests.
        if (p.mBuff.constant() == hashFnv1a("Buff_DestroyBearerOnEnd"))
            return "Destroy(t" + std::to_string(p.mTarget) + ")";
        // In the dump t is the target, d the duration, s its scale, f1 to f3 the float parameters
        // and c the colour index. The id prints as loc when it is the hash of Loc_Mouth, and
        // otherwise as an integer or a dash.
        return "Apply(" + buffName(p.mBuff.constant()) + " t" + std::to_string(p.mTarget) + " d" +
               number(p.mDuration) + " s" + number(p.mDurationScale) + " f1 " + number(p.mFloatParam1) + " f2 " +
               number(p.mFloatParam2) + " f3 " + number(p.mFloatParam3) + " c" + integer(p.mIntParam1) + " id " +
               (p.mIntParam3.kind() == kValueNone       ? "-"
                : p.mIntParam3.constant() == hashFnv1a("Loc_Mouth") ? "loc"
                                                                     : integer(p.mIntParam3)) + (p.mbTrackApplied ? " tracked" : "") + ")";
    }
    if (auto* branch = dynamic_cast<AB_If*>(element)) {
        // The number shown is the condition's constant. Since it must be positive to hold, If(0)
        // runs the second pair of braces and If(1) the first.
        auto* condition = dynamic_cast<PositiveValueCondition*>(branch->mParams.mpCondition);
        return "If(" + (condition ? integer(condition->mValue) : std::string("?")) + "){" +
               dumpList(branch->mParams.mThen.mpFirst) + "}{" + dumpList(branch->mParams.mElse.mpFirst) + "}";
    }
    if (auto* spawn = dynamic_cast<AB_SpawnActor*>(element))
        // An actor left out of the selection is named: the indicator would miss it.
        return "Spawn(rot " + number(spawn->mParams.mFacingAngle) +
               (spawn->mParams.hasFlag(kSpawnAddToActorSet) ? ")" : " NOT SELECTED)");
    if (dynamic_cast<AB_ClearSelection*>(element))
        return "Clear";
    return "?";
}

class WarningIndicatorsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        // The factory registry lies outside the fixture, so it is emptied before and after each
        // test; registrations left by another test would otherwise change which elements get
        // built.
        clearTimelineElementFactories();
        registerTimelineElement(AB_ApplyBuff::kHash, &makeTimelineElement<AB_ApplyBuff, ApplyBuffParams>);
        registerTimelineElement(AB_If::kHash, &makeTimelineElement<AB_If, AbilityIfParams>);
        registerTimelineElement(AB_SpawnActor::kHash, &makeTimelineElement<AB_SpawnActor, AbilitySpawnActorParams>);
        registerTimelineElement(AB_ClearSelection::kHash, &makeTimelineElement<AB_ClearSelection>);
        ScratchArena::open(&mScope, &mArena);
    }
    // The order matters: the lists are cleared while the scope is open, then the scope is closed,
    // and only then is the arena reset, so no element is torn down after its memory could have
    // been reused.
    void TearDown() override
    {
        for (ElementList& list : mLists)
            clearList(list);
        ScratchArena::close(&mScope);
        mArena.reset(false);
        clearTimelineElementFactories();
    }
    // Hands the elements to a temporary Timeline and lets that clear them, then empties the list
    // so that it keeps no pointers to cleared elements.
    static void clearList(ElementList& list)
    {
        Timeline owner;
        for (TimelineElement* e = list.mpFirst; e;) {
            // Read before append, which links the element into another list and may overwrite
            // mpNext.
            TimelineElement* next = e->mpNext;
            owner.append(e);
            e = next;
        }
        owner.clear();
        list.mpFirst = list.mpLast = nullptr;
        list.mCount = 0;
    }
    // Takes the list over and holds it until TearDown, so callers can use the text alone. The dump
    // must come before the move, since the list is not to be read afterwards.
    std::string keep(ElementList list)
    {
        const std::string text = dumpList(list.mpFirst);
        mLists.push_back(std::move(list));
        return text;
    }

    // The sizes differ from each other so that a dump shows which field reached which parameter:
    // f1 is 3 for the plain shape, 9 for a line and 6 for a cone.
    static WarningIndicatorDef def()
    {
        WarningIndicatorDef d;
        d.mRadius = makeFloatValue(3.0f);
        d.mLineLength = makeFloatValue(9.0f);
        d.mLineHalfWidth = makeFloatValue(1.5f);
        d.mConeRadius = makeFloatValue(6.0f);
        d.mConeAngle = 45.0f;
        // Outside the index range, so the cone keeps the 45 degrees above unless a case sets
        // another index.
        d.mConeAngleIndex = -1;
        // Kind 3 with the alternative shade gives colour index 17, the c17 found in every expected
        // dump.
        d.mColourKind = 3;
        d.mbAltColour = 1;
        d.mDuration = makeFloatValue(2.0f);
        d.mFillDelay = makeFloatValue(0.25f);
        d.mOpacity = makeFloatValue(0.5f);
        d.mRotation = makeFloatValue(30.0f);
        d.mpLocator = "Loc_Mouth";
        return d;
    }

    DesignWorld mWorld;
    Kiv::Base::LinearArena mArena{&Kiv::Base::LinearArena::growHeap, 8000};
    ScratchArena mScope{};
    std::vector<ElementList> mLists;
};

TEST_F(WarningIndicatorsTest, ShapesBuildTheirElementLists)
{
    struct Case {
        const char* what;
        void (*edit)(WarningIndicatorDef&);
        int shape; // 0 plain, 1 line, 2 cone
        // Passed on for lines only. An angle of -489 reaches the spawn as its rotation, while -490
        // counts as not given and the record's rotation of 30 is used.
        float angle;
        const char* dump;
    };
    // The plain shape puts opacity in f2 and fill delay in f3, but a line puts its half width in
    // f3 and a cone its angle. The bearer is target 1; on the owner it is target 2, and then
    // nothing is spawned, destroyed or cleared. mbKeepBearer spares the bearer only for the plain
    // shape: the line case sets it and still ends in Destroy.
    const Case cases[] = {
        {"plain", [](WarningIndicatorDef&) {}, 0, 0.0f,
         "Spawn(rot 30) Apply(Buff_AbilityWarningIndicator t1 d2 s1 f1 3 f2 0.5 f3 0.25 c17 id 0 tracked) "
         "If(0){}{Destroy(t1)} Clear"},
        {"plain keeps its bearer", [](WarningIndicatorDef& d) { d.mbKeepBearer = 1; }, 0, 0.0f,
         "Spawn(rot 30) Apply(Buff_AbilityWarningIndicator t1 d2 s1 f1 3 f2 0.5 f3 0.25 c17 id 0 tracked) "
         "If(1){}{Destroy(t1)} Clear"},
        {"plain on selected, time scaled",
         [](WarningIndicatorDef& d) {
             // An already selected target needs no Spawn in the plain shape. A cone keeps the
             // Spawn but wraps it in If(1), whose empty first branch is taken.
             d.mbOnSelected = 1;
             // Turns the duration scale from the constant 1 into a callback, hence scb in place of
             // s1.
             d.mbTimeScaled = 1;
         },
         0, 0.0f,
         "Apply(Buff_AbilityWarningIndicator t1 d2 scb f1 3 f2 0.5 f3 0.25 c17 id 0 tracked) If(0){}{Destroy(t1)} Clear"},
        {"plain on owner", [](WarningIndicatorDef& d) { d.mbOnOwner = 1; }, 0, 0.0f,
         "Apply(Buff_AbilityWarningIndicator t2 d2 s1 f1 3 f2 0.5 f3 0.25 c17 id loc tracked)"},
        {"line at -489", [](WarningIndicatorDef& d) { d.mbKeepBearer = 1; }, 1, -489.0f,
         "If(0){}{Spawn(rot -489)} Apply(Buff_AbilityWarningIndicator_Line t1 d2 s1 f1 9 f2 0.5 f3 1.5 c17 id 0 "
         "tracked) Destroy(t1) Clear"},
        {"line at -490 uses the rotation", [](WarningIndicatorDef&) {}, 1, -490.0f,
         "If(0){}{Spawn(rot 30)} Apply(Buff_AbilityWarningIndicator_Line t1 d2 s1 f1 9 f2 0.5 f3 1.5 c17 id 0 "
         "tracked) Destroy(t1) Clear"},
        {"cone index 2", [](WarningIndicatorDef& d) { d.mConeAngleIndex = 2; }, 2, 0.0f,
         "If(0){}{Spawn(rot 30)} Apply(Buff_AbilityWarningIndicator_Cone120 t1 d2 s1 f1 6 f2 0.5 f3 120 c17 id 0 "
         "tracked) Destroy(t1) Clear"},
        {"cone index 5 keeps the angle", [](WarningIndicatorDef& d) { d.mConeAngleIndex = 5; }, 2, 0.0f,
         "If(0){}{Spawn(rot 30)} Apply(Buff_AbilityWarningIndicator_Cone t1 d2 s1 f1 6 f2 0.5 f3 45 c17 id 0 "
         "tracked) Destroy(t1) Clear"},
        {"cone on selected", [](WarningIndicatorDef& d) { d.mbOnSelected = 1; }, 2, 0.0f,
         "If(1){}{Spawn(rot 30)} Apply(Buff_AbilityWarningIndicator_Cone t1 d2 s1 f1 6 f2 0.5 f3 45 c17 id 0 "
         "tracked) Destroy(t1) Clear"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh record per case: the edits are made in place and spawnCone can write to the
        // record too.
        WarningIndicatorDef d = def();
        c.edit(d);
        ElementList list = c.shape == 0   ? WarningIndicators::spawn(d)
                           : c.shape == 1 ? WarningIndicators::spawnLine(d, c.angle)
                                          : WarningIndicators::spawnCone(d);
        EXPECT_EQ(keep(std::move(list)), c.dump);
    }
}

TEST_F(WarningIndicatorsTest, ConeIndexWritesTheAngleBack)
{
    // Indices 0, 2 and 4 replace the angle with 60, 120 and 180. The neighbours of the range, -1
    // and 5, leave the record's 45 alone.
    const struct {
        int32_t index;
        float angle;
    } cases[] = {{0, 60.0f}, {2, 120.0f}, {4, 180.0f}, {-1, 45.0f}, {5, 45.0f}};
    for (const auto& c : cases) {
        WarningIndicatorDef d = def();
        d.mConeAngleIndex = c.index;
        // Only the side effect on the record is of interest, but the list still goes through
        // keep() so that TearDown clears it.
        keep(WarningIndicators::spawnCone(d));
        EXPECT_EQ(d.mConeAngle, c.angle) << c.index;
    }
}

TEST_F(WarningIndicatorsTest, MissingFactoriesLeaveElementsOut)
{
    // Leaves just the buff factory. The builder then skips the Spawn, If and Clear elements and
    // still returns the Apply with unchanged parameters, so a missing registration shortens the
    // list without failing the build.
    clearTimelineElementFactories();
    registerTimelineElement(AB_ApplyBuff::kHash, &makeTimelineElement<AB_ApplyBuff, ApplyBuffParams>);
    WarningIndicatorDef d = def();
    EXPECT_EQ(keep(WarningIndicators::spawn(d)),
              "Apply(Buff_AbilityWarningIndicator t1 d2 s1 f1 3 f2 0.5 f3 0.25 c17 id 0 tracked)");
    d.mpLocator = "";
    d.mbOnOwner = 1;
    EXPECT_EQ(keep(WarningIndicators::spawn(d)),
              "Apply(Buff_AbilityWarningIndicator t2 d2 s1 f1 3 f2 0.5 f3 0.25 c17 id - tracked)");
}

TEST(WarningIndicatorColours, IndexByKindAndShade)
{
    // The indices follow no single formula, so every kind is listed: 2 gives 4 and 5, but 3 jumps
    // to 16 and 17. Kinds 8 and 11 have one index for both shades, and 14 gives the same pair as
    // 0.
    const struct {
        uint32_t kind;
        int32_t plain, alt;
    } cases[] = {{0, 0, 1},   {1, 2, 3},   {2, 4, 5},   {3, 16, 17}, {4, 18, 19}, {5, 20, 21},  {6, 6, 7},   {7, 8, 9},
                 {8, 10, 10}, {9, 11, 12}, {10, 13, 14}, {11, 15, 15}, {12, 22, 23}, {13, 24, 25}, {14, 0, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(WarningIndicators::colourIndex(c.kind, false), c.plain) << c.kind;
        EXPECT_EQ(WarningIndicators::colourIndex(c.kind, true), c.alt) << c.kind;
    }
}

// Uses its own world instead of the fixture because the scales are computed from buffs and a level
// variable, and no timeline elements are built.
TEST(WarningIndicatorScales, AttackSpeedAndPacing)
{
    DesignWorld world;
    ASSERT_TRUE(world.ready());
    ASSERT_NE(world.addLevel(), nullptr);
    const BuffDescriptor attackSpeed{"Buff_Increase_AttackSpeed", 0, 20, 0, 0, {}, 0};
    CActor* owner = world.addPlayer();
    // Supplies the second factor of the expected product; the level has to exist before the
    // variable can be set.
    world.setLevelInt(hashFnv1a("kRogueVar_HasActivated_Shimmering_Pacing"), 1);

    world.addBuff(owner, attackSpeed, 3);
    TimelineContext context;
    context.mpAbility = componentAs<CAbility>(createComponent(owner, CAbility::sTypeIndex));
    ASSERT_NE(context.mpAbility, nullptr);
    // The scales count the stacks on the ability's owner, so the link is confirmed first; a wrong
    // owner would otherwise show up only as a wrong number.
    ASSERT_EQ(context.getOwnerActor(), owner);
    const float three = WarningIndicators::timeScale(context).asFloat();
    // Three stacks take a tenth each, leaving 0.7, and pacing multiplies by 0.8, which gives 0.56.
    // The speed is the reciprocal, about 1.79. The comparison is exact, so regrouping the
    // arithmetic could break it.
    EXPECT_EQ(three, 0.7f * 0.8f);
    EXPECT_FLOAT_EQ(WarningIndicators::speedScale(context).asFloat(), 1.0f / three);

    // Seven more stacks make ten, and ten tenths bring the time scale down to 0.
    world.addBuff(owner, attackSpeed, 7);
    EXPECT_FLOAT_EQ(WarningIndicators::timeScale(context).asFloat(), 0.0f);
    // The reciprocal of 0 is not finite, so the speed stops at 10, the same answer that speedFor
    // gives for a scale of 0.1.
    EXPECT_EQ(WarningIndicators::speedScale(context).asFloat(), 10.0f);
    EXPECT_EQ(WarningIndicators::speedFor(0.1f), 10.0f);
}

} // namespace
} // namespace Kiv::Solvane
