#pragma once
// A switch control.
#include "KivUIML/Elements/ToggleButtonElement.h"

namespace Kiv::UI {

class SwitchElement : public ToggleButtonElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::SwitchElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::SwitchElement*>();
} // namespace Kiv::RTTI
