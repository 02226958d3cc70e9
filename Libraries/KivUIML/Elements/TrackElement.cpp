#include "KivUIML/Elements/TrackElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

void declareTrack(Kiv::RTTI::TypeDescriptor* d)
{
    d->addProperty<Kiv::Base::String>(elementMemberOffset(&TrackElement::mName), "mName");
}

ElementPointerDescriptor<TrackElement> sTrackPointerType("Kiv::UI::TrackElement*");
ElementDescriptor<TrackElement, BaseElement, ElementFactoryKind::Registered, &declareTrack> sTrackType("Kiv::UI::TrackElement");

} // namespace

const Kiv::RTTI::ITypeInfo* TrackElement::getTypeInfo() const { return &sTrackType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::TrackElement>() { return &Kiv::UI::sTrackType; }
template <> const ITypeInfo* typeOf<Kiv::UI::TrackElement*>() { return &Kiv::UI::sTrackPointerType; }
} // namespace Kiv::RTTI
