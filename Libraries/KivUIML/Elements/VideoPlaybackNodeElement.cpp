#include "KivUIML/Elements/VideoPlaybackNodeElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<VideoPlaybackNodeElement> sVideoPlaybackNodePointerType("Kiv::UI::VideoPlaybackNodeElement*");
ElementDescriptor<VideoPlaybackNodeElement, LayoutNodeElement> sVideoPlaybackNodeType("Kiv::UI::VideoPlaybackNodeElement");

} // namespace

const Kiv::RTTI::ITypeInfo* VideoPlaybackNodeElement::getTypeInfo() const { return &sVideoPlaybackNodeType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::VideoPlaybackNodeElement>() { return &Kiv::UI::sVideoPlaybackNodeType; }
template <> const ITypeInfo* typeOf<Kiv::UI::VideoPlaybackNodeElement*>() { return &Kiv::UI::sVideoPlaybackNodePointerType; }
} // namespace Kiv::RTTI
