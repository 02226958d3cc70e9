#pragma once
// A small enemy content unit for the enemy scenes and the room benchmark,
// written as the game's enemy units are: per-kind tables in source order, a
// links() accessor, its records linked once on request (not by a static
// initialiser, so no other scene carries them). Its one attack follows the
// shape every enemy attack shares: both locks on, "Buff_Engaged" on the
// owner, facing the target, the animation and a wind-up sound, a wait of
// 0.3 s times the attack-time scale, the strike (a circle of 3.5 around the
// caster, projection-scaled, dealing the owner's ATTR_ATTACK_PRIMARY), a
// camera shake per tier (three branches in a row on the owner's tier: the
// non-elite and plain the second preset, the first elite the third, the
// second elite the fourth), a recovery of 0.2 s and both locks off.
#include "KivGameplay/Common/World/Definitions.h"

#include <span>

namespace Kiv::Testing::EnemyFixtureUnit {

constexpr const char* kAttack = "Fixture_Enemy_Attack";
constexpr const char* kEngaged = "Buff_Engaged";
constexpr const char* kAnimation = "attack_swipe";
constexpr const char* kWindupSound = "event:/DEBUG/BEEPS/DEBUG_EVENT";
constexpr float kRadius = 3.5f;
constexpr float kWindup = 0.3f;
constexpr float kRecovery = 0.2f;

std::span<const Kiv::Gameplay::AbilityDefinitionRecord> links();
std::span<const Kiv::Gameplay::BuffDefinitionRecord> buffLinks();
// Links the unit's records, once for the process.
void linkDefinitions();

} // namespace Kiv::Testing::EnemyFixtureUnit
