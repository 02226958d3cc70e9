#include "KivUIML/Elements/PlayMusicElement.h"

#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

void PlayMusicElement::declareMembers(Kiv::RTTI::TypeDescriptor* d)
{
    addMember<Kiv::Base::String>(d, elementMemberOffset(&PlayMusicElement::mTrackName), "mTrackName");
    addMember<float>(d, elementMemberOffset(&PlayMusicElement::mVolume), "mVolume");
}

const Kiv::RTTI::ITypeInfo* PlayMusicElement::getTypeInfo() const { return Kiv::RTTI::typeOf<PlayMusicElement>(); }

} // namespace Kiv::UI
