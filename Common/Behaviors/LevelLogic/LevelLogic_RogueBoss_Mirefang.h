#pragma once
// The Sewers boss encounter, "Rogue_MirefangCinematic", in its least form:
// the answers to the custom level events the swamp boss's abilities raise.
// Each growl spawns three wave launchers along freshly drawn wave lanes,
// each carrying the common or the hard wave buff (lead time 0.8 or 0.6 s)
// instigated by the boss; the enrage's auto-wave events start their named
// level logics; the ambush set-up picks the crossing, writes the ambush
// orientation, the four dive locators and the wave lanes to the level and
// queues "Mirefang_Ambush" on the boss. On its start the encounter turns the
// ally-damage switch off (0: the boss's hits also hurt his own team) and
// spawns the boss at the room's boss locator (none, with one Warning, in a
// room without it), tracks him as "mirefang" and gives him his persistent
// buff. The boss's death ends the room's fight: the first death event
// raises the boss victory, gives the boss the teleport-out marker that
// finishes his death, and ends the encounter, so the chapter flow clears
// the room and opens its exits. The unit also holds the ally's two pose
// abilities, "Hulvo_VictimAnim" (his entrance as the boss's victim) and
// "Hulvo_IdleAnim" (standing in the room after the first victory).
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CAbility;
class CLevelLogic;
}

namespace Kiv::Solvane::MirefangEncounter {

constexpr const char* kName = "Rogue_MirefangCinematic";
// The events, by their keys.
constexpr uint32_t kGrowlWavesCommon = 0x6d2e09a1;
constexpr uint32_t kGrowlWavesHard = 0x0fb8f2e5;
constexpr uint32_t kEnraged = 0x7bfea78b;
constexpr uint32_t kAutoWavesHard = 0xda0017fa;
constexpr uint32_t kAutoWavesDanceDanceEvolution = 0xe1ddf380;
constexpr uint32_t kAutoWavesCommon = 0x97e36db6;
constexpr uint32_t kAmbushSetup = 0xcd202fb4;
constexpr const char* kBossActor = "*Mirefang*";
constexpr uint32_t kBossSpawnLocator = 0x44c58e8e; // "MirefangBossSpawnLocator"
constexpr uint32_t kBossGroup = Kiv::Base::hashFnv1a("mirefang");
constexpr uint32_t kDefeated = 0x28f17d17; // "Mirefang_Defeated"
// The launcher each wave is fired from, and the lead times of its buffs.
constexpr const char* kWaveActor = "*GenericEffectsLocator*";
constexpr float kCommonLead = 0.8f;
constexpr float kHardLead = 0.6f;

// The lanes drawn for the last growl: wave k's start locator and its unit
// direction on the ground plane toward its end ((1, 0, 0) when either
// locator is missing or they coincide).
uint32_t waveStart(uint32_t wave);
Kiv::Math::Vector3 waveDirection(uint32_t wave);

void build(Kiv::Gameplay::CLevelLogic* logic);

// The ally's poses: each locks him, plays its animation and unlocks him.
constexpr const char* kHulvoVictimAnim = "Hulvo_VictimAnim";
constexpr const char* kHulvoIdleAnim = "Hulvo_IdleAnim";
constexpr uint32_t kHulvoVictimAnimation = 0x86bbc0e7;
constexpr uint32_t kHulvoIdleAnimation = 0x2281b118;
void buildHulvoVictimAnim(Kiv::Gameplay::CAbility* ability);
void buildHulvoIdleAnim(Kiv::Gameplay::CAbility* ability);

} // namespace Kiv::Solvane::MirefangEncounter
