#include "KivUIML/Elements/StateElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

void StateElement::declareMembers(Kiv::RTTI::TypeDescriptor* d)
{
    d->addProperty<Kiv::Base::String>(elementMemberOffset(&StateElement::mName), "mName");
}

const Kiv::RTTI::ITypeInfo* StateElement::getTypeInfo() const { return Kiv::RTTI::typeOf<StateElement>(); }

} // namespace Kiv::UI
