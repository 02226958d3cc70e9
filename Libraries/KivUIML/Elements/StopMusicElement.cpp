#include "KivUIML/Elements/StopMusicElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

void declareStopMusic(Kiv::RTTI::TypeDescriptor* d)
{
    d->addProperty<Kiv::Base::String>(elementMemberOffset(&StopMusicElement::mTrackName), "mTrackName");
}

ElementPointerDescriptor<StopMusicElement> sStopMusicPointerType("Kiv::UI::StopMusicElement*");
ElementDescriptor<StopMusicElement, ActionElement, ElementFactoryKind::Registered, &declareStopMusic> sStopMusicType("Kiv::UI::StopMusicElement");

} // namespace

const Kiv::RTTI::ITypeInfo* StopMusicElement::getTypeInfo() const { return &sStopMusicType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::StopMusicElement>() { return &Kiv::UI::sStopMusicType; }
template <> const ITypeInfo* typeOf<Kiv::UI::StopMusicElement*>() { return &Kiv::UI::sStopMusicPointerType; }
} // namespace Kiv::RTTI
