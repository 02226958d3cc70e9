/*
 * Declares the inherited wide text mValue to reflection and reports the element's own type, which
 * WStringsValueElement::addChild compares exactly.
 */
#include "KivUIML/Elements/WStringValueElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

void WStringValueElement::declareMembers(Kiv::RTTI::TypeDescriptor* d)
{
    d->addProperty<Kiv::Base::WString>(elementMemberOffset(&WStringValueElement::mValue), "mValue");
}

const Kiv::RTTI::ITypeInfo* WStringValueElement::getTypeInfo() const { return Kiv::RTTI::typeOf<WStringValueElement>(); }

} // namespace Kiv::UI
