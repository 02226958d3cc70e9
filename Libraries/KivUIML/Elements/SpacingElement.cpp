#include "KivUIML/Elements/SpacingElement.h"

#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

void declareSpacing(Kiv::RTTI::TypeDescriptor* d)
{
    addMember<UIMLProperty<int>>(d, elementMemberOffset(&SpacingElement::mValue), "mValue");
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
