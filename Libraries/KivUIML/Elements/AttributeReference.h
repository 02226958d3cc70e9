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

    UIMLProperty<Kiv::Base::String> mValue;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::AttributeReference>();
template <> const ITypeInfo* typeOf<Kiv::UI::AttributeReference*>();
} // namespace Kiv::RTTI
