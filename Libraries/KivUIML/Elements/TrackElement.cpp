#include "KivUIML/Elements/TrackElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<TrackElement> sTrackPointerType("Kiv::UI::TrackElement*");
ElementDescriptor<TrackElement, BaseElement> sTrackType("Kiv::UI::TrackElement");

} // namespace

const Kiv::RTTI::ITypeInfo* TrackElement::getTypeInfo() const { return &sTrackType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::TrackElement>() { return &Kiv::UI::sTrackType; }
template <> const ITypeInfo* typeOf<Kiv::UI::TrackElement*>() { return &Kiv::UI::sTrackPointerType; }
} // namespace Kiv::RTTI
