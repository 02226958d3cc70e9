#include "KivUIML/Elements/ContainerPropertyElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<ContainerPropertyElement> sContainerPropertyPointerType("Kiv::UI::ContainerPropertyElement*");
ElementDescriptor<ContainerPropertyElement, BaseElement> sContainerPropertyType("Kiv::UI::ContainerPropertyElement");

} // namespace

const Kiv::RTTI::ITypeInfo* ContainerPropertyElement::getTypeInfo() const { return &sContainerPropertyType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::ContainerPropertyElement>() { return &Kiv::UI::sContainerPropertyType; }
template <> const ITypeInfo* typeOf<Kiv::UI::ContainerPropertyElement*>() { return &Kiv::UI::sContainerPropertyPointerType; }
} // namespace Kiv::RTTI
