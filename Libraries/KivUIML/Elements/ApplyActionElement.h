#pragma once
// Plays a named action of the view.
#include "KivUIML/Core/BaseElement.h"

namespace Kiv::UI {

class ApplyActionElement : public ActionElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::ApplyActionElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::ApplyActionElement*>();
} // namespace Kiv::RTTI
