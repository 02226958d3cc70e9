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

} // namespace

void StateElement::declareMembers(Kiv::RTTI::TypeDescriptor* d)
{
    d->addProperty<Kiv::Base::String>(elementMemberOffset(&StateElement::mName), "mName");
    d->addPropertyOfType(elementMemberOffset(&StateElement::mActivated), "mActivated", &eventActionType);
    d->addPropertyOfType(elementMemberOffset(&StateElement::mDeactivated), "mDeactivated", &eventActionType);
}

const Kiv::RTTI::ITypeInfo* StateElement::getTypeInfo() const { return Kiv::RTTI::typeOf<StateElement>(); }

} // namespace Kiv::UI
