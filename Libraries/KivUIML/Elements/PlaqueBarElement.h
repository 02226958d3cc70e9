#pragma once
// A plaque bar: the gameplay client's bar control, given only its style and
// the layout-node members. Its scene object, creator and style tables live
// with the game's markup kit, which registers them at start-up; without
// that registration the element makes nothing.
#include "KivUIML/Elements/LayoutElements.h"

namespace Kiv::UI {

class PlaqueBarElement : public LayoutNodeElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // The style name (when not empty), then the layout-node members.
    void setupLayoutItem(ViewController* view, Kiv::Composite::LayoutNode* node) override;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::PlaqueBarElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::PlaqueBarElement*>();
} // namespace Kiv::RTTI
