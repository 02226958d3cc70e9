#include "KivUIML/Elements/StrutElement.h"

#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

void declareStrut(Kiv::RTTI::TypeDescriptor* d)
{
    addMember<UIMLProperty<int>>(d, elementMemberOffset(&StrutElement::mValue), "mValue");
    addMember<UIMLProperty<bool>>(d, elementMemberOffset(&StrutElement::mExpanding), "mExpanding");
}

ElementPointerDescriptor<StrutElement> sStrutPointerType("Kiv::UI::StrutElement*");
ElementDescriptor<StrutElement, BaseElement, ElementFactoryKind::Registered, &declareStrut>
    sStrutType("Kiv::UI::StrutElement");

} // namespace

const Kiv::RTTI::ITypeInfo* StrutElement::getTypeInfo() const { return &sStrutType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::StrutElement>() { return &Kiv::UI::sStrutType; }
template <> const ITypeInfo* typeOf<Kiv::UI::StrutElement*>() { return &Kiv::UI::sStrutPointerType; }
} // namespace Kiv::RTTI
