#pragma once
// The GrimVelk fighters' arrival, graceful exit and lobbed ooze shot: three
// spawns that differ in strength, the frog despawn (its element order is
// shared with the GrimVelk fighters' own despawns) and two ooze shots that
// differ only in how steep they lob. Linked at start-up in table order.
#include "KivGameplay/Common/Abilities/Timeline.h"
#include "KivGameplay/Common/Shots/ShotDefinitions.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <cstdint>
#include <span>

namespace Kiv::Gameplay {
class CAbility;
class CShot;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

// The GrimVelk standard spawn: the fighter starts hidden, intangible, its
// plaque hidden and scaled to 0.0, a marker actor carries the warning buff
// (left out for an empty name); after `appear` s it takes its full scale
// (the actor's own scale when the timeline is built) and plays "spawn",
// after `settle` s more the landing dust (left out for an empty path) of
// size `dustScale` marks the arrival, and 0.4 s later it is free. The
// warning lasts appear + settle + extraWarning s.
void buildGrimVelkSpawn(Kiv::Gameplay::CAbility* ability, uint32_t variant, const char* warningBuff,
                        const char* landingEffect, float appear, float settle, float dustScale, float extraWarning);

namespace GrimVelk {

constexpr const char* kDespawn = "GracefulDespawn_Frog";
constexpr const char* kOozeShot = "GrimVelks_Ooze_Shot";
constexpr const char* kOozeShotLow = "GrimVelks_Ooze_Shot_Low";
// The despawn's call-site key: FNV-1a of "Abilities_Common_GrimVelks:176".
constexpr uint32_t kDespawnCallSite = 0x2a40e994;

// The spawn's tail: AB_ClearSelection, AB_Time, AB_ScaleActor,
// AB_PlayAnimation, AB_Time (5 records).
uint32_t appendSpawnTail(Kiv::Gameplay::Timeline& list, std::span<const void* const> records);
// AB_LockMovement, AB_LockAbilities, AB_SetFacingDirection,
// AB_CustomBuffEvent, AB_ApplyBuff, AB_ApplyBuff, AB_Sound3D,
// AB_PlayAnimation, AB_Time, AB_ApplyBuff, AB_Time, AB_DestroyActor,
// AB_LockMovement, AB_LockAbilities (14 records). A null record gives its
// element the defaults; a wrong count appends nothing.
uint32_t appendDespawnElements(Kiv::Gameplay::Timeline& list, std::span<const void* const> records);

void buildDespawn(Kiv::Gameplay::CAbility* ability);
// A lob of speed 0.4 and lifetime 3.0 s whose landing only sounds and
// detonates: one control point at 0.5 raised by pi / arcDivisor.
void buildOozeShot(Kiv::Gameplay::CShot* shot, void* presentation, float arcDivisor);

struct UnitLinks {
    std::span<const Kiv::Gameplay::AbilityDefinitionRecord> mAbilities;
    std::span<const Kiv::Gameplay::ShotDefinitionRecord> mShots;
};
UnitLinks links();

} // namespace GrimVelk

} // namespace Kiv::Solvane
