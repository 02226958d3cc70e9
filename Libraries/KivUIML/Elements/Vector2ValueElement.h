#pragma once
// A named two-component vector.
#include "KivUIML/Core/BaseElement.h"

namespace Kiv::UI {

class Vector2ValueElement : public ValueElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::Vector2ValueElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::Vector2ValueElement*>();
} // namespace Kiv::RTTI
