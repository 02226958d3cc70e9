#include "KivUIML/Elements/SectionElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

void SectionElement::declareMembers(Kiv::RTTI::TypeDescriptor* d)
{
    d->addProperty<Kiv::Base::String>(elementMemberOffset(&SectionElement::mKey), "mKey");
}

const Kiv::RTTI::ITypeInfo* SectionElement::getTypeInfo() const { return Kiv::RTTI::typeOf<SectionElement>(); }

} // namespace Kiv::UI
