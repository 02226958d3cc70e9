#pragma once
// Embeds another layout document: the element's scene object is the view
// of a view controller of its own that shows the document "mSource" names.
// A path through the element's name continues inside the embedded view.
// Embedding nests at most kMaxExternalDepth levels: a document that embeds
// itself, directly or through others, stops there with an empty view and
// one markup error.
#include "KivBase/Strings/String.h"
#include "KivUIML/Elements/LayoutElements.h"

#include <cstdint>

namespace Kiv::UI {

constexpr uint32_t kMaxExternalDepth = 16;

class ExternalElement : public LayoutNodeElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares "mSource", after its run-time setter.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);

    // The view controller whose view the item places; null for another item.
    ViewController* getEmbeddedView(Kiv::Composite::LayoutItem* item) const override;
    // Makes the embedded view, loads the source into it and offers it to
    // the parent; a refused view is deleted, with a markup error naming the
    // parent's type.
    Kiv::Composite::LayoutItem* createOwnLayoutItem(ViewController* view, BaseElement* parent,
                                                    Kiv::Composite::LayoutItem* parentItem) override;

    // Lays a child's node over the embedded view: into the stack layout of
    // the embedded view's host node (made with its layout flags and layout
    // when missing), by the child's alignment and margins.
    Kiv::Composite::LayoutItem* addChildItem(ViewController* view, Kiv::Composite::LayoutItem* item,
                                             Kiv::Composite::LayoutNode* child, BaseElement* childElement) override;
    // A child layout goes over the embedded view in a node of its own.
    bool attachLayout(ViewController* view, Kiv::Composite::LayoutItem* item, Kiv::Composite::Layout* layout,
                      BaseElement* layoutElement) override;
    // The node setup, then the attached attributes pushed into the embedded
    // view, then the embedded view's two change handlers: before a change
    // the outer view's reload hook; after it the attributes again and one
    // pending relayout of the outer view per frame.
    void setupLayoutItem(ViewController* view, Kiv::Composite::LayoutNode* node) override;
    // Pushes every attached attribute (its value resolved in the outer
    // view) into the embedded view, in ascending order of name hash.
    void pushAttributes(ViewController* outer, ViewController* embedded) const;
    // One value into the target view: the attribute of that name names an
    // item and a method; the item's element runs its setter of the method.
    // Nothing when the view has no such attribute or item.
    static void pushAttribute(ViewController* target, uint32_t nameHash, const Kiv::Base::String& value);

    // The run-time setter of "mSource": the value as a text loads that
    // document into the embedded view; false when it does not convert.
    static bool setSource(BaseElement* element, Kiv::Composite::LayoutItem* item,
                          const Kiv::RTTI::ITypeInfo* valueType, const void* value, uint32_t converterKey);

    // The name of the document shown, as setLayout takes it.
    Kiv::Base::String mSource;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::ExternalElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::ExternalElement*>();
} // namespace Kiv::RTTI
