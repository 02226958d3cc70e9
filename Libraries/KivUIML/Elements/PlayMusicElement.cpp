#include "KivUIML/Elements/PlayMusicElement.h"

#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

void declarePlayMusic(Kiv::RTTI::TypeDescriptor* d)
{
    addMember<Kiv::Base::String>(d, elementMemberOffset(&PlayMusicElement::mTrackName), "mTrackName");
    addMember<float>(d, elementMemberOffset(&PlayMusicElement::mVolume), "mVolume");
}

ElementPointerDescriptor<PlayMusicElement> sPlayMusicPointerType("Kiv::UI::PlayMusicElement*");
ElementDescriptor<PlayMusicElement, ActionElement, ElementFactoryKind::Registered, &declarePlayMusic>
    sPlayMusicType("Kiv::UI::PlayMusicElement");

} // namespace

const Kiv::RTTI::ITypeInfo* PlayMusicElement::getTypeInfo() const { return &sPlayMusicType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::PlayMusicElement>() { return &Kiv::UI::sPlayMusicType; }
template <> const ITypeInfo* typeOf<Kiv::UI::PlayMusicElement*>() { return &Kiv::UI::sPlayMusicPointerType; }
} // namespace Kiv::RTTI
