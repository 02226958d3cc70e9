/*
 * Declares the section's text key to reflection and limits its children to part elements.
 */
#include "KivUIML/Elements/SectionElement.h"

#include "KivUIML/Elements/PartElement.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

void SectionElement::declareMembers(Kiv::RTTI::TypeDescriptor* d)
{
    d->addProperty<Kiv::Base::String>(elementMemberOffset(&SectionElement::mKey), "mKey");
}

bool SectionElement::addChild(BaseElement* child)
{
    // Null is tested first because the child's type is read next. isKindOf also admits types
    // derived from PartElement.
    if (!child || !child->getTypeInfo()->isKindOf(Kiv::RTTI::typeOf<PartElement>()))
        return false;
    return BaseElement::addChild(child);
}

const Kiv::RTTI::ITypeInfo* SectionElement::getTypeInfo() const { return Kiv::RTTI::typeOf<SectionElement>(); }

} // namespace Kiv::UI
