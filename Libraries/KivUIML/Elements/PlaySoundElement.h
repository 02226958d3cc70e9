#pragma once
// Plays a sound.
#include "KivUIML/Core/BaseElement.h"

namespace Kiv::UI {

class PlaySoundElement : public ActionElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::PlaySoundElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::PlaySoundElement*>();
} // namespace Kiv::RTTI
