#pragma once
// Small shared steps of the effect blocks: the actors a target selector
// names in each kind of context, the live actor of a selection entry, and
// the exactly-one-target rule of the lasting attribute blocks. Frame thread
// only.
#include <cstdint>

namespace Kiv::Gameplay {

class ActorSelection;
class CActor;
class CAttributeSet;
class Component;
class EvalContext;
class TimelineContext;
struct LevelLogicRunContext;
struct ShotContext;

// The actors of the selector, or null for a selector that names none. The
// scratch selection is filled when the selector does not answer a
// selection the context holds.
//   ability: 1 its selection, 2 the owner, 3 its target
//   buff: 0 empty, 1 the buff's selection, 2 the bearer, 3 the instigator
//   level logic: 1 the run's selection, 2 actor A, 4 the delegate
//   shot: 1 the event's actor, 2 the owner, 3 the launcher, 4 the target,
//         5 the context's selection
ActorSelection* selectTargets(TimelineContext& context, uint8_t selector, ActorSelection& scratch);
ActorSelection* selectTargets(EvalContext& context, uint8_t selector, ActorSelection& scratch);
ActorSelection* selectTargets(LevelLogicRunContext& context, uint8_t selector, ActorSelection& scratch);
ActorSelection* selectTargets(ShotContext& context, uint8_t selector, ActorSelection& scratch);

// The entry's live actor, or null.
CActor* targetAt(ActorSelection& selection, uint32_t index);
// The attribute set directly below the actor, or null.
CAttributeSet* attributesOf(Component* actor);
// The one live actor of the selection when it holds exactly one and that
// actor has a CAttributeSet; null otherwise (also for a null selection).
CActor* soleActorWithAttributes(ActorSelection* selection);

// The world id of the context's shot (0 without one): the source of the
// actions its blocks build.
uint64_t shotSourceGuid(const ShotContext& context);

} // namespace Kiv::Gameplay
