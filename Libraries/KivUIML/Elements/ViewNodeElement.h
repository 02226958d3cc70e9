#pragma once
// A view node in a layout: its subtree is recorded as one render task, and
// with mClip as a render pass of its own, clipped to the node.
#include "KivUIML/Elements/LayoutElements.h"

namespace Kiv::UI {

class ViewNodeElement : public LayoutNodeElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares the class's members (and its creator) to its descriptor.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);
    // The layout-node setup, then mClip when the markup gives it; without
    // it the node keeps no own pass.
    void setupLayoutItem(ViewController* view, Kiv::Composite::LayoutNode* node) override;

    UIMLProperty<bool> mClip{false};
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::ViewNodeElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::ViewNodeElement*>();
} // namespace Kiv::RTTI
