#include "KivUIML/Elements/MusicSelectorElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<MusicSelectorElement> sMusicSelectorPointerType("Kiv::UI::MusicSelectorElement*");
ElementDescriptor<MusicSelectorElement, BaseElement> sMusicSelectorType("Kiv::UI::MusicSelectorElement");

} // namespace

const Kiv::RTTI::ITypeInfo* MusicSelectorElement::getTypeInfo() const { return &sMusicSelectorType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::MusicSelectorElement>() { return &Kiv::UI::sMusicSelectorType; }
template <> const ITypeInfo* typeOf<Kiv::UI::MusicSelectorElement*>() { return &Kiv::UI::sMusicSelectorPointerType; }
} // namespace Kiv::RTTI
