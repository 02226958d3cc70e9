#pragma once
// A button of a tab bar.
#include "KivUIML/Core/BaseElement.h"

namespace Kiv::UI {

class TabButtonElement : public BaseElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::TabButtonElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::TabButtonElement*>();
} // namespace Kiv::RTTI
