// The combat director's ability-control markers and tokens: a marker is
// applied and cancelled by name on an enemy whose ability group the director
// rations; a token, handed out by the director for a limited time, lets its
// bearer use one ability of the group. Neither does anything of its own.
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Statics/GameStatics.h"

#include <array>

namespace Kiv::Solvane::DirectorMarkers {

namespace {

using Kiv::Gameplay::BuffDefinitionRecord;

std::array<BuffDefinitionRecord, 10> gLinks{{
    {"Buff_Director_AbilityControl_Ultimate_Required", &markerBuffThunk, nullptr},
    {"Buff_Director_AbilityControl_Dash_Required", &markerBuffThunk, nullptr},
    {"Buff_Director_AbilityControl_Special_Melee_Required", &markerBuffThunk, nullptr},
    {"Buff_Director_AbilityControl_Special_Ranged_Required", &markerBuffThunk, nullptr},
    {"Buff_Director_AbilityControl_Ally_Required", &markerBuffThunk, nullptr},
    {"Buff_Director_AbilityControl_Ultimate_Token", &markerBuffThunk, nullptr},
    {"Buff_Director_AbilityControl_Ally_Token", &markerBuffThunk, nullptr},
    {"Buff_Director_AbilityControl_Dash_Token", &markerBuffThunk, nullptr},
    {"Buff_Director_AbilityControl_Special_Melee_Token", &markerBuffThunk, nullptr},
    {"Buff_Director_AbilityControl_Special_Ranged_Token", &markerBuffThunk, nullptr},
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
