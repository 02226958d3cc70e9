#include "KivUIML/Elements/SoundSelectorElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<SoundSelectorElement> sSoundSelectorPointerType("Kiv::UI::SoundSelectorElement*");
ElementDescriptor<SoundSelectorElement, SoundElement> sSoundSelectorType("Kiv::UI::SoundSelectorElement");

} // namespace

const Kiv::RTTI::ITypeInfo* SoundSelectorElement::getTypeInfo() const { return &sSoundSelectorType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::SoundSelectorElement>() { return &Kiv::UI::sSoundSelectorType; }
template <> const ITypeInfo* typeOf<Kiv::UI::SoundSelectorElement*>() { return &Kiv::UI::sSoundSelectorPointerType; }
} // namespace Kiv::RTTI
