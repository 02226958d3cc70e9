// The link table of the common abilities unit: hero spawn, death and
// revive; the teleports; the actor deaths, spawns and common abilities.
#include "Common/Behaviors/Abilities_Common/CommonAbilities.h"

#include "KivGameplay/Common/Shots/ShotDefinitions.h"
#include "KivGameplay/Common/World/Definitions.h"

namespace Kiv::Solvane::CommonAbilities {

namespace {

using G::AbilityDefinitionLink;
using G::BuffDefinitionLink;

// Markers: carried and tested by name only.
void buildMarker(G::CBuff*) {}

BuffDefinitionLink gNoEffectSpawn("Buff_Hero_NoEffectSpawn", &buildMarker);
BuffDefinitionLink gInHomeLair("Buff_InHomeLair", &buildMarker);
AbilityDefinitionLink gHeroSpawn("Hero_Spawn", &buildHeroSpawn);
AbilityDefinitionLink gHeroDeath("Hero_Death", &buildHeroDeath);
AbilityDefinitionLink gHeroDeathAnimLoop("Hero_DeathAnimLoop", &buildHeroDeathAnimLoop);
AbilityDefinitionLink gHeroDeathIntercept("Hero_DeathIntercept", &buildHeroDeathIntercept);
AbilityDefinitionLink gHeroSpawnPointWarp("Hero_SpawnPointWarp", &buildHeroSpawnPointWarp);

AbilityDefinitionLink gHeroPortal("Hero_Portal", &buildHeroPortal);
AbilityDefinitionLink gHeroQuietTeleport("Hero_QuietTeleport", &buildHeroQuietTeleport);
AbilityDefinitionLink gCameraQuietTeleport("Camera_QuietTeleport", &buildCameraQuietTeleport);
AbilityDefinitionLink gHeroSmokeBombTeleport("Hero_SmokeBombTeleport", &buildHeroSmokeBombTeleport);
AbilityDefinitionLink gHeroTutorialTeleport("Hero_TutorialTeleport", &buildHeroTutorialTeleport);

AbilityDefinitionLink gHitReaction("Standard_HitReaction", &buildHitReaction);
AbilityDefinitionLink gBlockerEjection("Standard_BlockerEjection", &buildBlockerEjection);
AbilityDefinitionLink gKillSelf("Actor_KillSelf", &buildKillSelf);
AbilityDefinitionLink gSummonDeath("Summon_Death", &buildSummonDeath);
AbilityDefinitionLink gStandardDeath("Standard_Death", &buildStandardDeath);
AbilityDefinitionLink gGenericDeath("Generic_Death_Standard", &buildGenericDeath);
AbilityDefinitionLink gThornKeepDeath("ThornKeep_Death_Standard", &buildThornKeepDeath);
AbilityDefinitionLink gAstralWraithDeath("AstralWraith_Death_Standard", &buildAstralWraithDeath);
AbilityDefinitionLink gQuellsynDeath("Quellsyn_Death_Standard", &buildQuellsynDeath);
AbilityDefinitionLink gGrimVelksDeath("GrimVelks_Death_Standard", &buildGrimVelksDeath);
AbilityDefinitionLink gSpawnSimple("Actor_Spawn_Simple", &buildSpawnSimple);
AbilityDefinitionLink gPlayIdle("Actor_PlayIdle", &buildPlayIdle);
AbilityDefinitionLink gAbilityActorSpawn("AbilityActor_Spawn", &buildAbilityActorSpawn);
G::ShotDefinitionLink gPizzaSpawner("Shot_PizzaSpawner", &buildPizzaSpawnerShot);
AbilityDefinitionLink gPizzaDrop("Boss_PizzaDrop_FallFromSky", &buildPizzaDrop);

} // namespace

void linkUnit() {}

} // namespace Kiv::Solvane::CommonAbilities
