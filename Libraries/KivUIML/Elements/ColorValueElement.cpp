/*
 * Declares the element's colour, held in mValue, as a markup member of that name and answers with
 * the element's type record.
 */
#include "KivUIML/Elements/ColorValueElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

void ColorValueElement::declareMembers(Kiv::RTTI::TypeDescriptor* d)
{
    d->addProperty<Kiv::Base::Color>(elementMemberOffset(&ColorValueElement::mValue), "mValue");
}

const Kiv::RTTI::ITypeInfo* ColorValueElement::getTypeInfo() const { return Kiv::RTTI::typeOf<ColorValueElement>(); }

} // namespace Kiv::UI
