#include "KivUIML/Elements/PlaySoundElement.h"

#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

void declarePlaySound(Kiv::RTTI::TypeDescriptor* d)
{
    addMember<SoundElement*>(d, elementMemberOffset(&PlaySoundElement::mSource), "mSource");
    addMember<float>(d, elementMemberOffset(&PlaySoundElement::mVolume), "mVolume");
    addMember<bool>(d, elementMemberOffset(&PlaySoundElement::mLooping), "mLooping");
    addMember<bool>(d, elementMemberOffset(&PlaySoundElement::mBlocking), "mBlocking");
    addMember<bool>(d, elementMemberOffset(&PlaySoundElement::mKill), "mKill");
}

ElementPointerDescriptor<PlaySoundElement> sPlaySoundPointerType("Kiv::UI::PlaySoundElement*");
ElementDescriptor<PlaySoundElement, ActionElement, ElementFactoryKind::Registered, &declarePlaySound>
    sPlaySoundType("Kiv::UI::PlaySoundElement");

} // namespace

PlaySoundElement::~PlaySoundElement()
{
    delete mSource;
    mSource = nullptr;
}

const Kiv::RTTI::ITypeInfo* PlaySoundElement::getTypeInfo() const { return &sPlaySoundType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::PlaySoundElement>() { return &Kiv::UI::sPlaySoundType; }
template <> const ITypeInfo* typeOf<Kiv::UI::PlaySoundElement*>() { return &Kiv::UI::sPlaySoundPointerType; }
} // namespace Kiv::RTTI
