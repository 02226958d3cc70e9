/*
 * Gathers what belongs to an ability's weapon and works out the number its indicators show. Both
 * paths start from the ability's data record, which counts only when its bound type is
 * WeaponVariables. The context stores plain pointers it does not own.
 */
#include "Common/Helpers/WeaponContext.h"

#include "Common/DesignData/DesignRecord.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/Archetypes.h"

namespace Kiv::Solvane {

namespace {

DesignRecord weaponVariablesOf(const Kiv::Gameplay::CAbility* ability)
{
    if (!ability)
        return {};
    return DesignRecord::ofType(ability->mpDataRecord, static_cast<const Kiv::RTTI::TypeInfo*>(ability->mpDataAux),
                                DesignTypes::gWeaponVariables.value);
}

} // namespace

// Resetting first means that a reused context keeps no pointer from an earlier ability, even when
// the new one is null.
void WeaponContext::build(Kiv::Gameplay::CAbility* ability)
{
    *this = WeaponContext();
    if (!ability)
        return;
    const DesignRecord variables = weaponVariablesOf(ability);
    if (variables.isValid()) {
        mpVariables = variables.data();
        const uint32_t linked = Kiv::Base::hashFnv1a(variables.readText(kLinkedRecordOffset));
        const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
        // A name hash of 0 is taken as no link, so the lookup in pool 0 is skipped and
        // mpLinkedRecord stays null.
        if (pools && linked != 0)
            mpLinkedRecord = pools->find(0, linked, nullptr);
    }
    // Runs whether or not weapon variables were found, so an ability without them still gets its
    // actor and sets.
    mpActor = Kiv::Gameplay::findActor(ability);
    if (mpActor) {
        mpAbilitySet = Kiv::Gameplay::findChild<Kiv::Gameplay::CAbilitySet>(mpActor);
        mpAttributeSet = Kiv::Gameplay::findChild<Kiv::Gameplay::CAttributeSet>(mpActor);
    }
}

// Static and independent of build: it reads the ability directly.
float WeaponContext::indicatorValue(const Kiv::Gameplay::CAbility* ability)
{
    const DesignRecord variables = weaponVariablesOf(ability);
    if (variables.isValid())
        return variables.readF32(kIndicatorOffset);
    if (!ability || !ability->mpValueRecord)
        return 0.0f;
    return float(Kiv::Gameplay::computeAbilityValue(*ability->mpValueRecord));
}

} // namespace Kiv::Solvane
