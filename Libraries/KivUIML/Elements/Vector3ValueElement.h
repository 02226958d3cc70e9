#pragma once
// A named three-component vector.
#include "KivUIML/Core/BaseElement.h"

namespace Kiv::UI {

class Vector3ValueElement : public ValueElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::Vector3ValueElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::Vector3ValueElement*>();
} // namespace Kiv::RTTI
