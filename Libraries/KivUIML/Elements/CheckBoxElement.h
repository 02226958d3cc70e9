#pragma once
// A check box control.
#include "KivUIML/Elements/ToggleButtonElement.h"

namespace Kiv::UI {

class CheckBoxElement : public ToggleButtonElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    const char* stateName(uint32_t index) const override;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::CheckBoxElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::CheckBoxElement*>();
} // namespace Kiv::RTTI
