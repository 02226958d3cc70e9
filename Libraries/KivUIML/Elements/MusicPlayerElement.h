#pragma once
// Plays music while its view lives.
#include "KivUIML/Elements/LayoutElements.h"

namespace Kiv::UI {

class MusicPlayerElement : public LayoutItemElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::MusicPlayerElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::MusicPlayerElement*>();
} // namespace Kiv::RTTI
