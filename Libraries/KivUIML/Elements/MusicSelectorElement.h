#pragma once
// Picks one of its tracks to play.
#include "KivBase/Strings/String.h"
#include "KivUIML/Core/BaseElement.h"

namespace Kiv::UI {

class MusicSelectorElement : public BaseElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;

    // The name of the track to play: the first track child's; null
    // without one.
    const Kiv::Base::String* selectTrack() const;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::MusicSelectorElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::MusicSelectorElement*>();
} // namespace Kiv::RTTI
