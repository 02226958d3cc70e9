#include "KivUIML/Elements/MusicElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

void MusicElement::declareMembers(Kiv::RTTI::TypeDescriptor* d)
{
    d->addProperty<Kiv::Base::String>(elementMemberOffset(&MusicElement::mKey), "mKey");
}

const Kiv::RTTI::ITypeInfo* MusicElement::getTypeInfo() const { return Kiv::RTTI::typeOf<MusicElement>(); }

} // namespace Kiv::UI
