#pragma once
// Sending a component message: each component whose type registered a
// handler for the hash is called as handler(component, hash, arguments...);
// the others are passed over. Floats reach handlers widened to double.
#include "KivBase/Components/Component.h"
#include "KivBase/Components/ComponentType.h"

#include <cstdint>

namespace Kiv::Gameplay {

template <class... Args>
void sendMessage(Component* component, uint32_t hash, Args... args)
{
    const ComponentType* type = Component::typeOf(component);
    if (!type)
        return;
    if (const MessageHandlerEntry* entry = type->findMessageHandler(hash))
        entry->mpHandler(component, hash, args...);
}

// The direct children of the parent, in child order.
template <class... Args>
void sendToChildren(Component* parent, uint32_t hash, Args... args)
{
    if (!parent)
        return;
    for (Component* child = parent->firstChild(); child;) {
        Component* next = child->nextSibling();
        sendMessage(child, hash, args...);
        child = next;
    }
}

// Every component below the root, depth first in pre-order (a component,
// then its children, then its next sibling); the root itself first when
// includeRoot is set.
template <class... Args>
void sendToSubtree(Component* root, bool includeRoot, uint32_t hash, Args... args)
{
    if (!root)
        return;
    if (includeRoot)
        sendMessage(root, hash, args...);
    for (Component* child = root->firstChild(); child;) {
        Component* next = child->nextSibling();
        sendToSubtree(child, true, hash, args...);
        child = next;
    }
}

} // namespace Kiv::Gameplay
