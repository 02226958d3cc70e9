#pragma once
// Keeps atlases loaded while its view lives.
#include "KivUIML/Elements/LayoutElements.h"

namespace Kiv::UI {

class AtlasCacheElement : public LayoutItemElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::AtlasCacheElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::AtlasCacheElement*>();
} // namespace Kiv::RTTI
