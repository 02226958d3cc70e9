#pragma once
// A toggle button control.
#include "KivBase/Hash/HashedString.h"
#include "KivUIML/Elements/PushButtonElement.h"

namespace Kiv::UI {

class ToggleButtonElement : public PushButtonElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    const char* stateName(uint32_t index) const override;

    // Toggle buttons of one group name in a view select one at a time.
    UIMLProperty<Kiv::Base::HashedString> mGroupName;
    UIMLProperty<bool> mSelected{false};
    UIMLProperty<bool> mTogglable{true};
    EventAction mSelectItem;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::ToggleButtonElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::ToggleButtonElement*>();
} // namespace Kiv::RTTI
