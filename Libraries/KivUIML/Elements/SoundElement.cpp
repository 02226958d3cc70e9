#include "KivUIML/Elements/SoundElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

void SoundElement::declareMembers(Kiv::RTTI::TypeDescriptor* d)
{
    d->addProperty<Kiv::Base::String>(elementMemberOffset(&SoundElement::mKey), "mKey");
    d->addProperty<Kiv::Base::String>(elementMemberOffset(&SoundElement::mSource), "mSource");
    d->addProperty<float>(elementMemberOffset(&SoundElement::mWeight), "mWeight");
}

const Kiv::RTTI::ITypeInfo* SoundElement::getTypeInfo() const { return Kiv::RTTI::typeOf<SoundElement>(); }

bool SoundElement::setTextContent(const char* text)
{
    mSource = text ? text : "";
    return true;
}

} // namespace Kiv::UI
