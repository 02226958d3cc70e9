// The ability announcements and element effects of the hero core file: the
// element table, the controllers' element match, the hand effects' alpha,
// and the trigger buffs raising their events on the hero's buffs.
#include "Common/Behaviors/BlockRegistration.h"
#include "Common/Behaviors/HeroCore/AbilityEffects.h"
#include "Common/Behaviors/HeroCoreBuffs.h"
#include "Common/Tests/BlockRecorder.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "Testing/Scenarios/BuffDescriptors.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Kiv::Solvane;
using namespace Kiv::Solvane::HeroCore;
using Kiv::Base::hashFnv1a;

// Also pins each element's number to its index plus one, so the numbers start at 1.
TEST(AbilityEffects, ElementTableColoursPackTheirComponentsRedLowest)
{
    struct Row {
        const char* mpWord;
        uint8_t mRgb[3];
    };
    // The array has kElementCount entries whatever is listed. An element added to the table
    // without a row here leaves a null word, which fails the comparison below; a surplus row does
    // not compile.
    const Row rows[kElementCount] = {
        {"Water", {51, 127, 153}}, {"Fire", {255, 63, 12}},        {"Zhelk", {25, 127, 255}},
        {"Ninja", {25, 25, 25}},   {"AstralDark", {102, 20, 255}}, {"AstralLight", {204, 127, 0}},
        {"Ooze", {255, 0, 127}},
    };
    for (uint32_t i = 0; i < kElementCount; ++i) {
        SCOPED_TRACE(rows[i].mpWord);
        EXPECT_STREQ(kElements[i].mpWord, rows[i].mpWord);
        EXPECT_EQ(kElements[i].mNumber, i + 1);
        // Fire, for example, is 255, 63, 12 and packs to 0xff0c3fff: red in the low byte, full
        // alpha in the top one.
        const uint32_t packed =
            rows[i].mRgb[0] | uint32_t(rows[i].mRgb[1]) << 8 | uint32_t(rows[i].mRgb[2]) << 16 | 0xff000000u;
        EXPECT_EQ(kElements[i].mColour, packed);
    }
}

// matchElement answers an index into kElements, and kElementCount, one past the last, stands for
// no match. The near misses show that a word must match exactly: "water" differs in case, "Fire "
// by a trailing space.
TEST(AbilityEffects, ControllersMatchEveryElementWordAndNothingElse)
{
    for (uint32_t i = 0; i < kElementCount; ++i)
        EXPECT_EQ(matchElement(hashFnv1a(kElements[i].mpWord)), i) << kElements[i].mpWord;
    for (const char* other : {"", "water", "Fire ", "Metal", "Robotics"})
        EXPECT_EQ(matchElement(hashFnv1a(other)), kElementCount) << '"' << other << '"';
    EXPECT_EQ(matchElement(0), kElementCount);
}

TEST(AbilityEffects, HandEffectsAreFaintForPrimaryAttacksAndOozeFainter)
{
    for (uint32_t i = 0; i < kElementCount; ++i) {
        EXPECT_FLOAT_EQ(handEffectAlpha(i, false), 1.0f) << kElements[i].mpWord;
        EXPECT_FLOAT_EQ(handEffectAlpha(i, true), i == kOoze ? 0.2f : 0.3f) << kElements[i].mpWord;
    }
}

namespace {

// apply() finds a buff through its descriptor, so each buff these tests apply has to be listed
// here, the listener included.
const char* const kTestBuffs[] = {
    "Buff_AbilityEffect_PrimaryAttackTrigger",
    "Buff_AbilityEffect_FinalStrikeTrigger",
    "Buff_AbilityEffect_ToolTrigger",
    "Buff_AbilityEffect_SpecialTrigger",
    "Buff_AbilityEffect_DashTrigger",
    "Buff_Effect_Primary",
    "Buff_Effect_Strike",
    "Buff_Effect_Tool",
    "Buff_Effect_Special",
    "Buff_Effect_Dash",
    "Buff_PrimaryComboTracker_1",
    "Buff_PrimaryComboTracker_2",
    "Buff_PrimaryComboTracker_3",
    "AbilityEffectsTest_Listener",
};

// A listener on the hero that records the ten announcement events in order.
std::vector<uint32_t> gHeard;
void heard(uint32_t event) { gHeard.push_back(event); }
// The callback is a plain function that receives only the context, so the kind and the phase are
// template arguments. Each event gets its own instantiation.
template <uint32_t Kind, bool Start>
void hear(Kiv::Gameplay::EvalContext&)
{
    heard(Start ? kKindEvents[Kind].mStart : kKindEvents[Kind].mEnd);
}
template <uint32_t Kind>
void listen(Kiv::Gameplay::CBuff* buff)
{
    for (bool start : {true, false}) {
        Kiv::Gameplay::BuffScript* script = buff->appendOperation();
        script->addTrigger(
            Kiv::Gameplay::CustomEventTrigger::fromHash(start ? kKindEvents[Kind].mStart : kKindEvents[Kind].mEnd));
        // start is a run-time value and cannot be a template argument, so both instantiations are
        // named and one is picked.
        Kiv::Gameplay::CallbackBlockParams params{start ? &hear<Kind, true> : &hear<Kind, false>};
        script->addBlocks(Kiv::Gameplay::createBuildingBlocks(hashFnv1a("BB_Callback"), &params));
    }
}
// Two operations for each of five kinds make ten. A further kind needs its own line here, or its
// events go unheard.
void buildListener(Kiv::Gameplay::CBuff* buff)
{
    listen<kKindPrimary>(buff);
    listen<kKindStrike>(buff);
    listen<kKindTool>(buff);
    listen<kKindSpecial>(buff);
    listen<kKindDash>(buff);
}
// Constructed with the program's statics, before any fixture. Its name has to equal the entry in
// kTestBuffs, as that text ties buildListener to the descriptor.
Kiv::Gameplay::BuffDefinitionLink gListener("AbilityEffectsTest_Listener", &buildListener);

class AbilityEffectsTest : public ::testing::Test {
protected:
    // Descriptors are loaded first, then definitions are linked and folded, and only then does the
    // hero get a buff set. Failures use EXPECT because ASSERT returns from its function, which a
    // constructor does not allow.
    AbilityEffectsTest()
    {
        std::vector<Kiv::Testing::TestBuff> descriptors;
        for (const char* name : kTestBuffs)
            descriptors.push_back({name, 0, 3, true});
        EXPECT_TRUE(Kiv::Testing::loadBuffDescriptors(descriptors));
        HeroCore::linkDefinitions();
        Kiv::Gameplay::foldBuffDefinitions();
        mpHero = mWorld.addPlayer(&mpInfo);
        Kiv::Gameplay::createComponent(mpHero, Kiv::Gameplay::CBuffSet::sTypeIndex);
        mpHero->mTeam = 1;
        // The record is a global that outlives each fixture, so events of an earlier test have to
        // be dropped.
        gHeard.clear();
    }

    // Applies the buff to the hero and returns the installed instance, found again through its net
    // id. The result is null when the descriptor, the buff set or the instance is missing, so
    // callers assert on it.
    Kiv::Gameplay::CBuff* apply(const char* name)
    {
        const auto* descriptor = static_cast<const Kiv::Gameplay::BuffDescriptor*>(
            Kiv::Gameplay::findNamedDefinition(hashFnv1a(name), "*AllBuffs*"));
        EXPECT_NE(descriptor, nullptr) << name;
        if (!descriptor)
            return nullptr;
        mWorld.addBuff(mpHero, *descriptor, 1);
        auto* set = Kiv::Gameplay::findBuffSet(mpHero);
        const uint64_t id = set ? set->getNetId(hashFnv1a(name)) : 0;
        return id ? set->findByNetId(id) : nullptr;
    }
    void cancel(const char* name)
    {
        Kiv::Gameplay::CancelBuffParams params;
        params.mBuff = hashFnv1a(name);
        params.mMode = 1;
        params.cancelOn(mpHero, false, 0);
        // Runs the queued actions now, so that the end event is already in gHeard when the caller
        // checks it.
        Kiv::Gameplay::ActionQueue::flush();
    }

    Kiv::Solvane::Testing::ContentWorld mWorld;
    Kiv::Gameplay::CActor* mpHero = nullptr;
    CPlayerInfo* mpInfo = nullptr;
};

} // namespace

TEST_F(AbilityEffectsTest, EachTriggerBuffBracketsItsAbilityWithItsTwoEvents)
{
    // The listener goes on first, as it can only record events raised after it is installed.
    ASSERT_NE(apply("AbilityEffectsTest_Listener"), nullptr);
    // Ordered by ability kind, since the same index selects the expected pair in kKindEvents.
    const char* const triggers[kAbilityKindCount] = {
        "Buff_AbilityEffect_PrimaryAttackTrigger", "Buff_AbilityEffect_FinalStrikeTrigger",
        "Buff_AbilityEffect_ToolTrigger", "Buff_AbilityEffect_SpecialTrigger", "Buff_AbilityEffect_DashTrigger"};
    for (uint32_t kind = 0; kind < kAbilityKindCount; ++kind) {
        SCOPED_TRACE(triggers[kind]);
        gHeard.clear();
        ASSERT_NE(apply(triggers[kind]), nullptr);
        // Comparing the whole record also catches a doubled event, one of another kind, or an end
        // raised too early.
        EXPECT_EQ(gHeard, (std::vector<uint32_t>{kKindEvents[kind].mStart}));
        cancel(triggers[kind]);
        EXPECT_EQ(gHeard, (std::vector<uint32_t>{kKindEvents[kind].mStart, kKindEvents[kind].mEnd}));
    }
}

// The test gives the hero no element before applying the controllers. Each buff must still be
// installed, hence the null check, but with no operations in it.
TEST_F(AbilityEffectsTest, AControllerWithoutAMatchingElementInstallsNothing)
{
    for (const char* controller :
         {"Buff_Effect_Primary", "Buff_Effect_Strike", "Buff_Effect_Tool", "Buff_Effect_Special", "Buff_Effect_Dash"}) {
        Kiv::Gameplay::CBuff* buff = apply(controller);
        ASSERT_NE(buff, nullptr) << controller;
        EXPECT_EQ(buff->mOperationCount, 0u) << controller;
    }
}

// Each tracker is applied once, and an operation count of exactly 1 fails both when the handler is
// missing and when something else is added.
TEST_F(AbilityEffectsTest, ATrackerCarriesOnlyItsReapplyHandler)
{
    for (const char* tracker :
         {"Buff_PrimaryComboTracker_1", "Buff_PrimaryComboTracker_2", "Buff_PrimaryComboTracker_3"}) {
        Kiv::Gameplay::CBuff* buff = apply(tracker);
        ASSERT_NE(buff, nullptr) << tracker;
        EXPECT_EQ(buff->mOperationCount, 1u) << tracker;
    }
}
