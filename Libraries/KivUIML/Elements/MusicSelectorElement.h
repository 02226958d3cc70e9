#pragma once
// Picks one of its tracks to play: at random by weight, in turn (the
// position kept per key in the document manager's global values, so that
// every selector with the key and a reloaded document continue the cycle),
// or by the index the game published under mState.
#include "KivBase/Hash/HashedString.h"
#include "KivBase/Strings/String.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Core/MarkupEnums.h"

namespace Kiv::UI {

class MusicSelectorElement : public BaseElement {
public:
    using Mode = MusicSelectionMode;

    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares the class's members to its descriptor.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);
    // Takes tracks only; anything else is refused.
    bool addChild(BaseElement* child) override;

    // The name of the chosen track; the empty text when there are no
    // children, the chosen child is not a track or the mode is unknown.
    // The text lives as long as the selector. SEQUENTIAL stores the chosen
    // index under the FNV-1a hash of mKey followed by "_Index".
    const Kiv::Base::String& selectTrack() const;

    Kiv::Base::String mKey;
    Mode mMode = kMusicRandom;
    Kiv::Base::HashedString mState;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::MusicSelectorElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::MusicSelectorElement*>();
} // namespace Kiv::RTTI
