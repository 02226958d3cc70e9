#pragma once
// A check box control.
#include "KivUIML/Elements/ToggleButtonElement.h"

namespace Kiv::UI {

class CheckBoxElement : public ToggleButtonElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares the class's members (and its creator) to its descriptor.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);
    const char* stateName(uint32_t index) const override;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::CheckBoxElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::CheckBoxElement*>();
} // namespace Kiv::RTTI
