#pragma once
// The scenes around the hero Ulvey Dorsk: his entrance, the idle of his
// actor in the home lair (chosen by the chapter and the story stage when
// the node runs) and the super soldier he strikes down.
#include "KivGameplay/Common/World/Definitions.h"

#include <cstdint>
#include <span>

namespace Kiv::Gameplay {
class CAbility;
}

namespace Kiv::Solvane::UlveyScenes {

constexpr const char* kIntro = "UlveyDorsk_Intro";
constexpr const char* kIdle = "UlveyDorsk_IdleAnim";
constexpr const char* kSoldierStruck = "SuperSoldier_Narrative_AttackedByUlvey";

// Animation keys (hashes of the animation data's names).
constexpr uint32_t kIdleAnimation = 0xc301cf93; // "idle"
constexpr uint32_t kSpawnAnimation = 0x3a224d98; // "spawn"
constexpr uint32_t kIntroAnimation = 0x7f89dc2a;
constexpr uint32_t kIdleStage2Animation = 0xbde4a455;
constexpr uint32_t kIdleStage3Animation = 0x06cfcb68;
constexpr uint32_t kStruckAnimation = 0x1e0ac9b5;

// The lair idle for the chapter and the story stage: "idle" in chapter 3
// and at stages 0-2 (and any stage outside 0-6), the second stage's idle
// at stages 3-5, the third's at stage 6.
uint32_t idleAnimationFor(int32_t chapter, int32_t stage);

void buildIntro(Kiv::Gameplay::CAbility* ability);
void buildIdle(Kiv::Gameplay::CAbility* ability);
void buildSoldierStruck(Kiv::Gameplay::CAbility* ability);

// The three ability records, linked at start-up.
std::span<const Kiv::Gameplay::AbilityDefinitionRecord> links();

} // namespace Kiv::Solvane::UlveyScenes
