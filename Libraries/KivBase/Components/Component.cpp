/*
 * Manages the lifetime of nodes in the component tree. Construction picks up the type set for the
 * current thread, destruction frees the children before unlinking the node, and deferred
 * destruction walks the subtree and marks it. The pending mark is a bit in the type's own array,
 * found through the instance's slot.
 */
#include "KivBase/Components/Component.h"

#include "KivBase/Components/ComponentLinks.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentType.h"
#include "KivBase/Components/GameplayWorld.h"

#include <atomic>

namespace Kiv::Gameplay {

// Returns a reference so the creating code can set it; being per thread, creations on different
// threads do not disturb each other.
ComponentType*& ComponentLinks::constructingType()
{
    thread_local ComponentType* type = nullptr;
    return type;
}

uint64_t ComponentLinks::nextChildStamp()
{
    static std::atomic<uint64_t> counter{0};
    // Stamps start at 1, as zero means no child yet. Relaxed order suffices for unique numbers.
    return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

Component::Component() : ComponentNode{ComponentLinks::constructingType(), nullptr, nullptr, nullptr, 0} {}

namespace {

// Each child's destructor unlinks it, so the list shrinks from the front.
void freeChildrenNow(Component* parent)
{
    while (Component* child = parent->firstChild()) {
        if (child->type())
            freeComponent(child->type(), child);
        // Without this, a child that has no type or is still linked would keep the loop running
        // forever.
        if (parent->firstChild() == child)
            ComponentLinks::unlink(child);
    }
}

} // namespace

Component::~Component()
{
    freeChildrenNow(this);
    ComponentLinks::unlink(this);
    recordWorldParent(this, nullptr);
}

void Component::destroy(uint32_t /*flags*/)
{
    // Passing 0 selects the marking branch, even if the caller gave kDestroyNow.
    destroyChildren(0);
    markForDestroy(this);
}

void Component::destroyChildren(uint32_t flags)
{
    if (flags & kDestroyNow) {
        freeChildrenNow(this);
        return;
    }
    for (Component* child = mpFirstChild; child; child = child->mpNextSibling)
        child->destroy(flags);
}

void Component::onAttached() {}

void Component::onDetached() {}

bool Component::isPendingDestroy() const
{
    const ComponentType* type = mpType;
    if (!type || !type->mpPendingBits)
        return false;
    // Slot 70 is bit 6 of word 1.
    const uint32_t slot = type->slotOf(this);
    const uint64_t word = std::atomic_ref<uint64_t>(type->mpPendingBits[slot / 64]).load();
    return (word >> (slot % 64)) & 1;
}

uint32_t Component::findChildrenOfType(Component** out, uint32_t maximum, uint32_t typeIndex) const
{
    uint32_t found = 0;
    for (Component* child = mpFirstChild; child && found < maximum; child = child->mpNextSibling) {
        if (child->mpType && child->mpType->mTypeIndex == typeIndex)
            out[found++] = child;
    }
    return found;
}

} // namespace Kiv::Gameplay
