#include "KivGameplay/Common/Session/ScriptVariables.h"

#include "KivGameplay/Common/Behavior/BehaviorMemory.h"

#include <cstring>

namespace Kiv::Gameplay::ScriptVariables {

namespace {

// Integers wrap around on overflow.
int32_t addValues(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
float addValues(float a, float b) { return a + b; }

template <class T>
int32_t apply(BehaviorMemory* table, uint8_t op, uint32_t hash, T value)
{
    if (!table)
        return 0;
    if (op == kOpRemove)
        return table->remove(hash) ? 1 : 0;
    if (op == kOpAdd && value == T(0))
        return 0;
    bool created = false;
    void* slot = table->find(hash, true, &created);
    if (!slot)
        return 0;
    if (!created) {
        T stored;
        std::memcpy(&stored, slot, sizeof(stored));
        if (op == kOpAdd)
            value = addValues(stored, value);
        else if (stored == value)
            return 0;
    }
    std::memcpy(slot, &value, sizeof(value));
    return 1;
}

} // namespace

int32_t applyToTable(BehaviorMemory* table, uint8_t op, uint32_t hash, int32_t value)
{
    return apply(table, op, hash, value);
}

int32_t applyToTable(BehaviorMemory* table, uint8_t op, uint32_t hash, float value)
{
    return apply(table, op, hash, value);
}

} // namespace Kiv::Gameplay::ScriptVariables
