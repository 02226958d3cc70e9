#include "KivUIML/Elements/OptionElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<OptionElement> sOptionPointerType("Kiv::UI::OptionElement*");
ElementDescriptor<OptionElement, BaseElement> sOptionType("Kiv::UI::OptionElement");

} // namespace

const Kiv::RTTI::ITypeInfo* OptionElement::getTypeInfo() const { return &sOptionType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::OptionElement>() { return &Kiv::UI::sOptionType; }
template <> const ITypeInfo* typeOf<Kiv::UI::OptionElement*>() { return &Kiv::UI::sOptionPointerType; }
} // namespace Kiv::RTTI
