#pragma once
// Small shared steps of the effect blocks: the attribute set of an actor and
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

// Target selection itself is BehaviorBlocks.h's selectTargets/targetAt.

// The attribute set directly below the actor, or null.
CAttributeSet* attributesOf(Component* actor);
// The one live actor of the selection when it holds exactly one and that
// actor has a CAttributeSet; null otherwise (also for a null selection).
CActor* soleActorWithAttributes(ActorSelection* selection);

} // namespace Kiv::Gameplay
