#include "KivUIML/Elements/MusicPlayerElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<MusicPlayerElement> sMusicPlayerPointerType("Kiv::UI::MusicPlayerElement*");
ElementDescriptor<MusicPlayerElement, LayoutItemElement> sMusicPlayerType("Kiv::UI::MusicPlayerElement");

} // namespace

const Kiv::RTTI::ITypeInfo* MusicPlayerElement::getTypeInfo() const { return &sMusicPlayerType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::MusicPlayerElement>() { return &Kiv::UI::sMusicPlayerType; }
template <> const ITypeInfo* typeOf<Kiv::UI::MusicPlayerElement*>() { return &Kiv::UI::sMusicPlayerPointerType; }
} // namespace Kiv::RTTI
