#pragma once
// The layout-item creators: per element type, the function that builds the
// element's scene object of its own class, offers it to the parent element
// and, once the parent took it, lets the element set it up. Element types
// register theirs from their descriptor's declaration, during static
// initialisation; the registry is only read afterwards and is freed at
// exit (its creators are dropped without being called), right after the
// descriptors built after the focus element's have gone.
//
// A scene object made here belongs to the scene graph: it is flagged
// owned-by-parent, so its parent node destroys it. A refused object is
// destroyed by the creator.
#include "KivBase/Hash/HashRegistry.h"
#include "KivComposite/Node/Node.h"
#include "KivUIML/Elements/LayoutElements.h"

#include <cstddef>
#include <new>

namespace Kiv::RTTI {
class ITypeInfo;
}

namespace Kiv::Composite {
class LayoutItem;
}

namespace Kiv::UI {

class ViewController;

// (view, element, parent element, parent's item) -> the parent-side item
// that now holds the element's new scene object, or null.
using LayoutItemCreator = Kiv::Composite::LayoutItem* (*)(ViewController* view, LayoutNodeElement* element,
                                                          BaseElement* parent,
                                                          Kiv::Composite::LayoutItem* parentItem);

// The creators by the hash of their element type's key; null until the
// first registration.
Kiv::Base::HashRegistry* layoutItemCreators();
// Makes the registry when there is none and stores the creator under the
// type (a later registration for the same type replaces it).
void registerLayoutItemCreator(const Kiv::RTTI::ITypeInfo* type, LayoutItemCreator creator);
// The creator registered for exactly this type, or null.
LayoutItemCreator findLayoutItemCreator(const Kiv::RTTI::ITypeInfo* type);
// Frees the registry (a later registration makes it again). The markup's
// type registration runs it at exit, in its place among the descriptors'
// teardown; the first registration's exit handler runs it too, and then
// finds nothing left.
void releaseLayoutItemCreators();

// Where creators take the storage of a new scene object: the global
// allocator. Replaced only to make an allocation fail; null answers mean
// no memory.
using SceneObjectAllocator = void* (*)(size_t bytes);
extern SceneObjectAllocator gSceneObjectAllocator;

// The refusal line: "Failed to add <element type> to parent <parent type>".
void logChildNotAdded(const BaseElement* element, const BaseElement* parent);

// The creator of the scene-object class: allocates and default-constructs
// it, flags it owned-by-parent and asks the parent element to place it.
// Placed, the element sets it up and the parent's item is answered; refused
// (or out of memory, when the parent is not asked), the line above is
// logged, the object destroyed and null answered.
template <class SceneObject>
Kiv::Composite::LayoutItem* addChildLayoutItem(ViewController* view, LayoutNodeElement* element,
                                               BaseElement* parent, Kiv::Composite::LayoutItem* parentItem)
{
    static_assert(alignof(SceneObject) <= alignof(std::max_align_t));
    void* storage = gSceneObjectAllocator(sizeof(SceneObject));
    if (!storage) {
        logChildNotAdded(element, parent);
        return nullptr;
    }
    SceneObject* node = new (storage) SceneObject();
    static_cast<Kiv::Composite::Node*>(node)->setFlag(Kiv::Composite::kNodeOwnedByParent, true);
    Kiv::Composite::LayoutItem* item = parent ? parent->addChildItem(view, parentItem, node, element) : nullptr;
    if (!item) {
        logChildNotAdded(element, parent);
        Kiv::Composite::deleteNode(node);
        return nullptr;
    }
    element->setupLayoutItem(view, node);
    return item;
}

} // namespace Kiv::UI
