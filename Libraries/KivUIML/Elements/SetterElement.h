#pragma once
// One value a style or a state sets.
#include "KivUIML/Core/BaseElement.h"

namespace Kiv::UI {

class SetterElement : public BaseElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::SetterElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::SetterElement*>();
} // namespace Kiv::RTTI
