#include "KivUIML/Elements/PlaySoundElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

void declarePlaySound(Kiv::RTTI::TypeDescriptor* d)
{
    d->addProperty<SoundElement*>(elementMemberOffset(&PlaySoundElement::mSource), "mSource");
    d->addProperty<float>(elementMemberOffset(&PlaySoundElement::mVolume), "mVolume");
    d->addProperty<bool>(elementMemberOffset(&PlaySoundElement::mLooping), "mLooping");
    d->addProperty<bool>(elementMemberOffset(&PlaySoundElement::mBlocking), "mBlocking");
    d->addProperty<bool>(elementMemberOffset(&PlaySoundElement::mKill), "mKill");
}

ElementPointerDescriptor<PlaySoundElement> sPlaySoundPointerType("Kiv::UI::PlaySoundElement*");
ElementDescriptor<PlaySoundElement, ActionElement, ElementFactoryKind::Registered, &declarePlaySound> sPlaySoundType("Kiv::UI::PlaySoundElement");

} // namespace

const Kiv::RTTI::ITypeInfo* PlaySoundElement::getTypeInfo() const { return &sPlaySoundType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::PlaySoundElement>() { return &Kiv::UI::sPlaySoundType; }
template <> const ITypeInfo* typeOf<Kiv::UI::PlaySoundElement*>() { return &Kiv::UI::sPlaySoundPointerType; }
} // namespace Kiv::RTTI
