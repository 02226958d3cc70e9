#pragma once
// A named boolean value.
#include "KivUIML/Core/BaseElement.h"

namespace Kiv::UI {

class BoolValueElement : public ValueElementOf<bool> {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares the class's members (and its creator) to its descriptor.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::BoolValueElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::BoolValueElement*>();
} // namespace Kiv::RTTI
