#pragma once
// Stretchable space between the items of a box layout.
#include "KivUIML/Core/BaseProperty.h"
#include "KivUIML/Core/BaseElement.h"

namespace Kiv::UI {

class StretchElement : public BaseElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;

    // The spacer added to the parent's box layout; null when the parent is
    // not a box layout element.
    Kiv::Composite::LayoutItem* createLayoutItem(ViewController* view, BaseElement* parent,
                                                 Kiv::Composite::LayoutItem* parentItem) override;

    // The stretch factor; not a markup member.
    UIMLProperty<int> mValue{1};
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::StretchElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::StretchElement*>();
} // namespace Kiv::RTTI
