#pragma once
// An attribute a layout passes to an embedded view.
#include "KivUIML/Core/BaseElement.h"

namespace Kiv::UI {

class AttributeElement : public BaseElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::AttributeElement>();
} // namespace Kiv::RTTI
