#pragma once
// A focus neighbour record of a layout node.
#include "KivUIML/Core/BaseElement.h"

namespace Kiv::UI {

class FocusElement : public BaseElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::FocusElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::FocusElement*>();
} // namespace Kiv::RTTI
