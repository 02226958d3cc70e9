#pragma once
// A scrolling view.
#include "KivUIML/Elements/LayoutElements.h"

namespace Kiv::UI {

class ScrollViewElement : public LayoutNodeElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::ScrollViewElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::ScrollViewElement*>();
} // namespace Kiv::RTTI
