#pragma once
// Writing one script variable into a variable table (BehaviorMemory's
// interface) by operation code: 0 removes the variable, 1 sets it, 2 adds
// to it; any other code acts as 1.
#include <cstdint>

namespace Kiv::Gameplay {

class BehaviorMemory;

namespace ScriptVariables {

constexpr uint8_t kOpRemove = 0;
constexpr uint8_t kOpSet = 1;
constexpr uint8_t kOpAdd = 2;

// 1 when the table changed, else 0. Adding 0 changes nothing (and creates
// no variable); a new variable takes the value whatever the operation;
// setting the value a variable already holds changes nothing. A null table,
// or a full one that cannot take a new variable, changes nothing.
int32_t applyToTable(BehaviorMemory* table, uint8_t op, uint32_t hash, int32_t value);
int32_t applyToTable(BehaviorMemory* table, uint8_t op, uint32_t hash, float value);

} // namespace ScriptVariables

} // namespace Kiv::Gameplay
