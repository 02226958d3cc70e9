/*
 * Publishes a state's name and its enter and leave actions to the type descriptor by member
 * offset, so that each can be found by name, and answers the class's runtime type.
 */
#include "KivUIML/Elements/StateElement.h"

#include "KivRTTI/Reflection/Registry.h"
#include "KivUIML/Elements/LayoutItemValues.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

void StateElement::declareMembers(Kiv::RTTI::TypeDescriptor* d)
{
    d->addProperty<Kiv::Base::String>(elementMemberOffset(&StateElement::mName), "mName");
    d->addPropertyOfType(elementMemberOffset(&StateElement::mActivated), "mActivated", &eventActionType);
    d->addPropertyOfType(elementMemberOffset(&StateElement::mDeactivated), "mDeactivated", &eventActionType);
}

const Kiv::RTTI::ITypeInfo* StateElement::getTypeInfo() const { return Kiv::RTTI::typeOf<StateElement>(); }

} // namespace Kiv::UI
