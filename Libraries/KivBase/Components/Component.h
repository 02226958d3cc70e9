#pragma once
// The node every gameplay object is built from: a component knows its type
// record, its parent, its first child and its next sibling. Instances live in
// their type's pool (ComponentPool.h); they are never made with new.
#include <cstdint>

namespace Kiv::Gameplay {

struct ComponentType;

// Flag of destroyChildren: free the children now instead of marking them.
constexpr uint32_t kDestroyNow = 0x1;

class Component;

// The links of a component, kept in a plain base apart from its virtual
// interface: the pool reads the type pointer of instances that are no longer
// alive (null once freed).
struct ComponentNode {
    ComponentType* mpType;
    Component* mpParent;
    Component* mpFirstChild;
    Component* mpNextSibling;
    // Renewed from one world-wide counter whenever a child is linked or
    // unlinked: equal stamps mean an unchanged child list. Zero until the
    // first child comes.
    uint64_t mChildStamp;
};

class Component : private ComponentNode {
public:
    // Takes its type from the creation in progress (createComponent).
    Component();
    // Frees every child now, unlinks the component from its parent and
    // clears its parent entry in the world tables.
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // Deferred destruction of the component and its subtree: the children
    // are marked first (whatever the flags), then the component itself.
    virtual void destroy(uint32_t flags);
    // With kDestroyNow frees every child now; otherwise calls destroy with
    // the same flags on every child.
    virtual void destroyChildren(uint32_t flags);
    // Called on each child of a new component, after its construction.
    virtual void onAttached();
    // Called on each child of a component being freed, before its destructor.
    virtual void onDetached();

    bool isPendingDestroy() const;

    // The message a component's direct children get when its world flags
    // change: (uint64_t mask, int32_t set).
    static constexpr uint32_t kMsgWorldFlagsChanged = 0x150e0384;
    // Sets (set) or clears the bits of the mask in the component's world flag
    // word, then sends kMsgWorldFlagsChanged to each direct child whose type
    // handles it. Null does nothing. Defined with the gameplay world's flag
    // table (KivGameplay, Common/Components/ComponentFlags.cpp).
    static void setFlags(Component* component, uint64_t mask, bool set);
    // The type of a component, alive or freed (null once freed). Inline:
    // every class test of the world asks.
    static ComponentType* typeOf(const Component* component)
    {
        return component ? static_cast<const ComponentNode*>(component)->mpType : nullptr;
    }
    // The direct children of the type, in list order, at most `maximum`.
    uint32_t findChildrenOfType(Component** out, uint32_t maximum, uint32_t typeIndex) const;

    ComponentType* type() const { return mpType; }
    Component* parent() const { return mpParent; }
    Component* firstChild() const { return mpFirstChild; }
    Component* nextSibling() const { return mpNextSibling; }
    // Changes whenever the child list changes (ComponentNode::mChildStamp).
    uint64_t childStamp() const { return mChildStamp; }

private:
    friend struct ComponentLinks;
};

} // namespace Kiv::Gameplay
