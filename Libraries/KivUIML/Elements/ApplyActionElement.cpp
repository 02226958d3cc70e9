#include "KivUIML/Elements/ApplyActionElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

void declareApplyAction(Kiv::RTTI::TypeDescriptor* d)
{
    d->addProperty<Kiv::Base::String>(elementMemberOffset(&ApplyActionElement::mTarget), "mTarget");
    d->addPropertyOfType(elementMemberOffset(&ApplyActionElement::mAction), "mAction", &hashedStringType);
}

ElementPointerDescriptor<ApplyActionElement> sApplyActionPointerType("Kiv::UI::ApplyActionElement*");
ElementDescriptor<ApplyActionElement, ActionElement, ElementFactoryKind::Registered, &declareApplyAction> sApplyActionType("Kiv::UI::ApplyActionElement");

} // namespace

const Kiv::RTTI::ITypeInfo* ApplyActionElement::getTypeInfo() const { return &sApplyActionType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::ApplyActionElement>() { return &Kiv::UI::sApplyActionType; }
template <> const ITypeInfo* typeOf<Kiv::UI::ApplyActionElement*>() { return &Kiv::UI::sApplyActionPointerType; }
} // namespace Kiv::RTTI
