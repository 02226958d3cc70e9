#pragma once
// A member of the parent element given as a child element.
#include "KivUIML/Core/BaseElement.h"

namespace Kiv::UI {

class PropertyElement : public BaseElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::PropertyElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::PropertyElement*>();
} // namespace Kiv::RTTI
