#include "KivUIML/Elements/SpacingElement.h"

#include "KivRTTI/Reflection/Registry.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

const Kiv::RTTI::ITypeInfo* intHolderType(uint64_t)
{
    return Kiv::RTTI::findDescriptorByName("Kiv::UI::UIMLProperty<int>");
}

void declareSpacing(Kiv::RTTI::TypeDescriptor* d)
{
    d->addPropertyOfType(elementMemberOffset(&SpacingElement::mValue), "mValue", &intHolderType);
}

ElementPointerDescriptor<SpacingElement> sSpacingPointerType("Kiv::UI::SpacingElement*");
ElementDescriptor<SpacingElement, BaseElement, ElementFactoryKind::Registered, &declareSpacing>
    sSpacingType("Kiv::UI::SpacingElement");

} // namespace

const Kiv::RTTI::ITypeInfo* SpacingElement::getTypeInfo() const { return &sSpacingType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::SpacingElement>() { return &Kiv::UI::sSpacingType; }
template <> const ITypeInfo* typeOf<Kiv::UI::SpacingElement*>() { return &Kiv::UI::sSpacingPointerType; }
} // namespace Kiv::RTTI
