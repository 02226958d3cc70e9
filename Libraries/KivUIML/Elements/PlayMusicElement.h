#pragma once
// Starts playing music.
#include "KivUIML/Core/BaseElement.h"

namespace Kiv::UI {

class PlayMusicElement : public ActionElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::PlayMusicElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::PlayMusicElement*>();
} // namespace Kiv::RTTI
