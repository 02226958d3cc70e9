#pragma once
// Shows its target node.
#include "KivUIML/Core/BaseElement.h"

namespace Kiv::UI {

class ShowElement : public ActionElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::ShowElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::ShowElement*>();
} // namespace Kiv::RTTI
