/*
 * Declares the option's condition, kept as a hashed string, and its target, kept as plain text, so
 * that markup can fill both through reflection.
 */
#include "KivUIML/Elements/OptionElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

void OptionElement::declareMembers(Kiv::RTTI::TypeDescriptor* d)
{
    d->addProperty<Kiv::Base::HashedString>(elementMemberOffset(&OptionElement::mCondition), "mCondition");
    d->addProperty<Kiv::Base::String>(elementMemberOffset(&OptionElement::mTarget), "mTarget");
}

const Kiv::RTTI::ITypeInfo* OptionElement::getTypeInfo() const { return Kiv::RTTI::typeOf<OptionElement>(); }

} // namespace Kiv::UI
