#pragma once
// A push button control.
#include "KivUIML/Elements/LayoutElements.h"

namespace Kiv::UI {

class PushButtonElement : public ImageElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    const char* stateName(uint32_t index) const override;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::PushButtonElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::PushButtonElement*>();
} // namespace Kiv::RTTI
