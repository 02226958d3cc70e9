#pragma once
// Stops the actions of its target node.
#include "KivBase/Strings/String.h"
#include "KivUIML/Core/BaseElement.h"

namespace Kiv::UI {

class StopElement : public ActionElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares the class's members (and its creator) to its descriptor.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);

    Kiv::Base::String mTarget;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::StopElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::StopElement*>();
} // namespace Kiv::RTTI
