#pragma once
// A waiting symbol control.
#include "KivUIML/Elements/LayoutElements.h"

namespace Kiv::UI {

class WaitingSymbolElement : public LayoutNodeElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::WaitingSymbolElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::WaitingSymbolElement*>();
} // namespace Kiv::RTTI
