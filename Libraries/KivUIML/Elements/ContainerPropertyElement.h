#pragma once
// An array member of the parent element given as child elements.
#include "KivUIML/Core/BaseElement.h"

namespace Kiv::UI {

class ContainerPropertyElement : public BaseElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::ContainerPropertyElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::ContainerPropertyElement*>();
} // namespace Kiv::RTTI
