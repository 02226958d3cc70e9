#include "KivUIML/Elements/StateElement.h"

#include "KivRTTI/Reflection/Registry.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

// The event-action descriptor is built with the markup's type registration.
const Kiv::RTTI::ITypeInfo* eventActionType(uint64_t)
{
    return Kiv::RTTI::findDescriptorByName("Kiv::UI::EventAction");
}

void declareState(Kiv::RTTI::TypeDescriptor* d)
{
    d->addProperty<Kiv::Base::String>(elementMemberOffset(&StateElement::mName), "mName");
    d->addPropertyOfType(elementMemberOffset(&StateElement::mActivated), "mActivated", &eventActionType);
    d->addPropertyOfType(elementMemberOffset(&StateElement::mDeactivated), "mDeactivated", &eventActionType);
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
