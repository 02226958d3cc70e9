#include "KivUIML/Elements/PlaySoundElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<PlaySoundElement> sPlaySoundPointerType("Kiv::UI::PlaySoundElement*");
ElementDescriptor<PlaySoundElement, ActionElement> sPlaySoundType("Kiv::UI::PlaySoundElement");

} // namespace

const Kiv::RTTI::ITypeInfo* PlaySoundElement::getTypeInfo() const { return &sPlaySoundType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::PlaySoundElement>() { return &Kiv::UI::sPlaySoundType; }
template <> const ITypeInfo* typeOf<Kiv::UI::PlaySoundElement*>() { return &Kiv::UI::sPlaySoundPointerType; }
} // namespace Kiv::RTTI
