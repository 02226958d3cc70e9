#include "KivUIML/Elements/MusicSelectorElement.h"

#include "KivUIML/Elements/TrackElement.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* MusicSelectorElement::getTypeInfo() const { return Kiv::RTTI::typeOf<MusicSelectorElement>(); }

const Kiv::Base::String* MusicSelectorElement::selectTrack() const
{
    for (const BaseElement* child : children()) {
        if (child->getTypeInfo()->isKindOf(Kiv::RTTI::typeOf<TrackElement>()))
            return &static_cast<const TrackElement*>(child)->mName;
    }
    return nullptr;
}

} // namespace Kiv::UI
