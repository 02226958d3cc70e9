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

// Each row instantiates the same builder template with the tool's number, so the number in the
// name and the template argument must be changed together. The arrays have static storage because
// the linked records must outlive the linker's constructor.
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

// The hook's timeline finds these two by hashing the same strings. A rename here must be repeated
// in the hook's constants, or the hash it applies no longer matches a record in this table.
std::array<BuffDefinitionRecord, 2> gHookBuffs{{
    {"BuffMarker_Ability_Common_002_Hook_Payload", &buffThunk<&buildHookPayload>, nullptr},
    {"BuffMarker_Ability_Common_002_Hook_Target", &buffThunk<&buildHookTarget>, nullptr},
}};

std::array<AbilityDefinitionRecord, 1> gHookAbilities{{
    {"Ability_Common_002_Hook", &abilityThunk<&buildHook>, nullptr},
}};

std::array<BuffDefinitionRecord, 1> gBarrierBuffs{{
    {"Buff_Ability_Common_003_Invulnerability_Payload", &buffThunk<&buildBarrierPayload>, nullptr},
}};

std::array<AbilityDefinitionRecord, 1> gBarrierAbilities{{
    {"Ability_Common_003_Invulnerability", &abilityThunk<&buildBarrier>, nullptr},
}};

std::array<BuffDefinitionRecord, 1> gTauntBuffs{{
    {"Buff_Ability_Common_004_Taunt_Payload", &buffThunk<&buildTauntPayload>, nullptr},
}};

std::array<AbilityDefinitionRecord, 1> gTauntAbilities{{
    {"Ability_Common_004_Taunt", &abilityThunk<&buildTaunt>, nullptr},
}};

std::array<BuffDefinitionRecord, 1> gHeckleBuffs{{
    {"Buff_Ability_Common_005_Heckle_Payload", &buffThunk<&buildHecklePayload>, nullptr},
}};

std::array<AbilityDefinitionRecord, 1> gHeckleAbilities{{
    {"Ability_Common_005_Heckle", &abilityThunk<&buildHeckle>, nullptr},
}};

// The placing, check, countdown and expiry buffs start one another by hashed name, so these
// strings must stay equal to the ones the landmine code hashes.
std::array<BuffDefinitionRecord, 5> gLandmineBuffs{{
    {"Buff_Ability_Common_006_Landmines_Payload", &buffThunk<&buildLandminePayload>, nullptr},
    {"Buff_Ability_Common_006_Landmines_PlaceLandmine", &buffThunk<&buildPlaceLandmine>, nullptr},
    {"Buff_Ability_Common_006_Landmines_LandmineCheckForTrigger_DetonateAfterX",
     &buffThunk<&buildLandmineCountdown>, nullptr},
    {"Buff_Ability_Common_006_Landmines_DisableAndDestroyAfterXSeconds", &buffThunk<&buildLandmineExpiry>,
     nullptr},
    {"Buff_Ability_Common_006_Landmines_LandmineCheckForTrigger", &buffThunk<&buildLandmineCheck>, nullptr},
}};

// Each salvo step fires this shot by the hash of its name.
std::array<G::ShotDefinitionRecord, 1> gLandmineShots{{
    {"Shot_Tool_Landmine", &shotThunk<&buildLandmineShot>, nullptr},
}};

std::array<AbilityDefinitionRecord, 1> gLandmineAbilities{{
    {"Ability_Common_006_Landmines", &abilityThunk<&buildLandmines>, nullptr},
}};

// Does its work in the constructor, so defining one object of it registers the whole unit during
// static initialisation.
struct UnitLinker {
    UnitLinker()
    {
        // Comes first because C++ gives no order between the static initialisers of different
        // source files, so this unit cannot count on the statics being set up already.
        GameStatics::initialize();
        // The explicit span types tell linkDefinitions which kind of record it gets. A new table
        // needs its own line here, or its definitions stay out of the lists.
        linkDefinitions(std::span<BuffDefinitionRecord>(gMarkers));
        linkDefinitions(std::span<AbilityDefinitionRecord>(gFirstAbilities));
        linkDefinitions(std::span<BuffDefinitionRecord>(gHookBuffs));
        linkDefinitions(std::span<AbilityDefinitionRecord>(gHookAbilities));
        linkDefinitions(std::span<BuffDefinitionRecord>(gBarrierBuffs));
        linkDefinitions(std::span<AbilityDefinitionRecord>(gBarrierAbilities));
        linkDefinitions(std::span<BuffDefinitionRecord>(gTauntBuffs));
        linkDefinitions(std::span<AbilityDefinitionRecord>(gTauntAbilities));
        linkDefinitions(std::span<BuffDefinitionRecord>(gHeckleBuffs));
        linkDefinitions(std::span<AbilityDefinitionRecord>(gHeckleAbilities));
        linkDefinitions(std::span<BuffDefinitionRecord>(gLandmineBuffs));
        linkDefinitions(std::span<G::ShotDefinitionRecord>(gLandmineShots));
        linkDefinitions(std::span<AbilityDefinitionRecord>(gLandmineAbilities));
    }
};

// Must stay below the tables: objects in one source file are initialised from top to bottom, so
// the arrays are complete when this constructor passes them on.
UnitLinker gLinker;

} // namespace

} // namespace Kiv::Solvane::Tools
