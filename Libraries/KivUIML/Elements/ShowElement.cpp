#include "KivUIML/Elements/ShowElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<ShowElement> sShowPointerType("Kiv::UI::ShowElement*");
ElementDescriptor<ShowElement, ActionElement> sShowType("Kiv::UI::ShowElement");

} // namespace

const Kiv::RTTI::ITypeInfo* ShowElement::getTypeInfo() const { return &sShowType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::ShowElement>() { return &Kiv::UI::sShowType; }
template <> const ITypeInfo* typeOf<Kiv::UI::ShowElement*>() { return &Kiv::UI::sShowPointerType; }
} // namespace Kiv::RTTI
