#pragma once
// A named text value.
#include "KivUIML/Core/BaseElement.h"

namespace Kiv::UI {

class StringValueElement : public ValueElementOf<Kiv::Base::String> {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares the class's members (and its creator) to its descriptor.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::StringValueElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::StringValueElement*>();
} // namespace Kiv::RTTI
