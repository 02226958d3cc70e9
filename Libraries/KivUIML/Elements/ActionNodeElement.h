#pragma once
// A layout node whose scene object (an action node) holds one content child,
// centred, and plays its actions on that content, so the content can move,
// scale or shake while the layout keeps the node's place. No layout can be
// attached to it, and a second child is refused.
#include "KivUIML/Elements/LayoutElements.h"

namespace Kiv::UI {

class ActionNodeElement : public LayoutNodeElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;

    bool attachLayout(ViewController* view, Kiv::Composite::LayoutItem* ownItem, Kiv::Composite::Layout* childLayout,
                      BaseElement* childElement) override;
    // The first child becomes the action node's content (stretch 0,
    // centred); null for any later child, or when the item holds no action
    // node.
    Kiv::Composite::LayoutItem* addChildItem(ViewController* view, Kiv::Composite::LayoutItem* parentItem,
                                             Kiv::Composite::LayoutNode* node, BaseElement* childElement) override;
    // Declares the class's members (and its creator) to its descriptor.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::ActionNodeElement>();
} // namespace Kiv::RTTI
