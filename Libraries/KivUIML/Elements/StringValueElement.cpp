/*
 * Publishes the inherited text to the type descriptor as "mValue" and answers the runtime type
 * that StringsValueElement compares its children against.
 */
#include "KivUIML/Elements/StringValueElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

void StringValueElement::declareMembers(Kiv::RTTI::TypeDescriptor* d)
{
    d->addProperty<Kiv::Base::String>(elementMemberOffset(&StringValueElement::mValue), "mValue");
}

const Kiv::RTTI::ITypeInfo* StringValueElement::getTypeInfo() const { return Kiv::RTTI::typeOf<StringValueElement>(); }

} // namespace Kiv::UI
