#pragma once
// A named colour value.
#include "KivBase/Math/Color.h"
#include "KivUIML/Core/CoreTypes.h"
#include "KivUIML/Core/BaseElement.h"

namespace Kiv::UI {

class ColorValueElement : public ValueElementOf<Kiv::Base::Color> {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares the class's members (and its creator) to its descriptor.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::ColorValueElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::ColorValueElement*>();
} // namespace Kiv::RTTI
