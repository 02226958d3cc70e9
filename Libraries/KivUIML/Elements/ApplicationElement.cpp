#include "KivUIML/Elements/ApplicationElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<ApplicationElement> sApplicationPointerType("Kiv::UI::ApplicationElement*");
ElementDescriptor<ApplicationElement, ResourceContainerElement> sApplicationType("Kiv::UI::ApplicationElement");

} // namespace

const Kiv::RTTI::ITypeInfo* ApplicationElement::getTypeInfo() const { return &sApplicationType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::ApplicationElement>() { return &Kiv::UI::sApplicationType; }
template <> const ITypeInfo* typeOf<Kiv::UI::ApplicationElement*>() { return &Kiv::UI::sApplicationPointerType; }
} // namespace Kiv::RTTI
