#include "KivUIML/Elements/PlayMusicElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

void declarePlayMusic(Kiv::RTTI::TypeDescriptor* d)
{
    d->addProperty<Kiv::Base::String>(elementMemberOffset(&PlayMusicElement::mTrackName), "mTrackName");
    d->addProperty<float>(elementMemberOffset(&PlayMusicElement::mVolume), "mVolume");
}

ElementPointerDescriptor<PlayMusicElement> sPlayMusicPointerType("Kiv::UI::PlayMusicElement*");
ElementDescriptor<PlayMusicElement, ActionElement, ElementFactoryKind::Registered, &declarePlayMusic> sPlayMusicType("Kiv::UI::PlayMusicElement");

} // namespace

const Kiv::RTTI::ITypeInfo* PlayMusicElement::getTypeInfo() const { return &sPlayMusicType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::PlayMusicElement>() { return &Kiv::UI::sPlayMusicType; }
template <> const ITypeInfo* typeOf<Kiv::UI::PlayMusicElement*>() { return &Kiv::UI::sPlayMusicPointerType; }
} // namespace Kiv::RTTI
