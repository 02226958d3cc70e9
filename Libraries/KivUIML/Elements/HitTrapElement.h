#pragma once
// Swallows touch and mouse input over its area.
#include "KivUIML/Elements/LayoutElements.h"

namespace Kiv::UI {

class HitTrapElement : public LayoutNodeElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares the class's members (and its creator) to its descriptor.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);
    // The layout-node setup (so the element's own input actions are bound
    // first), then the node's trapping is switched on: touches and all
    // three mouse buttons stop at it. The node stays hittable unless
    // "mHittable" is written in markup.
    void setupLayoutItem(ViewController* view, Kiv::Composite::LayoutNode* node) override;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::HitTrapElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::HitTrapElement*>();
} // namespace Kiv::RTTI
