#pragma once
// The image of an input device button.
#include "KivUIML/Elements/LayoutElements.h"

namespace Kiv::UI {

class InputDeviceButtonImageElement : public ImageElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::InputDeviceButtonImageElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::InputDeviceButtonImageElement*>();
} // namespace Kiv::RTTI
