#pragma once
// The game's behaviour trees by name: the table of tree names with the
// function that builds each, registered with the engine's tree registry at
// session start. A row whose builder is not there yet is skipped.
#include "KivGameplay/Common/Behavior/BehaviorTreeRegistry.h"

#include <cstdint>

namespace Kiv::Solvane {

struct BehaviorTreeRow {
    const char* mpName;
    Kiv::Gameplay::BehaviorTreeRegistry::BuildFn mBuilder; // null: not available
};

constexpr uint32_t kBehaviorTreeCount = 26;

// The game's rows, in registration order.
const BehaviorTreeRow* behaviorTreeTable();

// Registers the rows that have a builder, in order (a later row of the same
// name replaces an earlier one).
void registerBehaviorTreeRows(const BehaviorTreeRow* rows, uint32_t count);
// Registers the game's table.
void registerBehaviorTrees();

} // namespace Kiv::Solvane
