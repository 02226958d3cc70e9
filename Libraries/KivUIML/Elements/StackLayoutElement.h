#pragma once
// Stacks its items on top of each other.
#include "KivUIML/Elements/LayoutElement.h"

namespace Kiv::UI {

class StackLayoutElement : public LayoutElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::StackLayoutElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::StackLayoutElement*>();
} // namespace Kiv::RTTI
