#include "KivUIML/Elements/PlaqueBarElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<PlaqueBarElement> sPlaqueBarPointerType("Kiv::UI::PlaqueBarElement*");
ElementDescriptor<PlaqueBarElement, LayoutNodeElement> sPlaqueBarType("Kiv::UI::PlaqueBarElement");

} // namespace

const Kiv::RTTI::ITypeInfo* PlaqueBarElement::getTypeInfo() const { return &sPlaqueBarType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::PlaqueBarElement>() { return &Kiv::UI::sPlaqueBarType; }
template <> const ITypeInfo* typeOf<Kiv::UI::PlaqueBarElement*>() { return &Kiv::UI::sPlaqueBarPointerType; }
} // namespace Kiv::RTTI
