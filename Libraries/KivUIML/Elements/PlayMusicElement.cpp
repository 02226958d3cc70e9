#include "KivUIML/Elements/PlayMusicElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<PlayMusicElement> sPlayMusicPointerType("Kiv::UI::PlayMusicElement*");
ElementDescriptor<PlayMusicElement, ActionElement> sPlayMusicType("Kiv::UI::PlayMusicElement");

} // namespace

const Kiv::RTTI::ITypeInfo* PlayMusicElement::getTypeInfo() const { return &sPlayMusicType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::PlayMusicElement>() { return &Kiv::UI::sPlayMusicType; }
template <> const ITypeInfo* typeOf<Kiv::UI::PlayMusicElement*>() { return &Kiv::UI::sPlayMusicPointerType; }
} // namespace Kiv::RTTI
