#pragma once
// A named wide text value.
#include "KivBase/Text/WString.h"
#include "KivUIML/Core/AssignPropertyValue.h"
#include "KivUIML/Core/BaseElement.h"

namespace Kiv::UI {

class WStringValueElement : public ValueElementOf<Kiv::Base::WString> {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares the class's members (and its creator) to its descriptor.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::WStringValueElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::WStringValueElement*>();
} // namespace Kiv::RTTI
