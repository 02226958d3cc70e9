#pragma once
// A named wide text value.
#include "KivUIML/Core/BaseElement.h"

namespace Kiv::UI {

class WStringValueElement : public ValueElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::WStringValueElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::WStringValueElement*>();
} // namespace Kiv::RTTI
