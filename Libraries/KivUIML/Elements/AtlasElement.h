#pragma once
// A texture atlas a document keeps loaded.
#include "KivUIML/Core/BaseElement.h"

namespace Kiv::UI {

class AtlasElement : public BaseElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::AtlasElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::AtlasElement*>();
} // namespace Kiv::RTTI
