#include "KivUIML/Elements/SoundElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

void SoundElement::declareMembers(Kiv::RTTI::TypeDescriptor* d)
{
    d->addProperty<Kiv::Base::String>(elementMemberOffset(&SoundElement::mSource), "mSource");
}

const Kiv::RTTI::ITypeInfo* SoundElement::getTypeInfo() const { return Kiv::RTTI::typeOf<SoundElement>(); }

} // namespace Kiv::UI
