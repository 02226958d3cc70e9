#include "KivUIML/Elements/StateElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

void declareState(Kiv::RTTI::TypeDescriptor* d)
{
    d->addProperty<Kiv::Base::String>(elementMemberOffset(&StateElement::mName), "mName");
}

ElementPointerDescriptor<StateElement> sStatePointerType("Kiv::UI::StateElement*");
ElementDescriptor<StateElement, BaseElement, ElementFactoryKind::Registered, &declareState> sStateType("Kiv::UI::StateElement");

} // namespace

const Kiv::RTTI::ITypeInfo* StateElement::getTypeInfo() const { return &sStateType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::StateElement>() { return &Kiv::UI::sStateType; }
template <> const ITypeInfo* typeOf<Kiv::UI::StateElement*>() { return &Kiv::UI::sStatePointerType; }
} // namespace Kiv::RTTI
