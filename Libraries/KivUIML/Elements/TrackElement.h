#pragma once
// A named track of a music selector.
#include "KivUIML/Core/BaseElement.h"

namespace Kiv::UI {

class TrackElement : public BaseElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::TrackElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::TrackElement*>();
} // namespace Kiv::RTTI
