#pragma once
// An option of a dropdown.
#include "KivUIML/Core/BaseElement.h"

namespace Kiv::UI {

class OptionElement : public BaseElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::OptionElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::OptionElement*>();
} // namespace Kiv::RTTI
