#pragma once
// Fixed space between the items of a box layout.
#include "KivUIML/Core/BaseProperty.h"
#include "KivUIML/Core/BaseElement.h"

namespace Kiv::UI {

class SpacingElement : public BaseElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;

    // The spacer added to the parent's box layout; null when the parent is
    // not a box layout element.
    Kiv::Composite::LayoutItem* createLayoutItem(ViewController* view, BaseElement* parent,
                                                 Kiv::Composite::LayoutItem* parentItem) override;
    // Declares the class's members (and its creator) to its descriptor.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);

    UIMLProperty<int> mValue{1};
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::SpacingElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::SpacingElement*>();
} // namespace Kiv::RTTI
