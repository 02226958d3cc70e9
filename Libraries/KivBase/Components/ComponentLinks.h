#pragma once
// Internal to the component code: direct access to the links of components,
// alive or freed, and the type being constructed.
#include "KivBase/Components/Component.h"
#include "KivBase/Components/ComponentType.h"

namespace Kiv::Gameplay {

struct ComponentLinks {
    // No member access on the component itself, so freed instances can be
    // read too.
    static ComponentNode* node(Component* component) { return static_cast<ComponentNode*>(component); }
    static const ComponentNode* node(const Component* component) { return static_cast<const ComponentNode*>(component); }

    static ComponentType* type(const Component* component) { return node(component)->mpType; }
    static void setType(Component* component, ComponentType* type) { node(component)->mpType = type; }

    // Puts the child at the front of the parent's children.
    static void linkFront(Component* parent, Component* child)
    {
        ComponentNode* childNode = node(child);
        ComponentNode* parentNode = node(parent);
        childNode->mpParent = parent;
        childNode->mpNextSibling = parentNode->mpFirstChild;
        parentNode->mpFirstChild = child;
        parentNode->mChildStamp = nextChildStamp();
        if (parentNode->mpType)
            parentNode->mpType->noteChildType(childNode->mpType);
    }

    // Takes the component out of its parent's children; it keeps no parent.
    static void unlink(Component* component)
    {
        ComponentNode* componentNode = node(component);
        Component* parent = componentNode->mpParent;
        if (!parent)
            return;
        for (Component** link = &node(parent)->mpFirstChild; *link; link = &node(*link)->mpNextSibling) {
            if (*link == component) {
                *link = componentNode->mpNextSibling;
                break;
            }
        }
        node(parent)->mChildStamp = nextChildStamp();
        componentNode->mpParent = nullptr;
        componentNode->mpNextSibling = nullptr;
    }

    // A stamp no child list has had before (never zero).
    static uint64_t nextChildStamp();

    // The type the constructor of the instance being created takes.
    static ComponentType*& constructingType();
};

} // namespace Kiv::Gameplay
