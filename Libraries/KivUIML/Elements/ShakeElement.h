#pragma once
// Shakes its target node.
#include "KivUIML/Core/BaseElement.h"

namespace Kiv::UI {

class ShakeElement : public ActionElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares the class's members (and its creator) to its descriptor.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);

    float mStrengthStart = 5.0f;
    float mStrengthEnd = 1.0f;
    float mFrequency = 30.0f;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::ShakeElement>();
} // namespace Kiv::RTTI
