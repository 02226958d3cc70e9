#pragma once
// The first live instance of a component class that a test accepts.
#include "KivBase/Components/Component.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Components/ComponentType.h"

#include <cstdint>

namespace Kiv::Gameplay {

// Walks T's pool in slot-list order, skipping instances pending destruction;
// null when the class has no pool or no instance passes `accepts(const T&)`.
template <class T, class Test>
T* findLiveInstance(Test accepts)
{
    const ComponentType* type = getComponentType(T::sTypeIndex);
    if (!type || !type->hasPool())
        return nullptr;
    for (uint32_t position = type->firstUsedPosition(); position < type->capacity(); ++position) {
        Component* component = type->instanceAt(type->mpSlotList[position]);
        if (component->isPendingDestroy())
            continue;
        auto* instance = static_cast<T*>(component);
        if (accepts(*instance))
            return instance;
    }
    return nullptr;
}

} // namespace Kiv::Gameplay
