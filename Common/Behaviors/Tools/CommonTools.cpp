// The link table of the tools unit: the six tool markers, the tools'
// abilities and their payload buffs.
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/Tools/ToolCommon.h"
#include "Common/Behaviors/Tools/Tools.h"
#include "Common/Statics/GameStatics.h"

#include <array>

namespace Kiv::Solvane::Tools {

namespace {

namespace G = Kiv::Gameplay;
using G::AbilityDefinitionRecord;
using G::BuffDefinitionRecord;

std::array<BuffDefinitionRecord, 6> gMarkers{{
    {"BuffMarker_Ability_Common_001_Shuriken", &buffThunk<&buildMarker<1>>, nullptr},
    {"BuffMarker_Ability_Common_002_Hook", &buffThunk<&buildMarker<2>>, nullptr},
    {"BuffMarker_Ability_Common_003_Invulnerability", &buffThunk<&buildMarker<3>>, nullptr},
    {"BuffMarker_Ability_Common_004_Taunt", &buffThunk<&buildMarker<4>>, nullptr},
    {"BuffMarker_Ability_Common_005_Heckle", &buffThunk<&buildMarker<5>>, nullptr},
    {"BuffMarker_Ability_Common_006_Landmines", &buffThunk<&buildMarker<6>>, nullptr},
}};

std::array<AbilityDefinitionRecord, 2> gFirstAbilities{{
    {"Ability_Common_001_Shuriken", &abilityThunk<&buildShuriken>, nullptr},
    {"Ability_Common_000_Empty", &abilityThunk<&buildEmpty>, nullptr},
}};

std::array<BuffDefinitionRecord, 1> gBarrierBuffs{{
    {"Buff_Ability_Common_003_Invulnerability_Payload", &buffThunk<&buildBarrierPayload>, nullptr},
}};

std::array<AbilityDefinitionRecord, 1> gBarrierAbilities{{
    {"Ability_Common_003_Invulnerability", &abilityThunk<&buildBarrier>, nullptr},
}};

struct UnitLinker {
    UnitLinker()
    {
        GameStatics::initialize();
        linkDefinitions(std::span<BuffDefinitionRecord>(gMarkers));
        linkDefinitions(std::span<AbilityDefinitionRecord>(gFirstAbilities));
        linkDefinitions(std::span<BuffDefinitionRecord>(gBarrierBuffs));
        linkDefinitions(std::span<AbilityDefinitionRecord>(gBarrierAbilities));
    }
};

UnitLinker gLinker;

} // namespace

} // namespace Kiv::Solvane::Tools
