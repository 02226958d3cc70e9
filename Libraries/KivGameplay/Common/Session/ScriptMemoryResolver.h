#pragma once
// The memory scopes a behaviour tree's parameters name by number:
//
//   scope  memory
//   3      the level's memory (first live CLevel)
//   7      the CScriptMemory of the CTeam of the owner's team
//   10     the CScriptMemory of the CTeam of the target's team
//   11     the owner actor's CScriptMemory
//   15     the target actor's CScriptMemory
//   17     the tree context's own memory
//
// and the tables a level-logic run names by kind (resolveContextTarget):
//
//   kind   table
//   0      the level logic's own variables
//   3      the level's memory
//   5      the CScriptMemory of the component of the run's third event handle
//   13     the CScriptMemory of the actor of the run's first event handle
//   14     the CScriptMemory of the actor of the run's second event handle
//   15     the CScriptMemory of the first actor of the run's selection
//
// Buff scripts and ability timelines resolve their own table (EvalContext.h).
#include <cstdint>

namespace Kiv::Gameplay {

class ActorSelection;
class BehaviorMemory;
class BehaviorTreeContext;
struct LevelLogicRunContext;

constexpr uint8_t kTreeScopeLevel = 3;
constexpr uint8_t kTreeScopeOwnerTeam = 7;
constexpr uint8_t kTreeScopeTargetTeam = 10;
constexpr uint8_t kTreeScopeOwner = 11;
constexpr uint8_t kTreeScopeTarget = 15;
constexpr uint8_t kTreeScopeOwn = 17;

// The memory of the scope, or null: any other scope, a missing actor, no
// team (-1), or a missing team or memory component. A stale target handle
// is cleared.
BehaviorMemory* resolveScriptMemory(BehaviorTreeContext& context, uint8_t scope);

constexpr uint8_t kRunTargetOwn = 0;
constexpr uint8_t kRunTargetLevel = 3;
constexpr uint8_t kRunTargetContextTeam = 5;
constexpr uint8_t kRunTargetFirstActor = 13;
constexpr uint8_t kRunTargetSecondActor = 14;
constexpr uint8_t kRunTargetSelected = 15;

// The table of the kind, or null: any other kind, a missing owner or
// component, an empty or stale handle, or an empty selection.
BehaviorMemory* resolveContextTarget(LevelLogicRunContext& context, uint8_t kind);

// Where a block of a level-logic run takes its actors from.
constexpr uint8_t kSelectionOfRun = 1;
constexpr uint8_t kSelectionFirstActor = 2;
constexpr uint8_t kSelectionDelegate = 4;

// Source 1: the run's own selection, as it is. Source 2: the scratch
// selection holding the actor of the run's first event handle (empty when
// the handle is not live); source 4: holding the level logic's delegate.
// The scratch selection is cleared first; other sources give null.
ActorSelection* selectionBySource(uint8_t source, LevelLogicRunContext& context, ActorSelection& scratch);

} // namespace Kiv::Gameplay
