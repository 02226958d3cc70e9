#pragma once
// The resources of one user-interface theme.
#include "KivUIML/Elements/ResourceElement.h"

namespace Kiv::UI {

class ThemeElement : public ResourceElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::ThemeElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::ThemeElement*>();
} // namespace Kiv::RTTI
