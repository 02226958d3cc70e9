#pragma once
// Picks one of its sounds, at random by weight, each time it is asked. Its
// own mSource (the text between its tags) answers when no child qualifies.
#include "KivUIML/Elements/SoundElement.h"

namespace Kiv::UI {

class SoundSelectorElement : public SoundElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;

    // Takes sounds (selectors included) only.
    bool addChild(BaseElement* child) override;
    // Empty without children. Otherwise the mSource of the first sound
    // whose running weight total reaches the drawn target (a nested
    // selector counts with its own weight and answers its own mSource);
    // the selector's own mSource when none does.
    const Kiv::Base::String& getSource() const override;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::SoundSelectorElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::SoundSelectorElement*>();
} // namespace Kiv::RTTI
