#pragma once
// A toggle button control.
#include "KivUIML/Elements/PushButtonElement.h"

namespace Kiv::UI {

class ToggleButtonElement : public PushButtonElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    const char* stateName(uint32_t index) const override;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::ToggleButtonElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::ToggleButtonElement*>();
} // namespace Kiv::RTTI
