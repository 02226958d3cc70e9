#pragma once
// A named float value.
#include "KivUIML/Core/BaseElement.h"

namespace Kiv::UI {

class FloatValueElement : public ValueElementOf<float> {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares the class's members (and its creator) to its descriptor.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::FloatValueElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::FloatValueElement*>();
} // namespace Kiv::RTTI
