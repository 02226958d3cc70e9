#include "KivUIML/Elements/ApplyActionElement.h"

#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

void declareApplyAction(Kiv::RTTI::TypeDescriptor* d)
{
    addMember<Kiv::Base::String>(d, elementMemberOffset(&ApplyActionElement::mTarget), "mTarget");
    addMember<Kiv::Base::HashedString>(d, elementMemberOffset(&ApplyActionElement::mAction), "mAction");
}

ElementPointerDescriptor<ApplyActionElement> sApplyActionPointerType("Kiv::UI::ApplyActionElement*");
ElementDescriptor<ApplyActionElement, ActionElement, ElementFactoryKind::Registered, &declareApplyAction>
    sApplyActionType("Kiv::UI::ApplyActionElement");

} // namespace

const Kiv::RTTI::ITypeInfo* ApplyActionElement::getTypeInfo() const { return &sApplyActionType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::ApplyActionElement>() { return &Kiv::UI::sApplyActionType; }
template <> const ITypeInfo* typeOf<Kiv::UI::ApplyActionElement*>() { return &Kiv::UI::sApplyActionPointerType; }
} // namespace Kiv::RTTI
