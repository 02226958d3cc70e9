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
// Scripts and ability timelines resolve their own table (EvalContext.h).
#include <cstdint>

namespace Kiv::Gameplay {

class BehaviorMemory;
class BehaviorTreeContext;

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

} // namespace Kiv::Gameplay
