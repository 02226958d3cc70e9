/*
 * Builds runs of timeline elements for enemy attacks and spawns by pairing an element kind with a
 * pointer to its parameter record and handing the pairs on in play order. The attack and
 * behavior-list helpers go through appendTimelineElements, the standard spawn goes through
 * ThornKeep::appendShape with a table of kinds, and appendFlat relinks elements that are already
 * built. No state is kept between calls, so the order in which a definition calls these helpers is
 * the order of the elements in its timeline.
 */
#include "Common/Behaviors/MonsterBehaviors/EnemyTimeline.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Abilities/TimelineElementFactories.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/GameplayBehaviors/PresentationParams.h"
#include "KivGameplay/Common/GameplayBehaviors/SoundParams.h"
#include "KivGameplay/Common/World/ValueSource.h"

#include <iterator>

namespace Kiv::Solvane::EnemyTimeline {

namespace G = Kiv::Gameplay;
using namespace AttackStep;

// The same two lock kinds serve to take and to release a lock; the records passed in decide which,
// so the caller must hand in locking records here and releasing ones to appendRelease.
void appendWindup(Timeline& list, const G::LockAbilitiesElementParams& abilities,
                  const G::LockMovementElementParams& movement, const G::FacingParams& facing,
                  const G::ShaderFlashParams& flash, const G::SoundParams& sound,
                  const G::PlayAnimationParams& animation, const G::PfxParams& effect, const G::ValueSource& wait)
{
    appendTimelineElements(list, ElementRecord{kLockAbilities, &abilities}, ElementRecord{kLockMovement, &movement},
                           ElementRecord{kSetFacingDirection, &facing},
                           ElementRecord{PresentationKind::kShaderFlash, &flash}, ElementRecord{kSound3D, &sound},
                           ElementRecord{kPlayAnimation, &animation}, ElementRecord{kPlayPfx, &effect},
                           ElementRecord{kTime, &wait});
}

void appendGateTriple(Timeline& list, const G::AbilityIfParams& first, const G::AbilityIfParams& second,
                      const G::AbilityIfParams& third)
{
    appendTimelineElements(list, ElementRecord{kIf, &first}, ElementRecord{kIf, &second}, ElementRecord{kIf, &third});
}

// Takes the elements over without copying them. An empty source leaves the timeline as it was.
void appendFlat(Timeline& list, G::TimelineElementList& elements)
{
    G::TimelineElement* next = elements.mpFirst;
    while (next) {
        G::TimelineElement* element = next;
        // The successor is read before the link is cut and the element appended; read afterwards,
        // it would be lost and the walk would stop after the first element.
        next = element->mpNext;
        element->mpNext = nullptr;
        list.append(element);
    }
    // The source must forget its elements, since the timeline now links them; otherwise two lists
    // would share the same nodes.
    elements.mpFirst = elements.mpLast = nullptr;
    elements.mCount = 0;
}

void appendRelease(Timeline& list, const G::ValueSource& wait, const G::LockAbilitiesElementParams& abilities,
                   const G::LockMovementElementParams& movement)
{
    appendTimelineElements(list, ElementRecord{kTime, &wait}, ElementRecord{kLockAbilities, &abilities},
                           ElementRecord{kLockMovement, &movement});
}

} // namespace Kiv::Solvane::EnemyTimeline

namespace Kiv::Solvane {

// Releases movement before abilities, the reverse of appendRelease. Three separate calls let each
// null record drop out alone: with a null wait the two locks still follow.
void appendWaitUnlock(Kiv::Gameplay::Timeline& list, const Kiv::Gameplay::ValueSource* wait,
                      const Kiv::Gameplay::LockMovementElementParams* movement,
                      const Kiv::Gameplay::LockAbilitiesElementParams* abilities)
{
    using namespace AttackStep;
    if (wait)
        appendTimelineElements(list, ElementRecord{kTime, wait});
    if (movement)
        appendTimelineElements(list, ElementRecord{kLockMovement, movement});
    if (abilities)
        appendTimelineElements(list, ElementRecord{kLockAbilities, abilities});
}

} // namespace Kiv::Solvane

namespace Kiv::Solvane::AbilityTimeline {

uint32_t appendBehaviorLists5(Kiv::Gameplay::Timeline& list, Kiv::Gameplay::TimelineElementList first,
                              Kiv::Gameplay::TimelineElementList second, Kiv::Gameplay::TimelineElementList third,
                              Kiv::Gameplay::TimelineElementList fourth, Kiv::Gameplay::TimelineElementList fifth)
{
    using namespace AttackStep;
    // The five pairs share one kind, so only their position tells the lists apart.
    constexpr uint32_t kList = Kiv::Gameplay::AB_BehaviorList::kHash;
    return appendTimelineElements(list, ElementRecord{kList, &first}, ElementRecord{kList, &second},
                                  ElementRecord{kList, &third}, ElementRecord{kList, &fourth},
                                  ElementRecord{kList, &fifth});
}

} // namespace Kiv::Solvane::AbilityTimeline

namespace Kiv::Solvane::SpawnNodes {

namespace {
// Entry i is the kind made from records[i]: index 3, 4 and 5 are the buffs and index 9 is the
// wait. The records arrive as untyped pointers, so the compiler can't catch a swapped pair; change
// this order only together with the callers' record arrays.
constexpr uint32_t kStandardSpawnKinds[] = {
    AttackStep::kLockMovement, AttackStep::kLockAbilities, AttackStep::kResetDeathSink,          AttackStep::kApplyBuff,
    AttackStep::kApplyBuff,    AttackStep::kApplyBuff,     AttackStep::kPlayAnimation, AttackStep::kPlayPfx,
    AttackStep::kSound3D,      AttackStep::kTime,          AttackStep::kLockMovement, AttackStep::kLockAbilities};
static_assert(std::size(kStandardSpawnKinds) == kStandardSpawnCount);
} // namespace

uint32_t appendStandardSpawn(Kiv::Gameplay::Timeline& list, std::span<const void* const> records)
{
    return ThornKeep::appendShape(list, "standard spawn", kStandardSpawnKinds, records);
}

} // namespace Kiv::Solvane::SpawnNodes
