#pragma once
// The element runs enemy attack timelines share: the wind-up (both locks,
// the turn, the flash, the wind-up sound, animation and effect, the wait),
// a per-tier step of three branches, and the closing wait with both locks
// released. Each element is made from the record handed in, through the
// registered factory (an unregistered kind is left out). Only while a
// definition builds.
#include "KivGameplay/Common/Abilities/Timeline.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorLists.h"

#include <cstdint>
#include <span>

namespace Kiv::Gameplay {
class ValueSource;
struct AbilityIfParams;
struct FacingParams;
struct LockAbilitiesElementParams;
struct LockMovementElementParams;
struct PfxParams;
struct PlayAnimationParams;
struct ShaderFlashParams;
struct SoundParams;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::EnemyTimeline {

using Kiv::Gameplay::Timeline;

// AB_LockAbilities, AB_LockMovement, AB_SetFacingDirection, AB_ShaderFlash,
// AB_Sound3D, AB_PlayAnimation, AB_PlayPfx, AB_Time, in this order.
void appendWindup(Timeline& list, const Kiv::Gameplay::LockAbilitiesElementParams& abilities,
                  const Kiv::Gameplay::LockMovementElementParams& movement, const Kiv::Gameplay::FacingParams& facing,
                  const Kiv::Gameplay::ShaderFlashParams& flash, const Kiv::Gameplay::SoundParams& sound,
                  const Kiv::Gameplay::PlayAnimationParams& animation, const Kiv::Gameplay::PfxParams& effect,
                  const Kiv::Gameplay::ValueSource& wait);
// Three AB_If, one per record, in order.
void appendGateTriple(Timeline& list, const Kiv::Gameplay::AbilityIfParams& first,
                      const Kiv::Gameplay::AbilityIfParams& second, const Kiv::Gameplay::AbilityIfParams& third);
// Moves the list's elements, in order, behind what the timeline holds: a
// built element list standing flat in the attack's own timeline.
void appendFlat(Timeline& list, Kiv::Gameplay::TimelineElementList& elements);
// AB_Time, AB_LockAbilities, AB_LockMovement.
void appendRelease(Timeline& list, const Kiv::Gameplay::ValueSource& wait,
                   const Kiv::Gameplay::LockAbilitiesElementParams& abilities,
                   const Kiv::Gameplay::LockMovementElementParams& movement);

} // namespace Kiv::Solvane::EnemyTimeline

namespace Kiv::Solvane {

// AB_Time, AB_LockMovement, AB_LockAbilities; a null record leaves its
// element out.
void appendWaitUnlock(Kiv::Gameplay::Timeline& list, const Kiv::Gameplay::ValueSource* wait,
                      const Kiv::Gameplay::LockMovementElementParams* movement,
                      const Kiv::Gameplay::LockAbilitiesElementParams* abilities);

} // namespace Kiv::Solvane

namespace Kiv::Solvane::AbilityTimeline {

// One AB_BehaviorList made from each list, in argument order, each appended
// behind whatever the timeline holds; a list whose element is not created is
// left out and the others still follow. The lists are moved into their
// elements. Answers the number appended.
uint32_t appendBehaviorLists5(Kiv::Gameplay::Timeline& list, Kiv::Gameplay::TimelineElementList first,
                              Kiv::Gameplay::TimelineElementList second, Kiv::Gameplay::TimelineElementList third,
                              Kiv::Gameplay::TimelineElementList fourth, Kiv::Gameplay::TimelineElementList fifth);

} // namespace Kiv::Solvane::AbilityTimeline

namespace Kiv::Solvane::SpawnNodes {

// The burrowing arrival: AB_LockMovement, AB_LockAbilities,
// AB_ResetDeathSink, three AB_ApplyBuff, AB_PlayAnimation, AB_PlayPfx,
// AB_Sound3D, AB_Time, AB_LockMovement, AB_LockAbilities, one record each
// in that order (a null record gives its element the defaults). Answers the
// number appended; a record count other than 12 appends nothing.
constexpr uint32_t kStandardSpawnCount = 12;
uint32_t appendStandardSpawn(Kiv::Gameplay::Timeline& list, std::span<const void* const> records);

} // namespace Kiv::Solvane::SpawnNodes
