// The combat director's ability-control markers: applied and cancelled by
// name on an enemy whose ability group the director must see used.
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Statics/GameStatics.h"

#include <array>

namespace Kiv::Solvane::DirectorMarkers {

namespace {

using Kiv::Gameplay::BuffDefinitionRecord;

std::array<BuffDefinitionRecord, 5> gLinks{{
    {"Buff_Director_AbilityControl_Ultimate_Required", &markerBuffThunk, nullptr},
    {"Buff_Director_AbilityControl_Dash_Required", &markerBuffThunk, nullptr},
    {"Buff_Director_AbilityControl_Special_Melee_Required", &markerBuffThunk, nullptr},
    {"Buff_Director_AbilityControl_Special_Ranged_Required", &markerBuffThunk, nullptr},
    {"Buff_Director_AbilityControl_Ally_Required", &markerBuffThunk, nullptr},
}};

struct UnitLinker {
    UnitLinker()
    {
        GameStatics::initialize();
        linkDefinitions(std::span<BuffDefinitionRecord>(gLinks));
    }
};

UnitLinker gLinker;

} // namespace

} // namespace Kiv::Solvane::DirectorMarkers
