#pragma once
// How ThornKeep soldiers arrive and leave: three standard spawns (normal,
// medium, powerful) and two graceful despawns (smoke bomb, spear), linked
// at start-up in that order. A spawn starts the soldier hidden, intangible,
// without its plaque and at scale 0 beside a marker that carries the spawn
// warning; it grows to its full scale after the appear delay, lands with
// dust (and a camera shake for the stronger variants) after the settle
// delay and is free 0.4 s later. A despawn hides the soldier in a smoke
// bomb and destroys it. The appenders are shared with the other families'
// spawns and despawns.
#include "KivGameplay/Common/Abilities/Timeline.h"
#include "KivGameplay/Common/GameplayBehaviors/PresentationParams.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <cstdint>
#include <span>

namespace Kiv::Gameplay {
struct ApplyBuffParams;
class CAbility;
class CActor;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

// The spawn timeline on the ability's owner: variant 1 and 2 shake the
// camera (rows 2 and 3), others none; an empty warning name leaves out the
// marker's warning buff, an empty landing path the dust. a: appear delay,
// b: settle delay, s: dust scale, c: extra warning time.
void buildStandardSpawn(Kiv::Gameplay::CAbility* ability, uint32_t variant, const char* warningBuff,
                        const char* landingEffect, float a, float b, float s, float c);

namespace ThornKeep {

using Kiv::Gameplay::Timeline;

// The smoke-bomb effect of the two despawns (the first the smoke bomb's,
// the second the spear's).
constexpr const char* kSmokeBombEffect =
    "build://Effects/Common/Ninja/Ninja_SmokeBomb_Invisibility/Ninja_SmokeBomb_Invisibility.pfx";
constexpr const char* kSpearSmokeBombEffect =
    "build://Effects/Common/Ninja/Ninja_SmokeBomb_Invisibility/Ninja_SmokeBomb_Invisibility.pfx";

// The arrival sound of the ThornKeep spawns.
constexpr const char* kSpawnSound = "event:/Combat/ENEMIES/THORNKEEP/Combat_TK_Spawn";

// An AB_ApplyBuff record of the buff on the targets for the seconds
// (negative: the buff's own), its fourth parameter `fourth` and, when not
// 0, its seventh `seventh` (a despawn's call-site key).
Kiv::Gameplay::ApplyBuffParams buffRecord(const char* buff, uint8_t target, float seconds, int32_t fourth,
                                          uint32_t seventh = 0);

// The soldier's full scale: the body scale of its tuning row; 1.0 (the
// actor's default) without a row or for a scale not above 0, with an Error
// line for the missing row.
float fullScale(const Kiv::Gameplay::CActor* owner);

// The camera-shake record of row 0-3 (mode 3, no preset tier).
Kiv::Gameplay::ShakeCameraParams shakeRow(uint32_t row);

// Both locks, the death-sink reset, the hidden mesh, scale 0, the owner
// selected and its hide, intangibility and plaque buffs (a + 0.2, a + b,
// a + b), the selection cleared, the arrival sound and the marker spawned
// into the selection: 12 elements. Other families' spawns hand their own
// arrival sound.
uint32_t appendSpawnHead(Timeline& list, float a, float b, const char* arrivalSound = kSpawnSound);
// The warning buff on the selection (the marker) for the seconds, its
// fourth parameter the variant; nothing for an empty name. The elements
// appended (0 or 1).
uint32_t appendSpawnWarning(Timeline& list, const char* warningBuff, uint32_t variant, float seconds);
// The settle wait b, the two shakes and the landing: 7 elements (6
// without the dust).
uint32_t appendSpawnTail(Timeline& list, uint32_t variant, const char* landingEffect, float b, float s);
// The landing every standard spawn ends with: the dust of scale s at the
// owner's origin (left out for an empty path), the 0.4 s wait and both
// locks released. The elements appended (4, or 3 without the dust).
uint32_t appendLanding(Timeline& list, const char* landingEffect, float s);
// The despawn: both locks, the turn, "GracefulDespawnActivated", the
// intangibility (tagged with the call-site key) and hidden plaque, the
// first sound, the smoke-bomb animation and 0.6 s, the smoke sound and
// effect, the hidden mesh and 3.0 s, the owner destroyed and both locks
// released: 16 elements. `stationaryFirst` clears the first sound's follow
// bit.
uint32_t appendDespawnElements(Timeline& list, const char* firstSound, bool stationaryFirst, uint32_t callSiteKey,
                               const char* smokeEffect);

// The unit's abilities in link order.
std::span<const Kiv::Gameplay::AbilityDefinitionRecord> links();

} // namespace ThornKeep

} // namespace Kiv::Solvane
