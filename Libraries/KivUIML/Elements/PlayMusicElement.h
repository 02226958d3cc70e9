#pragma once
// Starts playing music.
#include "KivBase/Strings/String.h"
#include "KivUIML/Core/BaseElement.h"

namespace Kiv::UI {

class PlayMusicElement : public ActionElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares the class's members (and its creator) to its descriptor.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);

    Kiv::Base::String mTrackName;
    float mVolume = 1.0f;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::PlayMusicElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::PlayMusicElement*>();
} // namespace Kiv::RTTI
