#pragma once
// A sound played by name.
#include "KivUIML/Core/BaseElement.h"

namespace Kiv::UI {

class SoundElement : public BaseElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::SoundElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::SoundElement*>();
} // namespace Kiv::RTTI
