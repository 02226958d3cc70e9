#pragma once
// Stops the music.
#include "KivBase/Strings/String.h"
#include "KivUIML/Core/BaseElement.h"

namespace Kiv::UI {

class StopMusicElement : public ActionElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares the class's members (and its creator) to its descriptor.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);

    Kiv::Base::String mTrackName;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::StopMusicElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::StopMusicElement*>();
} // namespace Kiv::RTTI
