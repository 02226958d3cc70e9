#pragma once
// Registration of a component class: the create and destroy callbacks made
// for the class, and its element size. A class keeps its type index in a
// static of its own, `static uint32_t sTypeIndex`.
#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/Components/NetComponent.h"

#include <new>
#include <type_traits>

namespace Kiv::Gameplay {

template <class T>
Component* constructComponent(void* memory)
{
    return new (memory) T();
}

template <class T>
void destructComponent(Component* component)
{
    static_cast<T*>(component)->~T();
}

template <class T>
uint32_t registerComponentClass(ComponentRegistry& registry, const char* className, uint32_t defaultCapacity)
{
    static_assert(std::is_base_of_v<Component, T>);
    static_assert(alignof(T) <= 16);
    ComponentClassInfo info{sizeof(T), &constructComponent<T>, &destructComponent<T>,
                            std::is_base_of_v<NetComponent, T>, &T::sTypeIndex};
    return registry.registerType(className, defaultCapacity, info);
}

} // namespace Kiv::Gameplay
