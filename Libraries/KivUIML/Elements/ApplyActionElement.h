#pragma once
// Plays a named action of the view.
#include "KivBase/Hash/HashedString.h"
#include "KivBase/Strings/String.h"
#include "KivUIML/Core/BaseElement.h"

namespace Kiv::UI {

class ApplyActionElement : public ActionElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares the class's members (and its creator) to its descriptor.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);

    Kiv::Base::String mTarget;
    Kiv::Base::HashedString mAction;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::ApplyActionElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::ApplyActionElement*>();
} // namespace Kiv::RTTI
