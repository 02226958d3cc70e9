#include "KivUIML/Elements/StopElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<StopElement> sStopPointerType("Kiv::UI::StopElement*");
ElementDescriptor<StopElement, ActionElement> sStopType("Kiv::UI::StopElement");

} // namespace

const Kiv::RTTI::ITypeInfo* StopElement::getTypeInfo() const { return &sStopType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::StopElement>() { return &Kiv::UI::sStopType; }
template <> const ITypeInfo* typeOf<Kiv::UI::StopElement*>() { return &Kiv::UI::sStopPointerType; }
} // namespace Kiv::RTTI
