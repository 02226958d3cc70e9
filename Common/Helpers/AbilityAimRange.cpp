/*
 * Resolves the reach by viewing the ability's data record as a mobility record, and asks the
 * engine ability only when that view is not valid.
 */
#include "Common/Helpers/AbilityAimRange.h"

#include "Common/Behaviors/Dash.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "KivGameplay/Common/Components/CAbility.h"

namespace Kiv::Solvane {

float getAbilityAimRange(const Kiv::Gameplay::CAbility* ability)
{
    if (!ability)
        return 0.0f;
    const DesignRecord record = DesignRecord::ofType(
        ability->mpDataRecord, static_cast<const Kiv::RTTI::TypeInfo*>(ability->mpDataAux),
        DesignTypes::gMobilityVariables.value);
    // A valid record wins even when its distance is 0.
    if (record.isValid())
        return record.readF32(Dash::DataLayout::kDistance);
    return ability->getRange();
}

} // namespace Kiv::Solvane
