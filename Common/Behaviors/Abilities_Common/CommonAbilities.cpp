// The link table of the common abilities unit: hero spawn, death and
// revive; the teleports; the actor deaths, spawns and common abilities.
#include "Common/Behaviors/Abilities_Common/CommonAbilities.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Statics/GameStatics.h"

#include <array>

namespace Kiv::Solvane::CommonAbilities {

namespace {

using G::AbilityDefinitionRecord;
using G::BuffDefinitionRecord;

// Markers: carried and tested by name only.
std::array<BuffDefinitionRecord, 2> gBuffs{{
    {"Buff_Hero_NoEffectSpawn", &markerBuffThunk, nullptr},
    {"Buff_InHomeLair", &markerBuffThunk, nullptr},
}};

// Each row pairs the name a definition is linked under with a thunk instantiated for one builder,
// so a new ability needs its builder declared in the header and one row here. The array size is
// spelled out: a row too many fails to compile, while a row too few leaves a zeroed record, with a
// null name and thunk, that is still handed to the linker below. Keep the 24 in step with the
// rows.
std::array<AbilityDefinitionRecord, 24> gAbilities{{
    {"Hero_Spawn", &abilityThunk<&buildHeroSpawn>, nullptr},
    {"Hero_Death", &abilityThunk<&buildHeroDeath>, nullptr},
    {"Hero_DeathAnimLoop", &abilityThunk<&buildHeroDeathAnimLoop>, nullptr},
    {"Hero_DeathIntercept", &abilityThunk<&buildHeroDeathIntercept>, nullptr},
    {"Hero_SpawnPointWarp", &abilityThunk<&buildHeroSpawnPointWarp>, nullptr},
    {"Hero_Portal", &abilityThunk<&buildHeroPortal>, nullptr},
    {"Hero_QuietTeleport", &abilityThunk<&buildHeroQuietTeleport>, nullptr},
    {"Camera_QuietTeleport", &abilityThunk<&buildCameraQuietTeleport>, nullptr},
    {"Hero_SmokeBombTeleport", &abilityThunk<&buildHeroSmokeBombTeleport>, nullptr},
    {"Hero_TutorialTeleport", &abilityThunk<&buildHeroTutorialTeleport>, nullptr},
    {"Standard_HitReaction", &abilityThunk<&buildHitReaction>, nullptr},
    {"Standard_BlockerEjection", &abilityThunk<&buildBlockerEjection>, nullptr},
    {"Actor_KillSelf", &abilityThunk<&buildKillSelf>, nullptr},
    {"Summon_Death", &abilityThunk<&buildSummonDeath>, nullptr},
    {"Standard_Death", &abilityThunk<&buildStandardDeath>, nullptr},
    {"Generic_Death_Standard", &abilityThunk<&buildGenericDeath>, nullptr},
    {"ThornKeep_Death_Standard", &abilityThunk<&buildThornKeepDeath>, nullptr},
    {"AstralWraith_Death_Standard", &abilityThunk<&buildAstralWraithDeath>, nullptr},
    {"Quellsyn_Death_Standard", &abilityThunk<&buildQuellsynDeath>, nullptr},
    {"GrimVelks_Death_Standard", &abilityThunk<&buildGrimVelksDeath>, nullptr},
    {"Actor_Spawn_Simple", &abilityThunk<&buildSpawnSimple>, nullptr},
    {"Actor_PlayIdle", &abilityThunk<&buildPlayIdle>, nullptr},
    {"AbilityActor_Spawn", &abilityThunk<&buildAbilityActorSpawn>, nullptr},
    {"Boss_PizzaDrop_FallFromSky", &abilityThunk<&buildPizzaDrop>, nullptr},
}};

std::array<G::ShotDefinitionRecord, 1> gShots{{
    {"Shot_PizzaSpawner", &shotThunk<&buildPizzaSpawnerShot>, nullptr},
}};

// Registration happens as a side effect of constructing the one instance below, so nothing has to
// call into this unit by name.
struct UnitLinker {
    UnitLinker()
    {
        // The language does not fix the order in which different source files initialise their
        // globals, so the statics are brought up explicitly before the first table is linked.
        GameStatics::initialize();
        linkDefinitions(std::span<BuffDefinitionRecord>(gBuffs));
        linkDefinitions(std::span<AbilityDefinitionRecord>(gAbilities));
        linkDefinitions(std::span<G::ShotDefinitionRecord>(gShots));
    }
};

// Globals within one file are initialised in the order they are defined, so this object has to
// stay below the three tables its constructor passes on.
UnitLinker gLinker;

} // namespace

} // namespace Kiv::Solvane::CommonAbilities
