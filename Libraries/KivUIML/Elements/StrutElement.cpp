#include "KivUIML/Elements/StrutElement.h"

#include "KivRTTI/Reflection/Registry.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

const Kiv::RTTI::ITypeInfo* intHolderType(uint64_t)
{
    return Kiv::RTTI::findDescriptorByName("Kiv::UI::UIMLProperty<int>");
}
const Kiv::RTTI::ITypeInfo* boolHolderType(uint64_t)
{
    return Kiv::RTTI::findDescriptorByName("Kiv::UI::UIMLProperty<bool>");
}

void declareStrut(Kiv::RTTI::TypeDescriptor* d)
{
    d->addPropertyOfType(elementMemberOffset(&StrutElement::mValue), "mValue", &intHolderType);
    d->addPropertyOfType(elementMemberOffset(&StrutElement::mExpanding), "mExpanding", &boolHolderType);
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
