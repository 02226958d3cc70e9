#include "Common/Behaviors/PickupValue.h"

#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"

#include <cstring>

namespace Kiv::Solvane::PickupValue {

namespace G = Kiv::Gameplay;

int32_t read(G::CActor* pickup)
{
    G::BehaviorMemory* memory = pickup ? G::findScriptMemory(pickup) : nullptr;
    const void* slot = memory ? memory->find(kScriptVar_PickupValue, false) : nullptr;
    int32_t value = 0;
    if (slot)
        std::memcpy(&value, slot, sizeof value);
    return value;
}

G::ValueWord intValue(G::CActor* owner) { return G::ValueWord::ofInt(read(owner)); }

G::ValueWord floatValue(G::CActor* owner) { return G::ValueWord::ofFloat(static_cast<float>(read(owner))); }

} // namespace Kiv::Solvane::PickupValue
