#pragma once
// A radio button control.
#include "KivUIML/Elements/ToggleButtonElement.h"

namespace Kiv::UI {

class RadioButtonElement : public ToggleButtonElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::RadioButtonElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::RadioButtonElement*>();
} // namespace Kiv::RTTI
