#pragma once
// Picks one of its sounds to play.
#include "KivUIML/Elements/SoundElement.h"

namespace Kiv::UI {

class SoundSelectorElement : public SoundElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::SoundSelectorElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::SoundSelectorElement*>();
} // namespace Kiv::RTTI
