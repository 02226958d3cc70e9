#pragma once
// Sending a component message: each component whose type registered a
// handler for the hash is called as handler(component, hash, arguments...);
// the others are passed over. Floats reach handlers widened to double.
#include "KivBase/Components/Component.h"
#include "KivBase/Components/ComponentTable.h"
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

namespace MessageDetail {

// The handlers a broadcast found for the last few component types it met:
// a subtree holds long runs of a few types, and each lookup scans the
// type's table. The tables do not change while a message is delivered.
struct HandlerMemo {
    static constexpr uint32_t kSlots = 4;
    const ComponentType* mTypes[kSlots] = {};
    MessageHandler mHandlers[kSlots] = {};
    uint32_t mNext = 0;

    MessageHandler find(const ComponentType* type, uint32_t hash)
    {
        for (uint32_t i = 0; i < kSlots; ++i)
            if (mTypes[i] == type)
                return mHandlers[i];
        const MessageHandlerEntry* entry = type->findMessageHandler(hash);
        mTypes[mNext] = type;
        mHandlers[mNext] = entry ? entry->mpHandler : nullptr;
        mNext = (mNext + 1) % kSlots;
        return entry ? entry->mpHandler : nullptr;
    }
};

template <class... Args>
void sendToSubtreeWith(HandlerMemo& memo, Component* root, bool includeRoot, uint32_t hash, Args... args)
{
    if (includeRoot)
        if (const ComponentType* type = Component::typeOf(root))
            if (MessageHandler handler = memo.find(type, hash))
                handler(root, hash, args...);
    // A subtree where no handler can sit is passed over: the children are
    // looked at only when the root's type may hold one below it.
    if (!root->firstChild() || !subtreeMayHandle(Component::typeOf(root), hash))
        return;
    for (Component* child = root->firstChild(); child;) {
        Component* next = child->nextSibling();
        sendToSubtreeWith(memo, child, true, hash, args...);
        child = next;
    }
}

} // namespace MessageDetail

// Every component below the root, depth first in pre-order (a component,
// then its children, then its next sibling); the root itself first when
// includeRoot is set.
template <class... Args>
void sendToSubtree(Component* root, bool includeRoot, uint32_t hash, Args... args)
{
    if (!root)
        return;
    MessageDetail::HandlerMemo memo;
    MessageDetail::sendToSubtreeWith(memo, root, includeRoot, hash, args...);
}

// The depth limit of a subtree broadcast: 1 reaches the root's direct
// children only. An actor's whole subtree is kActorLevels deep at most; the
// level presentation broadcasts to its direct children.
struct SubtreeDepth {
    static constexpr uint32_t kActorLevels = 65535;
    static constexpr uint32_t kLevelPresentationLevels = 1;
    uint32_t mLevels = kActorLevels;
};

// Every component below the root (the root excluded), down to the depth
// limit: depth first, a component before its children and its children
// before its next sibling. A component's type is asked for the handler once
// per run of components of that type; each next component is taken before
// the handler is called.
template <class... Args>
void sendToSubtree(Component* root, SubtreeDepth depth, uint32_t hash, Args... args)
{
    if (!root || depth.mLevels == 0)
        return;
    const ComponentType* lastType = nullptr;
    MessageHandler handler = nullptr;
    uint32_t level = 1; // the depth of the current component below the root
    Component* node = root->firstChild();
    while (node) {
        // The next one: the first child while above the limit, else the next
        // sibling, else the next sibling of the nearest parent that has one.
        Component* next = level < depth.mLevels ? node->firstChild() : nullptr;
        uint32_t nextLevel = level + 1;
        if (!next) {
            nextLevel = level;
            for (Component* up = node; up && up != root; up = up->parent(), --nextLevel) {
                if ((next = up->nextSibling()))
                    break;
            }
        }
        const ComponentType* type = node->type();
        if (type != lastType) {
            lastType = type;
            const MessageHandlerEntry* entry = type ? type->findMessageHandler(hash) : nullptr;
            handler = entry ? entry->mpHandler : nullptr;
        }
        if (handler)
            handler(node, hash, args...);
        node = next;
        level = nextLevel;
    }
}

} // namespace Kiv::Gameplay
