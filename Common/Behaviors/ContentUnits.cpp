/*
 * Refers to one function in each of six content units, which makes the linker take their object
 * files from the static library; a new unit needs its own line.
 */
#include "Common/Behaviors/ContentUnits.h"

#include "Common/Behaviors/Abilities_Common/CommonAbilities.h"
#include "Common/Behaviors/Dash.h"
#include "Common/Behaviors/LevelLogic/RunFilters.h"
#include "Common/Behaviors/SharedBuffs/BossCameraBuffs.h"
#include "Common/Behaviors/SharedBuffs/HitReactions.h"
#include "Common/Behaviors/SharedBuffs/MarkerBuffs.h"

namespace Kiv::Solvane {

void linkContentUnits()
{
    CommonAbilities::linkUnit();
    Dash::linkUnit();
    linkRunFilters();
    BossCameraBuffs::linkUnit();
    HitReactions::linkUnit();
    MarkerBuffs::linkUnit();
}

} // namespace Kiv::Solvane
