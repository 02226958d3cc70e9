#pragma once
// A list control.
#include "KivUIML/Elements/LayoutElements.h"

namespace Kiv::UI {

class ListElement : public ImageElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    const char* stateName(uint32_t index) const override;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::ListElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::ListElement*>();
} // namespace Kiv::RTTI
