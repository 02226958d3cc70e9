#include "KivUIML/Elements/SoundBankElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

void SoundBankElement::declareMembers(Kiv::RTTI::TypeDescriptor* d)
{
    d->addProperty<Kiv::Base::String>(elementMemberOffset(&SoundBankElement::mPath), "mPath");
    d->addProperty<bool>(elementMemberOffset(&SoundBankElement::mAsync), "mAsync");
}

const Kiv::RTTI::ITypeInfo* SoundBankElement::getTypeInfo() const { return Kiv::RTTI::typeOf<SoundBankElement>(); }

} // namespace Kiv::UI
