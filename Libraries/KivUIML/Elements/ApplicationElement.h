#pragma once
// The root of the application document.
#include "KivUIML/Elements/ResourceContainerElement.h"

namespace Kiv::UI {

class ApplicationElement : public ResourceContainerElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::ApplicationElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::ApplicationElement*>();
} // namespace Kiv::RTTI
