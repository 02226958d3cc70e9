#include "KivUIML/Elements/MusicSelectorElement.h"

#include "KivUIML/Elements/TrackElement.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<MusicSelectorElement> sMusicSelectorPointerType("Kiv::UI::MusicSelectorElement*");
ElementDescriptor<MusicSelectorElement, BaseElement> sMusicSelectorType("Kiv::UI::MusicSelectorElement");

} // namespace

const Kiv::RTTI::ITypeInfo* MusicSelectorElement::getTypeInfo() const { return &sMusicSelectorType; }

const Kiv::Base::String* MusicSelectorElement::selectTrack() const
{
    for (const BaseElement* child : children()) {
        if (child->getTypeInfo()->isKindOf(Kiv::RTTI::typeOf<TrackElement>()))
            return &static_cast<const TrackElement*>(child)->mName;
    }
    return nullptr;
}

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::MusicSelectorElement>() { return &Kiv::UI::sMusicSelectorType; }
template <> const ITypeInfo* typeOf<Kiv::UI::MusicSelectorElement*>() { return &Kiv::UI::sMusicSelectorPointerType; }
} // namespace Kiv::RTTI
