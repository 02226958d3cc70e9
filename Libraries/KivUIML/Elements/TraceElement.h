#pragma once
// Writes a line to the log.
#include "KivBase/Strings/String.h"
#include "KivUIML/Core/BaseElement.h"

namespace Kiv::UI {

class TraceElement : public ActionElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares the class's members (and its creator) to its descriptor.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);

    Kiv::Base::String mMessage;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::TraceElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::TraceElement*>();
} // namespace Kiv::RTTI
