/*
 * Describes the music element's key to reflection and admits only section elements, or kinds of
 * them, as children; a null child is refused before its type is asked.
 */
#include "KivUIML/Elements/MusicElement.h"

#include "KivUIML/Elements/SectionElement.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

void MusicElement::declareMembers(Kiv::RTTI::TypeDescriptor* d)
{
    d->addProperty<Kiv::Base::String>(elementMemberOffset(&MusicElement::mKey), "mKey");
}

bool MusicElement::addChild(BaseElement* child)
{
    if (!child || !child->getTypeInfo()->isKindOf(Kiv::RTTI::typeOf<SectionElement>()))
        return false;
    return BaseElement::addChild(child);
}

const Kiv::RTTI::ITypeInfo* MusicElement::getTypeInfo() const { return Kiv::RTTI::typeOf<MusicElement>(); }

} // namespace Kiv::UI
