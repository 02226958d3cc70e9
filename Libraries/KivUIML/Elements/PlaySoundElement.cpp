#include "KivUIML/Elements/PlaySoundElement.h"

#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

void PlaySoundElement::declareMembers(Kiv::RTTI::TypeDescriptor* d)
{
    addMember<SoundElement*>(d, elementMemberOffset(&PlaySoundElement::mSource), "mSource");
    addMember<float>(d, elementMemberOffset(&PlaySoundElement::mVolume), "mVolume");
    addMember<bool>(d, elementMemberOffset(&PlaySoundElement::mLooping), "mLooping");
    addMember<bool>(d, elementMemberOffset(&PlaySoundElement::mBlocking), "mBlocking");
    addMember<bool>(d, elementMemberOffset(&PlaySoundElement::mKill), "mKill");
}

PlaySoundElement::~PlaySoundElement()
{
    delete mSource;
    mSource = nullptr;
}

const Kiv::RTTI::ITypeInfo* PlaySoundElement::getTypeInfo() const { return Kiv::RTTI::typeOf<PlaySoundElement>(); }

} // namespace Kiv::UI
