/*
 * Checks which source an ability's indicator value is read from, and what a build leaves in the
 * context. One ability, placed under an actor's ability set, is given its records step by step:
 * first none, then a value record, then a variables block under two different aux records. The
 * order matters, because each expectation relies on the fields that the earlier steps left set.
 */
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/Helpers/WeaponContext.h"
#include "Common/Tests/SolvaneWorld.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/World/Archetypes.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Kiv::Gameplay;
using namespace Kiv::Solvane;

TEST(WeaponContext, ReadsTheWeaponVariablesOrTheComputedValue)
{
    Kiv::Solvane::Testing::SolvaneWorld world;
    ASSERT_TRUE(world.ready());
    auto* actor = static_cast<CActor*>(spawnComponent(CActor::sTypeIndex, nullptr));
    ASSERT_NE(actor, nullptr);
    auto* abilities = createComponent(actor, CAbilitySet::sTypeIndex);
    auto* ability = static_cast<CAbility*>(createComponent(abilities ? abilities : actor, CAbility::sTypeIndex));
    ASSERT_NE(ability, nullptr);

    // No variables and no value record.
    EXPECT_EQ(WeaponContext::indicatorValue(ability), 0.0f);
    EXPECT_EQ(WeaponContext::indicatorValue(nullptr), 0.0f);
    AbilityValueRecord value{};
    value.mFixedValue = 7.0f;
    value.mAttributeIndex = 255;
    ability->mpValueRecord = &value;
    EXPECT_EQ(WeaponContext::indicatorValue(ability), float(computeAbilityValue(value)));

    // All zero but for the float at the indicator offset, so a result of 3.25 can only have been
    // read from there.
    alignas(8) uint8_t variables[536] = {};
    const float indicator = 3.25f;
    std::memcpy(variables + WeaponContext::kIndicatorOffset, &indicator, sizeof(indicator));
    ability->mpDataRecord = variables;
    // Another record type: still the computed value.
    ability->mpDataAux = &DesignTypes::gGameMode.value;
    EXPECT_EQ(WeaponContext::indicatorValue(ability), float(computeAbilityValue(value)));
    ability->mpDataAux = &DesignTypes::gWeaponVariables.value;
    EXPECT_EQ(WeaponContext::indicatorValue(ability), 3.25f);

    WeaponContext context;
    // A stale pointer, so that the null check below cannot pass merely because the field started
    // out null.
    context.mpLinkedRecord = &value; // cleared by build
    context.build(ability);
    EXPECT_EQ(context.mpVariables, variables);
    EXPECT_EQ(context.mpActor, actor);
    EXPECT_EQ(context.mpAbilitySet, abilities);
    EXPECT_EQ(context.mpAttributeSet, nullptr);
    EXPECT_EQ(context.mpLinkedRecord, nullptr); // no linked name
    // Both records are locals that die before the world does, so the ability must let go of them
    // first.
    ability->mpDataRecord = nullptr;
    ability->mpValueRecord = nullptr;
}
