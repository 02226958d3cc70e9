#pragma once
// A reference to an attribute of the view that embeds a layout: an
// attached attribute of a layout item, its text in "mValue".
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Core/BaseProperty.h"

namespace Kiv::UI {

class AttributeReference : public BaseElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares the class's members (and its creator) to its descriptor.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);

    UIMLProperty<Kiv::Base::String> mValue;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::AttributeReference>();
template <> const ITypeInfo* typeOf<Kiv::UI::AttributeReference*>();
} // namespace Kiv::RTTI
