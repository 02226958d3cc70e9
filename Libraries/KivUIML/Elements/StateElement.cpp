#include "KivUIML/Elements/StateElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<StateElement> sStatePointerType("Kiv::UI::StateElement*");
ElementDescriptor<StateElement, BaseElement> sStateType("Kiv::UI::StateElement");

} // namespace

const Kiv::RTTI::ITypeInfo* StateElement::getTypeInfo() const { return &sStateType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::StateElement>() { return &Kiv::UI::sStateType; }
template <> const ITypeInfo* typeOf<Kiv::UI::StateElement*>() { return &Kiv::UI::sStatePointerType; }
} // namespace Kiv::RTTI
